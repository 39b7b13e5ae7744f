// The file catalogue downloader against the real local server, started on a free loopback port and
// serving a files folder the test writes. Skipped when the build has no server.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../ServerProcess.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "net/NetManager.h"
#include "net/NetSettings.h"
#include "net/download/FilesDownloader.h"

namespace {

namespace fs = std::filesystem;


// Downloads a served folder with FilesDownloader and compares what lands in the device folder,
// both kept under one temporary directory. The fixture writes three files and a catalogue of their
// hashes and sizes, starts the server process, then builds the engine and the network manager.
// Tests change the served files, rewrite the catalogue and download again; Put leaves the
// catalogue as it was, so WriteCatalog has to follow it when the listing should match the bytes.
// Tasks are driven by stepping the engine, in Await or in a test's own loop.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
std::string Read(const fs::path& path) { return engine::Files::ReadFile(path).value_or("(missing)"); }

class FilesDownloadTest : public ::testing::Test {
 protected:
  // The server starts before the engine exists, so StartServer can only store the settings;
  // Download or Size registers them on first use. A skip returns from here at once, and TearDown
  // still runs with everything unset.
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    // Process id and counter together keep the folders apart, both between tests of one run and
    // between runs at the same time.
    static std::atomic<int> counter{0};
    m_dir = fs::temp_directory_path() / fmt::format("mt-dl-{}-{}", ::getpid(), counter++);
    fs::remove_all(m_dir);
    served = m_dir / "content" / "files";
    fs::create_directories(served);
    Put("archive.zip", std::string(3000, 'z'));
    Put("LevelDatas/1/level-1.json", R"({"level":1})");
    Put("sound/bgm.awb", std::string(70000, 's'));
    WriteCatalog();
    StartServer();
    m_engine = std::make_unique<engine::Engine>();
    m_engine->SetService(std::make_shared<engine::Prefs>(m_dir / "prefs"));
    engine::Files::SetDataFolder(m_dir / "device");
    nm = engine::GameObject::Create("NetManager")->AddComponent<net::NetManager>();
  }
  // The null and empty checks cover a skipped SetUp. The game objects go before the engine that
  // holds them, and the folder goes last, after the server that reads it.
  void TearDown() override {
    if (m_engine) m_engine->DestroyAll();
    m_engine.reset();
    m_server.reset();
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  // Port 0 lets the system pick a free port, which is read back to build the address. A restart
  // may therefore get another port, and the settings have to be built anew each time.
  void StartServer() {
    m_server = std::make_unique<test::ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1", "--port", "0", "--data", (m_dir / "server").string(),
                                 "--files", served.string(), "--threads", "2"},
        m_dir / "server" / "server.log");
    ASSERT_GT(m_server->port(), 0);
    net::NetSettings s;
    s.apiServer = s.staticServer = fmt::format("https://127.0.0.1:{}", m_server->port());
    s.caFile = m_server->caFile();
    s.deviceModel = "TestModel";
    s.osDescription = "TestOS";
    s.deviceId = "device-dl";
    // A restart inside a test finds the engine present: the new address is registered at once and
    // Init runs again. During SetUp the settings wait in m_settings instead.
    if (m_engine) {
      m_engine->SetService(std::make_shared<net::NetSettings>(s));
      nm->Init();
    } else {
      m_settings = s;
    }
  }
  // Putting a name again replaces its bytes; names is a set, so the catalogue still gets one entry
  // for it.
  void Put(const std::string& name, const std::string& bytes) {
    Write(served / name, bytes);
    names.insert(name);
  }
  // The catalogue of what is served; `override` replaces entries' JSON.
  void WriteCatalog(const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json catalog = nlohmann::json::object();
    for (const auto& name : names)
      catalog[name] = {{"hash", net::Sha512HexOfFile(served / name)}, {"name", name},
                       {"size", fs::file_size(served / name)}};
    // A key already listed is overwritten and a new key is added beside the real files. Extra
    // entries last for one call, because the catalogue is rebuilt from names each time.
    for (auto& [k, v] : extra.items()) catalog[k] = v;
    Write(served / "catalog.json", catalog.dump());
  }
  template <class T>
  T Await(engine::Task<T>& task) {
    // Each unfinished round sleeps a millisecond of real time, so the server process and the
    // transfer can progress; 5000 rounds give a pending task at least five seconds before the
    // check below fails.
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
      m_engine->Step(1.0 / 60.0);
      if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(task.IsCompleted());
    return task.GetResult();
  }
  // Settings already registered are kept, so the address set by a restart is not overwritten by
  // the older one in m_settings.
  bool Download() {
    if (!m_engine->GetService<net::NetSettings>()) m_engine->SetService(std::make_shared<net::NetSettings>(m_settings));
    nm->Init();
    auto t = net::FilesDownloader::DownloadFiles(nullptr);
    return Await(t);
  }
  std::int64_t Size() {
    if (!m_engine->GetService<net::NetSettings>()) m_engine->SetService(std::make_shared<net::NetSettings>(m_settings));
    nm->Init();
    auto t = net::FilesDownloader::GetDownloadSize();
    return Await(t);
  }
  fs::path Local(const std::string& name) { return m_dir / "device" / "files" / name; }

  fs::path m_dir, served;
  std::set<std::string> names;
  net::NetSettings m_settings;
  std::unique_ptr<test::ServerProcess> m_server;
  std::unique_ptr<engine::Engine> m_engine;
  net::NetManager* nm = nullptr;
};

TEST_F(FilesDownloadTest, FirstFetchesEverythingSecondNothingChangedFileAgain) {
  // 73,011 bytes in all, 11 being the length of {"level":1}. The catalogue's own size is not
  // counted.
  EXPECT_EQ(Size(), 3000 + 11 + 70000);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Download());
  const auto first = std::chrono::steady_clock::now();
  EXPECT_EQ(net::FilesDownloader::LastFetchCount(), 3);
  EXPECT_EQ(Read(Local("LevelDatas/1/level-1.json")), R"({"level":1})");
  EXPECT_EQ(Size(), 0);
  const auto secondStart = std::chrono::steady_clock::now();
  ASSERT_TRUE(Download());
  const auto second = std::chrono::steady_clock::now();
  EXPECT_EQ(net::FilesDownloader::LastFetchCount(), 0);
  // The times are only printed; no limit is checked, so a slow machine cannot fail the test here.
  std::printf("[ timing ] first download %lld ms, unchanged second %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(first - start).count()),
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(second - secondStart).count()));

  Put("archive.zip", std::string(3000, 'y'));  // same size, other content
  WriteCatalog();
  // Only archive.zip counts again, although its size is still 3000: local files are compared by
  // content, and the two unchanged ones add nothing.
  EXPECT_EQ(Size(), 3000);
  ASSERT_TRUE(Download());
  EXPECT_EQ(net::FilesDownloader::LastFetchCount(), 1);
  EXPECT_EQ(Read(Local("archive.zip")), std::string(3000, 'y'));
}

// The listed hash has the proper form, 128 hex digits, and the listed size is right, so comparing
// the digest of the received bytes is what must refuse the file.
TEST_F(FilesDownloadTest, WrongHashIsRefusedAndTheOldFileKept) {
  ASSERT_TRUE(Download());
  Put("archive.zip", std::string(3000, 'x'));
  WriteCatalog({{"archive.zip", {{"hash", std::string(128, 'a')}, {"name", "archive.zip"}, {"size", 3000}}}});
  EXPECT_FALSE(Download());
  EXPECT_EQ(Read(Local("archive.zip")), std::string(3000, 'z'));
  // Local("") is the files folder itself. The loop looks at its top level, where archive.zip
  // lives, for a leftover temporary file.
  for (const auto& e : fs::directory_iterator(Local("")))
    EXPECT_EQ(e.path().filename().string().find(".download"), std::string::npos) << e.path();
}

TEST_F(FilesDownloadTest, EscapingCatalogueNameIsRefused) {
  const std::string hash = net::Sha512HexOfFile(served / "archive.zip");
  // Hash, size and address belong to a file that is really served, so the key, which becomes the
  // local path, is the only reason for refusal.
  for (const std::string name : {"../escaped.zip", "/tmp/escaped.zip", "a\\..\\escaped.zip", "sub//x"}) {
    WriteCatalog({{name, {{"hash", hash}, {"name", "archive.zip"}, {"size", 3000}}}});
    EXPECT_FALSE(Download()) << name;
  }
  // Here the key is plain and the address in name steps upward; the download has to fail as well.
  WriteCatalog({{"ok.zip", {{"hash", hash}, {"name", "../catalog.json"}, {"size", 3000}}}});
  EXPECT_FALSE(Download());
  EXPECT_FALSE(fs::exists(m_dir / "device" / "escaped.zip"));
}

TEST_F(FilesDownloadTest, KilledDownloadLeavesTheCacheUsable) {
  ASSERT_TRUE(Download());
  Put("sound/bgm.awb", std::string(40 << 20, 't'));  // large enough to be cut off
  WriteCatalog();
  nm->Init();
  // Started by hand because Download would wait for the end, while the server must die in the
  // middle.
  auto t = net::FilesDownloader::DownloadFiles(nullptr);
  bool partial = false;
  const fs::path staging = net::FilesDownloader::StagingFolder();
  for (int i = 0; i < 3000 && !t.IsCompleted() && !partial; ++i) {
    m_engine->Step(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::error_code ec;
    // The staging folder may not exist yet. With the error code the iterator is then simply empty,
    // where the other overload would throw and end the test.
    for (const auto& e : fs::directory_iterator(staging, ec))
      if (e.path().filename().string().find(".part") != std::string::npos && fs::file_size(e.path()) > 0) partial = true;
  }
  // SIGKILL cannot be handled, so the server gets no chance to finish the response. The same task
  // is then awaited and must report failure, not hang.
  m_server->Kill(SIGKILL);
  EXPECT_FALSE(Await(t));
  EXPECT_EQ(Read(Local("sound/bgm.awb")), std::string(70000, 's'));
  EXPECT_EQ(Read(Local("archive.zip")), std::string(3000, 'z'));
  // Nothing but the old file may lie in the sound folder, so a partial download never sits beside
  // the installed files.
  for (const auto& e : fs::directory_iterator(Local("sound"))) EXPECT_EQ(e.path().filename(), "bgm.awb");

  // The served folder and its catalogue are untouched, so the new process offers the same large
  // file and the next download must complete over whatever the broken one left.
  StartServer();
  ASSERT_TRUE(Download());
  EXPECT_EQ(fs::file_size(Local("sound/bgm.awb")), std::size_t{40 << 20});
}

TEST_F(FilesDownloadTest, EntriesThatCannotBeVerifiedAreRefusedAndNothingIsReplaced) {
  ASSERT_TRUE(Download());
  Put("archive.zip", std::string(10, 'n'));  // what the server now sends
  // Digest of the ten bytes really sent. With it the size cases carry a correct hash and can fail
  // on the size alone.
  const std::string served10 = net::Sha512HexOfFile(served / "archive.zip");
  // The same digest value in other letters: hashes are accepted in lower case only.
  std::string upper = served10;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    const char* what;
    nlohmann::json entry;
  };
  // substr(1) leaves 127 digits, while 128 times 'g' has the right length but no hex digit. The
  // sizes 3000 and 4 lie on either side of the 10 bytes that arrive, and 3000 is also the size of
  // the copy already installed.
  const std::vector<Case> cases = {
      {"no hash", {{"name", "archive.zip"}, {"size", 10}}},
      {"an empty hash", {{"hash", ""}, {"name", "archive.zip"}, {"size", 10}}},
      {"a short hash", {{"hash", served10.substr(1)}, {"name", "archive.zip"}, {"size", 10}}},
      {"an upper-case hash", {{"hash", upper}, {"name", "archive.zip"}, {"size", 10}}},
      {"a hash that is not hex", {{"hash", std::string(128, 'g')}, {"name", "archive.zip"}, {"size", 10}}},
      {"no size", {{"hash", served10}, {"name", "archive.zip"}}},
      {"a negative size", {{"hash", served10}, {"name", "archive.zip"}, {"size", -1}}},
      {"a listed size larger than what arrives", {{"hash", served10}, {"name", "archive.zip"}, {"size", 3000}}},
      {"a listed size smaller than what arrives", {{"hash", served10}, {"name", "archive.zip"}, {"size", 4}}},
  };
  for (const auto& c : cases) {
    WriteCatalog({{"archive.zip", c.entry}});
    EXPECT_FALSE(Download()) << c.what;
    EXPECT_EQ(Read(Local("archive.zip")), std::string(3000, 'z')) << c.what;
  }
  std::error_code ec;
  // A staging folder that was removed and one left empty are both fine; what counts is that no
  // refused file stays behind.
  EXPECT_TRUE(!fs::exists(net::FilesDownloader::StagingFolder()) || fs::is_empty(net::FilesDownloader::StagingFolder()));
  // Listed as it is, the same file is installed.
  WriteCatalog();
  ASSERT_TRUE(Download());
  EXPECT_EQ(Read(Local("archive.zip")), std::string(10, 'n'));
}

// Endings such as .part are ordinary in a catalogue. A downloader that built its temporary names
// by adding one of them next to the target would overwrite these entries or lose them.
TEST_F(FilesDownloadTest, EntriesNamedLikeTemporaryFilesAreInstalledBesideTheirNamesakes) {
  Put("sound/bgm.awb.download", "one");
  Put("sound/bgm.awb.part", "two");
  Put("sound/bgm.awb.tmp", "three");
  WriteCatalog();
  ASSERT_TRUE(Download());
  EXPECT_EQ(Read(Local("sound/bgm.awb")), std::string(70000, 's'));
  EXPECT_EQ(Read(Local("sound/bgm.awb.download")), "one");
  EXPECT_EQ(Read(Local("sound/bgm.awb.part")), "two");
  EXPECT_EQ(Read(Local("sound/bgm.awb.tmp")), "three");
  // Zero means that all six files, the three from SetUp and these three, match their listed
  // hashes.
  EXPECT_EQ(Size(), 0);
}

}  // namespace
