/*
 * Carries a test from raw content to a logged-in client. Build writes content into a temporary
 * folder and runs the build script on it, Start launches the server on the result and sets up the
 * engine with its services, Run steps one download procedure to its end, and Stop takes it all
 * down. They must be called in that order, since each uses the folders or objects of the one
 * before. What the procedure shows or triggers ends up in RecordingStage, where tests read it.
 */
#pragma once
// A whole download set-up for the end-to-end tests and the download benchmark: a small content folder
// (master tables, story scripts, a level, a sound archive, a remote asset catalogue with one bundle) built
// by the real content build, the real game server serving it on a loopback port, and a client engine
// with the network manager logged in, the master tables registered and a recording download stage.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "../ServerProcess.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/assets/Assets.h"
#include "net/NetCollaborators.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/download/AddressablesDownloader.h"
#include "net/download/DownloadProc.h"
#include "net/download/FilesDownloader.h"
#include "net/masterdata/MasterDataSettings.h"
#include "net/masterdata/NetMstTransport.h"
#include "net/masterdata/Setup.h"
#ifdef MT_HAVE_UI
#include "ui/dialogs/DownloadProgressBar.h"
#endif

namespace dltest {

namespace fs = std::filesystem;
using test::ServerProcess;

// Creates missing parent folders and replaces an existing file, so tests can also use it to change
// served content between runs.
inline void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A zip of (entry name, bytes), written with the real zip library.
inline void WriteZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  fs::create_directories(path.parent_path());
  fs::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw std::runtime_error("cannot create " + path.string());
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the buffer with the caller. The zip library reads the bytes when
    // the archive is closed, so `entries` has to stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src || zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("cannot add " + name);
  }
  // The archive is really written here, so write errors show up at this call and not while entries
  // are added.
  if (zip_close(z) != 0) throw std::runtime_error("cannot write " + path.string());
}


// The scene flow's part, recorded. `failLoadSettings` makes the settings reload fail.
class RecordingStage : public net::IDownloadStage {
 public:
  // These lists grow over all runs of one environment; a test that checks a later run clears them
  // first.
  std::vector<std::string> triggers, messages, notices;
  std::vector<std::vector<std::string>> messageValues;  // the format values of each message
  std::vector<double> barValues;  // the bar's value after every move
  bool failLoadSettings = false;
  int loadSettingsCount = 0;

  engine::Task<void> LoadSettings() override {
    // Counted before the possible throw, so a failing reload counts too.
    ++loadSettingsCount;
    if (failLoadSettings) throw std::runtime_error("the settings assets cannot be loaded");
    co_return;
  }
  engine::Task<void> ShowMessage(std::string messageId, std::vector<std::string> values) override {
    messages.push_back(messageId);
    messageValues.push_back(std::move(values));
    co_return;
  }
  engine::Task<void> ShowNotice(std::string text, std::string button) override {
    // Text and button are joined into one string, so a test compares both at once: "done" with
    // "OK" is kept as "done|OK".
    notices.push_back(text + "|" + button);
    co_return;
  }
  void SendTrigger(std::string trigger) override { triggers.push_back(trigger); }
#ifdef MT_HAVE_UI
  // Passes each move to a real progress bar that has no image or text attached, then notes the
  // value it arrived at. The weights and sections are thus computed by the real code, not
  // imitated.
  class Bar : public net::IProgressBar {
   public:
    Bar(RecordingStage* stage, std::vector<float> weights) : m_stage(stage), m_bar(nullptr, nullptr, std::move(weights)) {}
    void Next(int next) override {
      m_bar.Next(next);
      Record();
    }
    void Report(double value) override {
      m_bar.Report(value);
      Record();
    }
    void SetChildSection(int count) override {
      m_bar.SetChildSection(count);
      Record();
    }

   private:
    void Record() { m_stage->barValues.push_back(m_bar.bar().value()); }
    // Borrowed: the stage must outlive the bars it makes.
    RecordingStage* m_stage;
    ui::DownloadProgressBar m_bar;
  };
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float> weights) override {
    return std::make_unique<Bar>(this, std::move(weights));
  }
#endif
};

class NoWallet : public net::IWalletSetup {
 public:
  void Setup(const std::vector<api::Purchase>&) override {}
};
// A store without items: both tasks finish without waiting and give empty lists.
class NoStore : public net::IPurchaseManager {
 public:
  void Init() override {}
  engine::Task<std::vector<std::string>> SetupItems() override { co_return std::vector<std::string>{}; }
  engine::Task<std::vector<std::string>> Purchase(std::string) override { co_return std::vector<std::string>{}; }
};

inline constexpr const char* kBundleText = "a picture's stand-in";

// Owns the folders, the server process and the engine of one test. Start also sets static state
// (the data folder, the new catalogue, the overwrite host), so two environments should not be in
// use at once in one process.
class DownloadEnvironment {
 public:
  // `dir` is the root of the other three: `content` is the build's input, `out` its output and
  // what the server serves, `device` the client's own data folder.
  fs::path dir, content, out, device;
  std::unique_ptr<ServerProcess> server;
  std::unique_ptr<engine::Engine> engine;
  // `nm` and `stage` are borrowed pointers to objects that live with the engine; they must not be
  // used after Stop.
  net::NetManager* nm = nullptr;
  RecordingStage* stage = nullptr;
  std::string bundleHash;

  // Writes the content and builds it; false with `error` when the build fails.
  bool Build(std::string& error) {
    // Process id and counter together give each environment its own folder, even with several test
    // processes running. A leftover folder of the same name is removed first.
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() / fmt::format("mt-dlproc-{}-{}", ::getpid(), counter++);
    fs::remove_all(dir);
    content = dir / "content";
    out = dir / "out";
    device = dir / "device";
    fs::create_directories(content);
    fs::copy(fs::path(MT_SOURCE_DIR) / "content" / "master", content / "master", fs::copy_options::recursive);
    Write(content / "scripts" / "main.html", "<html><script src=\"lib/story.js\"></script></html>\n");
    Write(content / "scripts" / "lib" / "story.js", "export const chapter = 1;\n" + std::string(20000, ' ') + "\n");
    Write(content / "levels" / "LevelDatas" / "1" / "level-1.json", R"({"level":1})");
    WriteZip(content / "assets" / "bundles" / "Linux" / "icons.zip", {{"icons/a.txt", kBundleText}});
    const fs::path bundle = content / "assets" / "bundles" / "Linux" / "icons.zip";
    // Taken from the finished zip, so the archive has to be written before the catalogue that
    // lists its digest and size.
    bundleHash = net::Sha512HexOfFile(bundle);
    Write(content / "assets" / "bundles" / "Linux" / "catalog_remote.json",
          fmt::format(R"({{"version":"2","bundles":[{{"name":"icons.zip","size":{},"hash":"{}"}}],
                         "entries":[{{"key":"Icon/a","bundle":"icons.zip","path":"icons/a.txt","type":"text",
                                      "labels":["Remote"]}}]}})",
                      fs::file_size(bundle), bundleHash));
    Write(content / "assets" / "bundles" / "Linux" / "catalog_remote.hash", "v2\n");
    // The quotes keep paths with spaces in one piece. Both output streams go to build.log, which
    // becomes the error text if the script fails.
    const std::string command = fmt::format("'{}/scripts/content-build' '{}' --content '{}' --mst-pack '{}' > '{}' 2>&1",
                                            MT_SOURCE_DIR, out.string(), content.string(), MT_MST_PACK,
                                            (dir / "build.log").string());
    if (std::system(command.c_str()) != 0) {
      error = engine::Files::ReadFile(dir / "build.log").value_or("content-build failed");
      return false;
    }
    return true;
  }

  // Starts the server on the built content and a client logged in to it.
  bool Start(std::string& error) {
    // Enough server threads for the parallel table fetches: an idle kept-alive connection holds one.
    server = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
        (out / "server-settings.json").string(), "--threads", "8"});
    // Port 0 means that no "listening on" line was read: the server ended early, took too long, or
    // is not part of this build.
    if (server->port() == 0) {
      error = "the server did not start";
      return false;
    }
    engine = std::make_unique<engine::Engine>();
    // The preferences lie inside the temporary folder, so nothing saved by an earlier test is
    // found.
    engine->SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
    engine::Files::SetDataFolder(device);
    net::NetSettings s;
    s.apiServer = s.staticServer = fmt::format("https://127.0.0.1:{}", server->port());
    s.caFile = server->caFile();
    s.deviceModel = "TestModel";
    s.osDescription = "TestOS";
    s.deviceId = "device-dlproc";
    engine->SetService(std::make_shared<net::NetSettings>(s));
    // The explicit template argument registers the stub under its interface type; without it the
    // type would be deduced as NoWallet.
    engine->SetService<net::IWalletSetup>(std::make_shared<NoWallet>());
    engine->SetService<net::IPurchaseManager>(std::make_shared<NoStore>());
    net::MasterDataSettings md;
    md.streamingAssetsFolder = out / "files";  // the built tables stand in for the shipped copies
    engine->SetService(std::make_shared<net::MasterDataSettings>(md));
    net::Setup::Init(md);
    engine->SetService<net::IMstTransport>(std::make_shared<net::NetMstTransport>());
    auto st = std::make_shared<RecordingStage>();
    stage = st.get();
    engine->SetService<net::IDownloadStage>(st);
    auto& assets = engine::Assets::Get();
    std::string catalogError;
    // The built-in catalogue lists no bundles and merely names the remote hash file, so "Icon/a"
    // can come from the server's catalogue alone.
    assets.SetLocalCatalog(engine::Catalog::Parse(
        R"({"version":"1","remoteHashFile":"catalog_remote.hash","bundles":[],"entries":[]})", catalogError));
    net::AddressablesDownloader::RegisterService();
    // The pending catalogue and the overwrite host are static and would otherwise carry over from
    // an earlier test in the same process.
    net::AddressablesDownloader::SetNewCatalog(nullptr);
    net::Config::SetOverwriteHost(std::nullopt);
    nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
    nm->Init();
    auto login = nm->DoLogin(false);
    if (!Await(login)) {
      error = "the login did not finish";
      return false;
    }
    // Await says that the task completed, not how it ended; the outcome is asked for here.
    login.GetResult();
    return true;
  }

  // Ends the client before the server it talks to, and deletes the folder last because both keep
  // files in it. The checks let it run after a failed or skipped set-up: with `dir` still empty
  // nothing is deleted.
  void Stop() {
    if (engine) engine->DestroyAll();
    engine.reset();
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  template <class T>
  bool Await(engine::Task<T>& task) {
    // At most 20000 frames, that is at least 4 s of sleeping (20000 x 200 µs) if the task never
    // ends. Engine time runs much faster, 1/60 s a frame, and reaches about 333 s.
    for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
      engine->Step(1.0 / 60.0);
      if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return task.IsCompleted();
  }

  // One download run of a fresh download stage, stepped until its trigger; `eachFrame` runs before
  // every frame with the procedure.
  bool Run(const std::function<void(net::DownloadProc&)>& eachFrame = {}) {
    auto* proc = engine::GameObject::Create("Download")->AddComponent<net::DownloadProc>();
    for (int i = 0; i < 20000 && !proc->IsFinished(); ++i) {
      // Comes before the step, so the hook can act on the procedure, for example cancel it, before
      // its first frame.
      if (eachFrame) eachFrame(*proc);
      engine->Step(1.0 / 60.0);
      if (!proc->IsFinished()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Read before Destroy, after which `proc` must not be used; the extra frame lets the engine
    // process the removal before the next run.
    const bool finished = proc->IsFinished();
    engine::Destroy(proc->gameObject());
    engine->Step(1.0 / 60.0);
    return finished;
  }

  // Where a downloaded file lands: "archive.zip" gives device/files/archive.zip.
  fs::path Local(const std::string& name) const { return device / "files" / name; }
};

}  // namespace dltest
