/*
 * Steps the start-up component frame by frame and checks when it counts as initialized, how
 * waiters resume, how a failed step is retried and how settings assets are read, set up and
 * cleared. Tests swap settingsStep and masterDataStep for small tasks, step frames until
 * IsInitialized() holds, then inspect counters and services. Where settingsStep is left in place,
 * a catalog over a temporary folder feeds it, so the folder and catalog must be installed before
 * stepping starts. The culture test calls a static lookup and needs no engine.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "BootTestSupport.h"
#include "boot/BootScreens.h"
#include "engine/tween/Tween.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Services.h"

namespace boottest {
namespace {

TEST(InitializerTest, InitializedOnlyWithAllFourBits) {
  FlowScene scene(false, false);
  boot::Initializer& init = *scene.initializer;
  // The needed bits are 2, 4, 8 and 16, together 30. 14 lacks 16 and 22 lacks 8, so both fail,
  // while 31 passes with the extra bit 1: the check has to mask, not compare for equality.
  const std::vector<std::pair<std::int32_t, bool>> cases = {
      {0, false}, {2, false}, {4 | 8 | 16, false}, {2 | 4 | 8, false}, {2 | 4 | 16, false}, {30, true}, {31, true}};
  for (auto [bits, initialized] : cases) {
    init.Initialized = bits;
    EXPECT_EQ(init.IsInitialized(), initialized) << bits;
  }
}

TEST(InitializerTest, AWaiterFromBeforeTheInitializerResumesOnceItHasFinished) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  // No Initializer exists yet, so the static wait has to cope with a missing instance and keep
  // polling instead of failing.
  engine::Task<void> early = boot::Initializer::WaitForInitialized();
  engine.StepFrames(5);
  EXPECT_FALSE(early.IsCompleted());
  engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
  auto* init = engine::GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
  // Both steps are replaced before the first frame that could run them, so this start-up depends
  // on frames alone and not on assets.
  init->settingsStep = [] { return Done(); };
  init->masterDataStep = [] { return Done(); };
  // The limit of 10 turns a waiter that is stuck into a failed check instead of an endless loop.
  EXPECT_TRUE(engine.StepUntil([&] { return early.IsCompleted(); }, 10));
  EXPECT_TRUE(init->IsInitialized());
  EXPECT_TRUE(foundation::GlobalParameter::Container()->GetBool("System Initialized"));
  // The app state's start-up gate is this initializer.
  EXPECT_TRUE(foundation::FindService<foundation::IStartupStatus>()->IsInitialized());
  EXPECT_GE(engine::TweenManager::Of(engine).Capacity(), 500u) << "room for 300 tweens and 200 sequences";
  // A late waiter resumes at its first check, never in the calling frame.
  engine::Task<void> late = boot::Initializer::WaitForInitialized();
  EXPECT_FALSE(late.IsCompleted());
  engine.StepFrames(1);
  EXPECT_TRUE(late.IsCompleted());
  engine.DestroyAll();
}

// Failing once, then standing: the retry notice comes, only the failed step runs again.
TEST(InitializerTest, AFailedStepShowsTheRetryNoticeAndRunsAgain) {
  FlowScene scene(false, false);
  // Stands in for the screens: a notice is recorded and answered with 0 at once, so the retry goes
  // ahead without input. The other dialogs answer -1.
  struct Notices : boot::IBootScreens {
    std::vector<std::string> texts;
    engine::Task<int> OpenTask(std::string, std::vector<std::string>) override { co_return -1; }
    engine::Task<int> ToggleTask(std::string, int, ToggleCallback, std::vector<std::string>) override { co_return -1; }
    engine::Task<int> NoticeTask(std::string text, std::vector<std::string>) override {
      texts.push_back(text);
      co_return 0;
    }
    engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
    std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
      return nullptr;
    }
  };
  auto owned = std::make_shared<Notices>();
  // The raw pointer stays usable after the service is handed over because the local shared_ptr
  // also keeps the object alive.
  Notices* notices = owned.get();
  scene.engine.SetService<boot::IBootScreens>(owned);
  int masterRuns = 0, settingsRuns = 0;
  // A lambda coroutine keeps its captures in the closure, not in the coroutine frame, so the
  // closure stored in settingsStep must outlive the task it starts.
  scene.initializer->settingsStep = [&]() -> engine::Task<void> {
    ++settingsRuns;
    co_return;
  };
  scene.initializer->masterDataStep = [&]() -> engine::Task<void> {
    // The counter is raised before the test: the first run sees 1 and throws, the second sees 2
    // and finishes.
    if (++masterRuns == 1) throw std::runtime_error("MstItem DeCrypte failed.");
    co_return;
  };
  EXPECT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); }, 20));
  EXPECT_EQ(masterRuns, 2);
  EXPECT_EQ(settingsRuns, 1);
  ASSERT_EQ(notices->texts.size(), 1u);
  EXPECT_EQ(notices->texts[0], boot::Initializer::kRetryText);
  // The message of the thrown exception stays on record even though the retry succeeded.
  EXPECT_EQ(scene.initializer->Failures(), std::vector<std::string>{"MstItem DeCrypte failed."});
}

// The counters are static because the reader creates the instances and the test has no pointer to
// them. Fields() ties the JSON name "value" to the member, which is what FieldsReader needs.
struct CountingSettings : foundation::ISettingsInitializer {
  static inline int setups = 0, clears = 0;
  int value = 0;
  static constexpr auto Fields() { return std::make_tuple(foundation::Field("value", &CountingSettings::value)); }
  void Setup() override { ++setups; }
  void Clear() override { ++clears; }
};

TEST(InitializerTest, SettingsAssetsAreSetUpAndClearedWhenTheyHaveTheContract) {
  FlowScene scene(false, false);
  // The process id keeps test processes that run side by side from sharing a folder, and the
  // prefix differs from the other settings test.
  const auto dir = std::filesystem::temp_directory_path() / ("mt-boot-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the contents are on disk before
  // the catalog is used.
  std::ofstream(dir / "a.json") << R"({"value": 1})";
  std::ofstream(dir / "b.json") << R"({"value": 2})";
  std::ofstream(dir / "c.json") << R"({"anything": true})";
  std::ofstream(dir / "game.json") << R"({"HeartUpdateMinutes": 7})";
  std::string error;
  // Two entries share the class "Counting", which is why two setups and two clears are expected
  // later. "GameParameter" is not registered here, so its reader has to be known already.
  auto catalog = engine::Catalog::Parse(R"({"entries": [
    {"key": "S/A", "path": "a.json", "type": "data", "labels": ["Settings"], "data": {"class": "Counting"}},
    {"key": "S/Plain", "path": "c.json", "type": "data", "labels": ["Settings"], "data": {"class": "Plain"}},
    {"key": "S/B", "path": "b.json", "type": "data", "labels": ["Settings"], "data": {"class": "Counting"}},
    {"key": "S/Game", "path": "game.json", "type": "data", "labels": ["Settings"], "data": {"class": "GameParameter"}}]})",
                                        error);
  ASSERT_TRUE(catalog) << error;
  auto& assets = engine::Assets::Get();
  assets.SetContentFolder(dir);
  assets.SetLocalCatalog(catalog);
  boot::SettingsAssets::Register("Counting", boot::SettingsAssets::FieldsReader<CountingSettings>());
  // This reader exists but returns an empty result. The asset still counts among the four setting
  // files, yet it adds nothing to the setup or clear counts.
  boot::SettingsAssets::Register("Plain", [](const std::string&) { return boot::SettingsAssets::Reader::result_type{}; });
  // Static counters outlast a test, so a repeated run in one process would otherwise start from
  // old values.
  CountingSettings::setups = CountingSettings::clears = 0;
  // settingsStep is left alone on purpose: the real settings loading is what is under test.
  scene.initializer->masterDataStep = [] { return Done(); };
  ASSERT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); }, 30));
  EXPECT_EQ(CountingSettings::setups, 2);
  ASSERT_NE(foundation::GameParameter::Instance(), nullptr);
  EXPECT_EQ(foundation::GameParameter::Instance()->HeartUpdateMinutes, 7);
  ASSERT_NE(scene.initializer->SettingFiles(), nullptr);
  EXPECT_EQ(scene.initializer->SettingFiles()->size(), 4u);
  // Unloading clears the two counted objects and drops both the GameParameter instance and the
  // file list.
  scene.initializer->UnloadSettings();
  EXPECT_EQ(CountingSettings::clears, 2);
  EXPECT_EQ(foundation::GameParameter::Instance(), nullptr);
  EXPECT_EQ(scene.initializer->SettingFiles(), nullptr);
  EXPECT_TRUE(scene.initializer->IsInitialized()) << "the bits stay while the settings are reloaded";
  std::filesystem::remove_all(dir);
}

// A settings class this program has no reader for (a part of the game it was built without) is left
// out with a warning; the start-up goes on with the others.
TEST(InitializerTest, ASettingsClassWithoutAReaderIsLeftOut) {
  FlowScene scene(false, false);
  const auto dir = std::filesystem::temp_directory_path() / ("mt-boot-unread-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "game.json") << R"({"HeartUpdateMinutes": 9})";
  std::ofstream(dir / "other.json") << R"({"anything": true})";
  std::string error;
  auto catalog = engine::Catalog::Parse(R"({"entries": [
    {"key": "S/Other", "path": "other.json", "type": "data", "labels": ["Settings"], "data": {"class": "NotInThisProgram"}},
    {"key": "S/Game", "path": "game.json", "type": "data", "labels": ["Settings"], "data": {"class": "GameParameter"}}]})",
                                        error);
  ASSERT_TRUE(catalog) << error;
  auto& assets = engine::Assets::Get();
  assets.SetContentFolder(dir);
  assets.SetLocalCatalog(catalog);
  scene.initializer->masterDataStep = [] { return Done(); };
  ASSERT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); }, 30));
  // A class without a reader does not count as a failed step, so it causes no retry.
  EXPECT_TRUE(scene.initializer->Failures().empty());
  ASSERT_NE(foundation::GameParameter::Instance(), nullptr);
  EXPECT_EQ(foundation::GameParameter::Instance()->HeartUpdateMinutes, 9);
  ASSERT_NE(scene.initializer->SettingFiles(), nullptr);
  // The unread asset remains in the list with a null object and a null initializer, so code that
  // walks SettingFiles() has to check both before using them.
  int unread = 0;
  for (const auto& asset : *scene.initializer->SettingFiles())
    if (asset->className == "NotInThisProgram") {
      ++unread;
      EXPECT_EQ(asset->object, nullptr);
      EXPECT_EQ(asset->initializer, nullptr);
    }
  EXPECT_EQ(unread, 1);
  // Besides the list this releases the global GameParameter instance, which would otherwise carry
  // the value 9 into later tests.
  scene.initializer->UnloadSettings();
  std::filesystem::remove_all(dir);
}

TEST(InitializerTest, CultureByEnglishName) {
  EXPECT_EQ(boot::Initializer::GetCulterDefault("Japanese"), "ja-JP");
  EXPECT_EQ(boot::Initializer::GetCulterDefault("English"), "en-US");
  // An unknown or empty name gives nullopt, not a fallback culture, so the caller has to choose
  // one.
  EXPECT_EQ(boot::Initializer::GetCulterDefault("ChineseSimplified"), std::nullopt);
  EXPECT_EQ(boot::Initializer::GetCulterDefault(""), std::nullopt);
}

}  // namespace
}  // namespace boottest
