// The script archive's extraction and the additional sounds, on a device folder without a server.
#include <gtest/gtest.h>

#include "DownloadEnvironment.h"
#include "engine/audio/AudioPlayer.h"
#include "net/download/ScriptDownloader.h"
#include "net/download/SoundLoader.h"

namespace {

namespace fs = std::filesystem;

// Runs the script extraction and the sound loader on archives the tests write into a temporary
// folder. DeviceTest points the device folder and the shipped assets into that folder and steps
// its own engine until a task ends. RecordingBar keeps the section calls as text, so a test can
// compare their order.
class RecordingBar : public net::IProgressBar {
 public:
  std::vector<std::string> calls;
  void Next(int next) override { calls.push_back("Next" + std::to_string(next)); }
  // Fractions are dropped on purpose of the comparison: how often progress is reported does not
  // change the recorded sequence.
  void Report(double) override {}
  void SetChildSection(int count) override { calls.push_back("Split" + std::to_string(count)); }
};

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    static std::atomic<int> counter{0};
    dir = fs::temp_directory_path() / fmt::format("mt-dldev-{}-{}", ::getpid(), counter++);
    fs::remove_all(dir);
    m_engine = std::make_unique<engine::Engine>();
    engine::Files::SetDataFolder(dir / "device");
    net::MasterDataSettings md;
    // The shipped folder lies beside the device folder, not in it, so a test can provide one
    // archive without the other.
    md.streamingAssetsFolder = dir / "shipped";
    m_engine->SetService(std::make_shared<net::MasterDataSettings>(md));
  }
  void TearDown() override {
    m_engine->DestroyAll();
    m_engine.reset();
    fs::remove_all(dir);
  }
  // Digests and zip work run on worker threads, so the frames wait a little for them.
  template <class T>
  bool Finish(engine::Task<T>& t) {
    // Each unfinished round sleeps 0.2 ms, so 5000 rounds give the workers at least one second.
    for (int i = 0; i < 5000 && !t.IsCompleted(); ++i) {
      m_engine->Step(1.0 / 60.0);
      if (!t.IsCompleted()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return t.IsCompleted();
  }
  template <class T>
  T Await(engine::Task<T>& t) {
    EXPECT_TRUE(Finish(t));
    return t.GetResult();
  }
  // GetResult yields no value here, but it rethrows the failure of the task, which would otherwise
  // go unnoticed.
  void AwaitVoid(engine::Task<void>& t) {
    EXPECT_TRUE(Finish(t));
    t.GetResult();
  }
  fs::path Device(const std::string& p) { return dir / "device" / p; }

  fs::path dir;
  std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(DeviceTest, ScriptArchiveIsExtractedOnceAndTheShippedCopyUsedWhenMissing) {
  // No files/archive.zip is written on the device, so the shipped copy is the only source. The
  // backslash in the second entry's name must become a folder step, giving js/lib/a.js.
  dltest::WriteZip(dir / "shipped" / "js" / "archive.zip", {{"main.html", "<html/>"}, {"lib\\a.js", "a()"}});
  RecordingBar bar;
  auto first = net::ScriptDownloader::ExtractScriptTask(&bar, false);
  EXPECT_EQ(Await(first), 0);
  EXPECT_EQ(bar.calls, (std::vector<std::string>{"Split2", "Next1", "Next2"}));
  EXPECT_EQ(engine::Files::ReadFile(Device("js/lib/a.js")).value_or(""), "a()");
  EXPECT_EQ(net::ScriptDownloader::ScriptFile(), Device("js/main.html"));
  auto already = net::ScriptDownloader::AlreadyExtractTask();
  EXPECT_TRUE(Await(already));
  // main.html is still there, so the check has to look at the archive's other entries too and not
  // just at the start page.
  fs::remove(Device("js/lib/a.js"));
  auto missing = net::ScriptDownloader::AlreadyExtractTask();
  EXPECT_FALSE(Await(missing));
}

TEST_F(DeviceTest, ArchiveWithAnEscapingEntryIsRefusedWhole) {
  dltest::Write(Device("js/main.html"), "old page");
  for (const std::string bad : {"../evil.js", "/tmp/evil.js", "..\\evil.js", "lib/../../evil.js"}) {
    SCOPED_TRACE(bad);
    // The good entry comes first in the archive. The old page surviving below shows that it is not
    // installed ahead of the refusal.
    dltest::WriteZip(Device("files/archive.zip"), {{"main.html", "new page"}, {bad, "evil()"}});
    RecordingBar bar;
    auto t = net::ScriptDownloader::ExtractScriptTask(&bar, false);
    EXPECT_EQ(Await(t), -1);
    // The bar reaches its last section on failure too, so it is not left standing half way.
    EXPECT_EQ(bar.calls.back(), "Next2");
    EXPECT_EQ(engine::Files::ReadFile(Device("js/main.html")).value_or(""), "old page");
    EXPECT_FALSE(fs::exists(Device("evil.js")));
    EXPECT_FALSE(fs::exists("/tmp/evil.js"));
  }
  // Not a zip at all: also -1, and the check answers false.
  dltest::Write(Device("files/archive.zip"), "not a zip");
  RecordingBar bar;
  auto t = net::ScriptDownloader::ExtractScriptTask(&bar, false);
  EXPECT_EQ(Await(t), -1);
  auto already = net::ScriptDownloader::AlreadyExtractTask();
  EXPECT_FALSE(Await(already));
}

TEST_F(DeviceTest, SoundLoaderBindsArchivesAddsSheetsAndUnloadsThem) {
  auto& assets = engine::Assets::Get();
  assets.SetContentFolder(dir / "content");
  dltest::Write(dir / "content" / "sound" / "extra.json", R"({"cues":{"se_extra_hit":{"file":"hit.wav"}}})");
  dltest::Write(dir / "content" / "sound" / "tone.json", R"({"cues":{"se_extra_tone":{"tone":880}}})");
  std::string error;
  // Sound/Lost points at a sheet that exists, so its missing archive is the only reason to skip
  // it. Sound/Gone is not listed at all.
  assets.SetLocalCatalog(engine::Catalog::Parse(
      R"({"entries":[{"key":"Sound/Extra","path":"sound/extra.json","type":"text"},
                     {"key":"Sound/Tone","path":"sound/tone.json","type":"text"},
                     {"key":"Sound/Lost","path":"sound/tone.json","type":"text"}]})",
      error));
  ASSERT_TRUE(error.empty()) << error;
  dltest::WriteZip(Device("files/sound/extra.zip"), {{"hit.wav", "RIFF-stand-in"}});

  auto* loader = engine::GameObject::Create("SoundLoader")->AddComponent<net::SoundLoader>();
  // One entry for each path: sheet with archive, sheet without one, archive missing, and sheet
  // asset missing.
  loader->m_soundLoadList = {{"Extra", "sound/extra.zip"}, {"Tone", ""}, {"Lost", "sound/missing.zip"}, {"Gone", ""}};
  // True although sound/missing.zip does not exist; it turns false at the end, once the whole
  // files/sound folder is gone.
  EXPECT_TRUE(loader->IsLocalSoundFileExist());
  auto load = loader->LoadAdditionalSoundDatas();
  AwaitVoid(load);
  auto& player = engine::AudioPlayer::Get();
  // A missing archive skips its sheet; a missing sheet asset is skipped too; the others are playable.
  EXPECT_EQ(player.CueSheetNames(), (std::vector<std::string>{"Extra", "Tone"}));
  EXPECT_NE(loader->m_soundLoadList[0].BindID, 0u);
  EXPECT_GT(player.Play("se_extra_hit"), 0);
  EXPECT_GT(player.Play("se_extra_tone"), 0);
  // The list of played cues exists only on the null backend, so the test depends on the player
  // using that one.
  auto* null = dynamic_cast<engine::NullAudioBackend*>(&player.backend());
  ASSERT_NE(null, nullptr);
  EXPECT_EQ(null->PlayedCues(), (std::vector<std::string>{"se_extra_hit", "se_extra_tone"}));

  // Copied before unloading, because that resets BindID to 0, the value for an entry that is not
  // bound.
  const std::uint32_t bound = loader->m_soundLoadList[0].BindID;
  loader->UnloadAdditionalSound();
  EXPECT_TRUE(player.CueSheetNames().empty());
  EXPECT_FALSE(player.IsArchiveBound(bound));
  EXPECT_EQ(loader->m_soundLoadList[0].BindID, 0u);
  // Play answers 0 for a cue it no longer knows and a positive number for one it starts.
  EXPECT_EQ(player.Play("se_extra_hit"), 0);

  fs::remove_all(Device("files/sound"));
  EXPECT_FALSE(loader->IsLocalSoundFileExist());
}

}  // namespace
