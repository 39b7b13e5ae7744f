// The main menu built as the home stage builds it, over the dialog framework: its layouts, its showing and
// hiding, and its dispatcher (buttons, back key, failed actions, the end with the stage).
#include <gtest/gtest.h>

#include "boot/Initializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "field/HomeStage.h"
#include "field/MainMenu.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "tests/field/HomeTestSupport.h"
#include "tests/ui/DialogTestSupport.h"
#include "ui/friends/FriendTemplates.h"
#include "ui/presents/PresentTemplates.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"
#include "ui/script/StoryDialogs.h"
#include "ui/settings/SettingTemplates.h"

namespace fieldtest {
namespace {

using namespace engine;
using field::MainMenu;
using field::MenuBadges;
using field::MenuButtons;

// An empty co_return still makes this a coroutine, so a call yields a Task with nothing to wait
// for.
Task<void> Done() { co_return; }

// Each test starts with a fresh scene and a menu that already waits for input. The tests press
// buttons and step time, then read the outcome from the buttons' flags, the recorded script texts,
// the played sounds and the recent log lines.
class MainMenuTest : public ::testing::Test {
 protected:
  // The log is cleared first because Logged searches whatever has gathered since. The message
  // table and the recorder go in before the menu is built, so that what it opens or evaluates from
  // then on is captured.
  void SetUp() override {
    Log::ClearRecent();
    auto* init = GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
    init->systemManagerStep = [] { return Done(); };
    init->settingsStep = [] { return Done(); };
    init->masterDataStep = [] { return Done(); };
    app = GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    screens = InstallScreens();
    texts = RecordScriptTexts();
    menu = field::HomeStage::BuildMainMenu(scene.canvas->transform());
    // Allows up to 600 frames for the menu to reach its first wait. A fatal failure in SetUp makes
    // the framework skip the test body, so no test runs against a menu that is not listening.
    ASSERT_TRUE(scene.engine.StepUntil([&] { return menu->IsWaiting(); }, 600));
  }
  void TearDown() override {
    // Printed before DestroyAll, so the lines shown end with the failed test and not with the
    // teardown.
    if (HasFailure())
      for (const auto& l : Log::RecentLines()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
    scene.engine.DestroyAll();
  }
  // Reads the button's own flag and ignores its parents. A button of the current layout therefore
  // counts as shown even while the whole menu is hidden, as the map button does in the first test.
  bool Shown(MenuButtons b) const { return menu->ButtonAt(b)->gameObject()->activeSelf(); }
  // Shows the menu, presses, and steps two frames so that the dispatcher can take the press up.
  // The pass is not over on return: a test that needs the menu waiting again must step past the
  // half-second pause.
  void Press(MenuButtons b) {
    menu->SetActive(true);
    menu->ButtonAt(b)->Press();
    scene.Frames(2);
  }
  static bool Logged(const std::string& part) {
    for (const auto& l : Log::RecentLines())
      if (l.text.find(part) != std::string::npos) return true;
    return false;
  }

  // Declared first and so destroyed last: the shared pointers and the handle below are released
  // while the scene still exists.
  uitest::DialogScene scene;
  foundation::AppData* app = nullptr;
  std::shared_ptr<AnsweringScreens> screens;
  std::shared_ptr<RecordingBridge> texts;
  Handle<MainMenu> menu;
};

TEST_F(MainMenuTest, StartsHiddenWithTheFieldLayoutAndItsBadgesOff) {
  EXPECT_FALSE(menu->GetActive());
  for (Transform* part : menu->m_safeArea->children()) EXPECT_FALSE(part->gameObject()->activeSelf());
  for (int b = 0; b < MainMenu::BadgeCount; ++b) EXPECT_FALSE(menu->Badge(static_cast<MenuBadges>(b)));
  EXPECT_TRUE(Shown(MenuButtons::MapButton));
  EXPECT_FALSE(Shown(MenuButtons::ExitButton));
  EXPECT_TRUE(Logged("MainMenu:start."));
}

TEST_F(MainMenuTest, EachLayoutShowsItsOwnPairsOfButtons) {
  struct Case {
    int type;
    bool map, entrance, friends, exit;
  };
  // The menu starts in layout 0, so going to 1 and back to 0 checks a real change in both
  // directions.
  const Case cases[] = {{1, false, false, true, true}, {0, true, true, false, false}};
  for (const auto& c : cases) {
    menu->SetType(c.type);
    EXPECT_EQ(Shown(MenuButtons::MapButton), c.map) << c.type;
    EXPECT_EQ(Shown(MenuButtons::EntranceButton), c.entrance) << c.type;
    EXPECT_EQ(Shown(MenuButtons::FriendButton), c.friends) << c.type;
    EXPECT_EQ(Shown(MenuButtons::ExitButton), c.exit) << c.type;
    EXPECT_TRUE(Shown(MenuButtons::PuzzleButton)) << "the other buttons stay";
  }
}

TEST_F(MainMenuTest, ShowingRegistersTheBackKeyOwnerOnceAndHidingAHiddenMenuDoesNothing) {
  menu->SetActive(false);
  EXPECT_NE(ui::UIUtil::BackKeyTopOwner(), static_cast<const void*>(menu.Get()));
  menu->SetActive(true);
  // The second call must not register the menu again. If it did, the single SetActive(false) below
  // would leave one registration behind and the menu would still be the top owner.
  menu->SetActive(true);
  EXPECT_TRUE(menu->GetActive());
  for (Transform* part : menu->m_safeArea->children()) EXPECT_TRUE(part->gameObject()->activeSelf());
  EXPECT_EQ(ui::UIUtil::BackKeyTopOwner(), static_cast<const void*>(menu.Get()));
  menu->SetActive(false);
  EXPECT_NE(ui::UIUtil::BackKeyTopOwner(), static_cast<const void*>(menu.Get())) << "registered once, removed once";
}

TEST_F(MainMenuTest, TheBackKeyAsksToGoToTheTitleAndANoLeavesTheMenuWaitingAgain) {
  menu->SetActive(true);
  // The answer is the index of the pressed message button. Without this entry the table would
  // answer -1, a closed message, and the test would not cover a pressed button.
  screens->answers["backkey_goto_title"] = 0;
  // Taken before the key press, so that the check at the end proves one press costs exactly one
  // pass of the dispatcher.
  const int passes = menu->Passes();
  scene.PressBack();
  scene.Frames(3);
  EXPECT_EQ(screens->opened, (std::vector<std::string>{"backkey_goto_title"}));
  EXPECT_FALSE(std::count(scene.sound->played.begin(), scene.sound->played.end(), "maru"))
      << "the back key plays no confirmation sound";
  EXPECT_FALSE(menu->IsWaiting()) << "the pass waits its half second";
  scene.Seconds(0.55);
  EXPECT_TRUE(menu->IsWaiting());
  EXPECT_EQ(menu->Passes(), passes + 1);
}

TEST_F(MainMenuTest, TheDialogButtonsFireTheirScreensOpenTriggers) {
  field::HomeStage::RegisterStoryDialogTemplates();
  ui::StoryDialogBuilder::RegisterFieldMapTemplate();
  ui::RegisterPuzzleSelectTemplates();
  ui::RegisterSettingTemplates();
  ui::RegisterPresentTemplates();
  ui::RegisterFriendTemplates();
  app->SetPuzzleLevel(7);
  struct Case {
    MenuButtons button;
    std::string trigger;
  };
  const Case cases[] = {
      {MenuButtons::PuzzleButton, "onTrigger(\"puzzle\")"},     {MenuButtons::StoryButton, "onTrigger(\"story\")"},
      {MenuButtons::DiaryButton, "onTrigger(\"diary\")"},       {MenuButtons::MapButton, "onTrigger(\"FieldMap\")"},
      {MenuButtons::SettingButton, "onTrigger(\"SettingDialog\")"}, {MenuButtons::RewardButton, "onTrigger(\"PresentBox\")"},
      {MenuButtons::FriendButton, "onTrigger(\"FriendList\")"},
  };
  for (const auto& c : cases) {
    // Both records are emptied for each case; otherwise a sound or trigger left from an earlier
    // button would satisfy or spoil the checks.
    texts->sent.clear();
    scene.sound->played.clear();
    menu->SetType(c.button == MenuButtons::FriendButton ? 1 : 0);  // the friend button shows in the room
    Press(c.button);
    scene.Seconds(0.6);
    // Compares the whole list, so a second trigger or any other text sent by the press fails the
    // case too.
    EXPECT_EQ(texts->sent, (std::vector<std::string>{c.trigger})) << c.trigger;
    EXPECT_TRUE(std::count(scene.sound->played.begin(), scene.sound->played.end(), "maru")) << c.trigger;
    EXPECT_TRUE(menu->IsWaiting()) << c.trigger;
  }
  auto* levelSelect = scene.engine.FindObjectOfType<ui::PuzzleSelectDialog>(true);
  ASSERT_NE(levelSelect, nullptr);
  EXPECT_EQ(levelSelect->Level(), 7) << "the level select opens at the player's level";
}

TEST_F(MainMenuTest, TheSurveyButtonOnlySoundsAndAFailedActionIsLoggedWithoutEndingTheMenu) {
  Press(MenuButtons::SurveyButton);
  EXPECT_TRUE(std::count(scene.sound->played.begin(), scene.sound->played.end(), "maru"));
  // The record has not been cleared since SetUp, so this also holds that building and showing the
  // menu evaluated no text.
  EXPECT_TRUE(texts->sent.empty());
  scene.Seconds(0.55);
  ASSERT_TRUE(menu->IsWaiting());

  // Game parameters without the notification page: the action fails.
  foundation::GameParameter parameters;
  parameters.Setup();
  Press(MenuButtons::NotificationButton);
  scene.Seconds(0.55);
  // Cleared after the pass has run its course, so the action meets the incomplete parameters, and
  // before the checks, so that nothing after them depends on these.
  parameters.Clear();
  EXPECT_TRUE(Logged("MainMenu: the action 7 failed"));
  EXPECT_TRUE(menu->IsWaiting()) << "the menu keeps answering";
  EXPECT_TRUE(menu->IsDispatching());
}

TEST_F(MainMenuTest, TheEntranceChangesToTheRoomAndTakesTheRoomLayoutWhenTheChangeEnds) {
  bool changed = false;
  std::vector<std::string> asked;
  // Replaces the real field change with one that stays suspended until the test sets the flag. The
  // coroutine reads its captures through the stored lambda and refers to the test's locals, so
  // both must live until it has finished. The name is taken by value, which keeps it in the
  // coroutine's own frame.
  menu->changeField = [&](std::string name) -> Task<void> {
    asked.push_back(name);
    co_await WaitUntil([&] { return changed; });
  };
  menu->SetActive(true);
  Press(MenuButtons::EntranceButton);
  scene.Seconds(0.6);
  EXPECT_EQ(asked, (std::vector<std::string>{"Room"}));
  EXPECT_TRUE(Shown(MenuButtons::EntranceButton)) << "the layout stays until the change is complete";
  // During the change the menu has given up the back key, although it was shown before the press.
  EXPECT_NE(ui::UIUtil::BackKeyTopOwner(), static_cast<const void*>(menu.Get()));
  changed = true;
  scene.Frames(2);
  EXPECT_FALSE(Shown(MenuButtons::EntranceButton));
  EXPECT_TRUE(Shown(MenuButtons::ExitButton));
}

TEST_F(MainMenuTest, AfterTheStageStartsToCloseNoButtonIsActedOn) {
  // Calls the hook directly without destroying the menu, so its buttons can still be pressed
  // afterwards. The frame that follows gives the dispatcher time to end.
  menu->OnBeforeDestroy();
  scene.Frames(1);
  Press(MenuButtons::StoryButton);
  scene.Seconds(0.6);
  EXPECT_TRUE(texts->sent.empty());
  EXPECT_FALSE(menu->IsDispatching());
  EXPECT_TRUE(Logged("MainMenu:done."));
}

TEST_F(MainMenuTest, BadgesReadAndWriteThroughTheScriptMembers) {
  auto& binding = menu->GetBinding();
  const auto* member = binding.FindMember("FriendBadge");
  ASSERT_NE(member, nullptr);
  // Writes through the member found by name, as a script would, then checks both the getter and
  // the badge object itself. The reward badge must stay off, which shows that the write reached
  // one badge alone.
  member->set(*menu, foundation::JsonNode(foundation::JsonValue(true)));
  EXPECT_TRUE(menu->FriendBadge());
  EXPECT_TRUE(menu->m_badges[static_cast<int>(MenuBadges::FriendBadge)]->activeSelf());
  EXPECT_FALSE(menu->RewardBadge());
}

}  // namespace
}  // namespace fieldtest
