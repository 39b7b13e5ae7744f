/*
 * Checks the title step of the boot, first its static helpers through tables of cases, then its
 * terms dialog and buttons in a stepped engine scene. The fixture registers scripted screens as
 * the boot screens service, so a dialog opened by the title takes the next number from `answers`
 * and leaves its id in `opened`. Tests step the scene until a condition holds, up to a limit. The
 * agreed version is read back from AppData and carries over between Terms() calls within one test.
 */
#include <gtest/gtest.h>

#include "BootTestSupport.h"
#include "boot/BootScreens.h"
#include "boot/TitleProc.h"
#include "foundation/appstate/AppData.h"
#include "foundation/persistence/SaveData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "ui/stages/BootScreens.h"

namespace boottest {
namespace {

using boot::TitleProc;

TEST(TitleProcTest, TermsAreShownWhenTheAgreedVersionIsOlder) {
  struct Case {
    const char* agreed;
    const char* current;
    bool shown;
  };
  // Not a plain "older than" check: "1.0" against "0.0.1" asks again, as does an empty agreed
  // version.
  for (const Case& c : std::vector<Case>{{"0.0.1", "0.0.1", false},
                                         {"", "0.0.1", true},
                                         {"1.0", "0.0.1", true},
                                         {"0.0.2", "0.0.1", false},
                                         {"0.0.1", "0.0.10", true},
                                         {"0.0.0", "0.0.0", false}})
    EXPECT_EQ(TitleProc::TermsOutdated(c.agreed, c.current), c.shown) << c.agreed << " / " << c.current;
  // A part that is no number throws instead of counting as outdated.
  EXPECT_THROW(TitleProc::TermsOutdated("0.a.1", "0.0.1"), std::invalid_argument);
}

TEST(TitleProcTest, DownloadSizeTexts) {
  // A unit is taken from a tenth of it upwards, and a fraction is written without its leading
  // zero. A tenth of a kilobyte is 102.4 bytes, so 103 gives ".1" kilobytes while 102 stays in
  // bytes.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {1258291200, "約1,200メガバイト"}, {104857600, "約100メガバイト"}, {3145728, "約3メガバイト"},
      {314573, "約.3メガバイト"},        {51200, "約50キロバイト"},      {103, "約.1キロバイト"},
      {102, "102バイト"},                {50, "50バイト"},               {0, "0バイト"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(TitleProc::DownloadSizeText(bytes), text) << bytes;
}

TEST(TitleProcTest, RestoreToggleValuesNameOneProvider) {
  using P = net::NetManager::SNSProvider;
  // The providers are single bits; 3 sets two of them at once and therefore names none.
  const std::vector<std::pair<int, P>> cases = {{1, P::LINE},   {2, P::FACEBOOK}, {4, P::TWITTER}, {8, P::GOOGLE},
                                                {0, P::NONE},   {3, P::NONE},     {16, P::NONE},   {-1, P::NONE}};
  for (auto [value, provider] : cases) EXPECT_EQ(TitleProc::ToggleToProvider(value), provider) << value;
}

// Answers the terms dialog from a script, failing when the script says so.
struct ScriptedScreens : boot::IBootScreens {
  std::vector<int> answers;  // -2: the dialog fails
  std::vector<std::string> opened, pages;
  engine::Task<int> OpenTask(std::string id, std::vector<std::string>) override {
    opened.push_back(id);
    // An unscripted dialog answers 0, which the terms take as agreement.
    if (answers.empty()) co_return 0;
    const int a = answers.front();
    // Removed before the throw below, so a failed opening uses up its answer too.
    answers.erase(answers.begin());
    if (a == -2) throw std::runtime_error("the dialog template is missing");
    co_return a;
  }
  engine::Task<int> ToggleTask(std::string, int, ToggleCallback, std::vector<std::string>) override { co_return -1; }
  engine::Task<int> NoticeTask(std::string, std::vector<std::string>) override { co_return 0; }
  engine::Task<void> WebViewTask(std::string url, std::string) override {
    pages.push_back(url);
    co_return;
  }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
};

class TitleTermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("mt-boot-terms-" + std::to_string(::getpid()));
    // The process id is the same for each test of one run, so the directory is emptied before use.
    std::filesystem::remove_all(dir);
    scene.engine.SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
    auto owned = std::make_shared<ScriptedScreens>();
    // The engine's service holds the object; this plain pointer only lets tests script and inspect
    // it.
    screens = owned.get();
    scene.engine.SetService<boot::IBootScreens>(owned);
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    foundation::SaveData::Instance().LoadSaveData();
    ASSERT_TRUE(scene.StepUntil([&] { return app->IsStarted(); }, 30));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Terms() {
    engine::Task<void> terms = TitleProc::termsTask();
    // A failed ASSERT here leaves only Terms(), not the test that called it.
    ASSERT_TRUE(scene.StepUntil([&] { return terms.IsCompleted(); }, 30));
    terms.GetResult();
  }
  FlowScene scene{false};
  ScriptedScreens* screens = nullptr;
  foundation::AppData* app = nullptr;
  std::filesystem::path dir;
};

TEST_F(TitleTermsTest, AgreementStoresTheVersionAndReadingComesBackToTheQuestion) {
  // Neither -1 nor 1 is agreement: both bring the question back, and 0 ends it, hence three
  // openings.
  screens->answers = {-1, 1, 0};
  Terms();
  EXPECT_EQ(screens->opened, (std::vector<std::string>(3, "confirm_terms")));
  EXPECT_EQ(app->AgreedTerms(), "0.0.1");
  screens->opened.clear();
  Terms();
  EXPECT_TRUE(screens->opened.empty()) << "agreed once, not asked again";
}

TEST_F(TitleTermsTest, AFailedTermsDialogIsNoAgreement) {
  screens->answers = {-2};
  Terms();
  // Also shows that the failed dialog is not reopened within the same run: the script is used up,
  // so another opening would have answered 0 and agreed.
  EXPECT_EQ(app->AgreedTerms(), "");
  screens->opened.clear();
  Terms();
  EXPECT_EQ(screens->opened, std::vector<std::string>{"confirm_terms"}) << "asked again at the next start";
  EXPECT_EQ(app->AgreedTerms(), "0.0.1");
}

}  // namespace
}  // namespace boottest

namespace boottest {
namespace {

TEST_F(TitleTermsTest, AFailingStepAfterATapBringsThePromptBack) {
  auto button = [](const char* name) {
    return engine::GameObject::Create<engine::RectTransform>(name)->AddComponent<engine::Button>();
  };
  auto* go = engine::GameObject::Create("Title");
  auto* title = go->AddComponent<TitleProc>();
  title->m_fullScreenButton = button("Full");
  title->m_cloudButton = button("Cloud");
  title->m_trashButton = button("Trash");
  screens->answers = {0, -2, 1};  // terms agreed; the refresh dialog fails once, then is confirmed
  ASSERT_TRUE(scene.StepUntil([&] { return title->IsWaitingForPlayer(); }, 120));
  title->m_trashButton->Press();
  // Lets the tap take effect first; otherwise the wait below could be met by the prompt from
  // before it.
  scene.Step(3);
  EXPECT_TRUE(scene.StepUntil([&] { return title->IsWaitingForPlayer(); }, 30)) << "the prompt is back";
  EXPECT_FALSE(title->HasLeft());
  title->m_trashButton->Press();
  EXPECT_TRUE(scene.StepUntil([&] { return title->HasLeft(); }, 30));
  // The second title_refresh proves the returned prompt hears taps again, and the terms are not
  // repeated.
  EXPECT_EQ(screens->opened, (std::vector<std::string>{"confirm_terms", "title_refresh", "title_refresh"}));
}

// The scenario runners touch the title as soon as its prompt shows: a prompt shown before the title
// listens would lose that touch.
TEST_F(TitleTermsTest, TheShippedTitleShowsItsPromptOnlyWhileItWaitsForTheTouch) {
  ui::RegisterBootTemplates();
  auto* go = scene.engine.Instantiate("Stage/Title", nullptr);
  ASSERT_NE(go, nullptr);
  auto* title = go->GetComponent<TitleProc>();
  auto* prompt = go->transform()->Find("Touch_Root");
  ASSERT_TRUE(title && prompt);
  screens->answers = {0};
  // Both states are read between the same two steps, so a prompt that shows even one frame before
  // the title waits fails here.
  for (int frame = 0; frame < 120 && !title->IsWaitingForPlayer(); ++frame) {
    EXPECT_FALSE(prompt->gameObject()->activeInHierarchy()) << "frame " << frame;
    scene.Step(1);
  }
  // The loop also ends after 120 frames, so this tells a timeout from a title that is waiting.
  ASSERT_TRUE(title->IsWaitingForPlayer());
  EXPECT_TRUE(prompt->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace boottest
