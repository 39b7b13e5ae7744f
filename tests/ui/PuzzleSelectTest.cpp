// The level select: what it shows of the level, the booster box it hands to the puzzle, the level cap, the
// hearts, the video offer over the advert stand-in, and the support character choice.
#include <gtest/gtest.h>

#include "ShopTestSupport.h"
#include "engine/services/Adverts.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzle/flow/LevelDataManager.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/puzzle-select/PuzzleSelectTemplates.h"
#include "ui/settings/CharaSelectDialog.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace {

using namespace engine;
using ui::PuzzleSelectDialog;

// Templates and the net service are registered before a dialog is loaded. Each test then sets its
// level and app state, and only after that calls OpenDialog, because the dialog is expected to
// show that state once it is open.
class PuzzleSelectTest : public ::testing::Test, public uitest::ShopScene {
 protected:
  void SetUp() override {
    ui::RegisterPuzzleSelectTemplates();
    engine.SetService<ui::IShopNet>(net);
    // The cap is 50, so 51 is the first level refused, with the message key in the last column.
    Table<net::MstSettingsPackage>({{"MaxLevel", Setting("MaxLevel", "50", "puzzle_lvmax_100")},
                                    {"CoinShopEnable", Setting("CoinShopEnable", "false", "coinshop_closed")}});
    for (const char* b : {"boost_WHoming", "boost_Rainbow", "boost_WBomb", "boost_RainbowAndBigBomb"})
      foundation::Inventory::Items().Set(b, 2);
    app->SetHeartCount(3);
    app->SetVideoAdFieldItems("-");
  }
  // The current level is static and outlives the fixture. Left set, it would reach the test that
  // needs no level data.
  void TearDown() override { puzzle::flow::LevelDataManager::SetCurrentLevelData(std::nullopt); }

  // Two goals cover both displays: 30 red pieces are still required, while 0 blue ones count as
  // done and show a check mark.
  void SetLevel(std::vector<int> banned = {}) {
    puzzle::board::LevelData level;
    level.m_difficulty = puzzle::board::LevelDifficulty::Hard;
    level.m_bannedBoosterItemTypes = std::move(banned);
    level.m_goalDatas.push_back({0, puzzle::board::TargetType::DestroyColoredPiece, 30, puzzle::board::ColorLabel::Red});
    level.m_goalDatas.push_back({0, puzzle::board::TargetType::DestroyColoredPiece, 0, puzzle::board::ColorLabel::Blue});
    puzzle::flow::LevelDataManager::SetCurrentLevelData(level);
  }
  // Loads the dialog and starts Open; steps until it waits for a button.
  Task<void> OpenDialog(int levelNumber = 3) {
    // The level number is set between loading and Open. The returned task is still running, and
    // the caller keeps it until the dialog has been closed and Finish has seen it complete.
    Task<PuzzleSelectDialog*> load = ui::DialogTemplates::LoadTemplate<PuzzleSelectDialog>("PuzzleDialog", canvas->transform());
    engine.StepUntil([&] { return load.IsCompleted(); }, 10);
    dialog = load.GetResult();
    dialog->SetLevel(levelNumber);
    Task<void> open = dialog->Open();
    engine.StepUntil([&] { return dialog->InOut()->isIn(); }, 120);
    Seconds(0.8);
    return open;
  }
  // The three frames let the dialog's waiting task resume and act on the press before the caller
  // checks anything.
  void Press(Button* b) {
    b->Press();
    Frames(3);
  }
  void Toggle(int i) {
    dialog->m_boosterItemButtons[i]->Toggle()->SetIsOn(!dialog->m_boosterItemButtons[i]->Toggle()->isOn());
    Frames(3);
  }

  std::shared_ptr<uitest::StoreShopNet> net = std::make_shared<uitest::StoreShopNet>(nullptr);
  // Not owned: each OpenDialog replaces it, and it must not be used once the open task has
  // finished, because the dialog is destroyed by then.
  PuzzleSelectDialog* dialog = nullptr;
};

TEST_F(PuzzleSelectTest, WithoutLevelDataNothingIsOfferedAndTheVideoOfferStays) {
  app->SetVideoAdFieldItems("MoveUp3");
  auto open = OpenDialog();
  for (auto& b : dialog->m_boosterItemButtons) EXPECT_FALSE(b->IsValid());
  EXPECT_TRUE(dialog->m_difficulties[0]->activeSelf());
  EXPECT_TRUE(dialog->m_normaIcons.empty());
  EXPECT_FALSE(dialog->m_videoAdButton->gameObject()->activeSelf());
  // The offer is hidden but its stored value is kept, unlike an empty offer, which is overwritten
  // with "-".
  EXPECT_EQ(app->videoAdFieldItems(), "MoveUp3");
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
}

TEST_F(PuzzleSelectTest, TheLevelShowsItsGoalsDifficultyAndBannedBoosters) {
  // Booster types count from 1 and buttons from 0, so type 2 is button 1.
  SetLevel({2});  // the second booster is banned
  app->SetVideoAdFieldItems("");
  // The clock moves a minute on, so a date taken during set-up would not match the stamp checked
  // below.
  now = now + foundation::TimeSpan::FromSeconds(60);
  auto open = OpenDialog(7);
  EXPECT_EQ(dialog->m_levelText->text(), "Lv.7");
  EXPECT_TRUE(dialog->m_difficulties[2]->activeSelf());  // Hard is 1; element 1 + 1
  ASSERT_EQ(dialog->m_normaIcons.size(), 2u);
  EXPECT_EQ(dialog->m_normaIcons[0]->m_requiredText->text(), "30");
  EXPECT_EQ(dialog->m_normaIcons[1]->m_requiredText->text(), "✓");
  EXPECT_TRUE(dialog->m_boosterItemButtons[0]->IsValid());
  EXPECT_FALSE(dialog->m_boosterItemButtons[1]->IsValid());
  // An empty offer becomes "none" and its time is stamped.
  EXPECT_FALSE(dialog->m_videoAdButton->gameObject()->activeSelf());
  EXPECT_EQ(app->videoAdFieldItems(), "-");
  EXPECT_EQ(app->videoAdFieldPlayDate(), now);
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
  EXPECT_TRUE(app->BoostItemBox().empty());
}

TEST_F(PuzzleSelectTest, ALevelAboveTheCapShowsTheCapMessageAndStays) {
  SetLevel();
  auto open = OpenDialog(51);
  Press(dialog->m_playButton.Get());
  Frames(5);
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"puzzle_lvmax_100"});
  EXPECT_FALSE(open.IsCompleted());
  // With no message key in the row, the dialog falls back to a fixed key. The second press also
  // shows that the first refusal left the dialog answering and that the setting is read at each
  // press.
  Table<net::MstSettingsPackage>({{"MaxLevel", Setting("MaxLevel", "50", "")}});
  Press(dialog->m_playButton.Get());
  Frames(5);
  EXPECT_EQ(screens->keys().back(), "puzzle_lvmax_stop");
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
}

TEST_F(PuzzleSelectTest, NoHeartOpensTheHeartShopAndTheDialogStays) {
  SetLevel();
  app->SetHeartCount(0);
  auto open = OpenDialog();
  Press(dialog->m_playButton.Get());
  Frames(5);
  EXPECT_EQ(screens->keys(), std::vector<std::string>{"heart_recovery"});
  EXPECT_FALSE(open.IsCompleted());
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
}

TEST_F(PuzzleSelectTest, PlayHandsTheChosenBoostersAndTheEarnedVideoBoosterToThePuzzle) {
  SetLevel();
  app->SetVideoAdFieldItems("MoveUp3");
  app->SetPuzzlePuppet(2);
  auto open = OpenDialog();
  ASSERT_TRUE(dialog->m_videoAdButton->gameObject()->activeSelf());
  // An offered booster starts switched off; it is switched on by being earned.
  EXPECT_FALSE(dialog->m_videoAdBoosterItemButton->Toggle()->isOn());
  // The video is watched to the end: the booster is earned and switched on.
  screens->answers["watch_ad_field"] = {1};
  dialog->m_videoAdButton->Press();
  // Waits for the stored result and not for a fixed time, since the question and the advert both
  // have to end first.
  engine.StepUntil([&] { return !app->videoAdFieldItemsFixed().empty(); }, 60 * 10);
  EXPECT_EQ(app->videoAdFieldItemsFixed(), "MoveUp3");
  EXPECT_TRUE(dialog->m_videoAdBoosterItemButton->Toggle()->isOn());
  Seconds(0.8);
  // Switched on in the order 2, 0, yet the box below lists 0 before 2: its order follows the
  // buttons, with the video booster last.
  Toggle(2);
  Toggle(0);
  EXPECT_EQ(dialog->LastAnswer(), 3);  // a toggle answers and changes nothing else
  // Read before Play, because the use counter of the chosen character is checked as a difference
  // of one.
  const int used = app->UsePuzzlePuppet().Get(2);
  Press(dialog->m_playButton.Get());
  ASSERT_TRUE(Finish(open));
  const auto& box = app->BoostItemBox();
  ASSERT_EQ(box.size(), 3u);
  EXPECT_EQ(box[0].BoostName, "boost_WHoming");
  // Boosters from the inventory are marked for consumption and carry their button's index; the one
  // earned by video is not taken from stock.
  EXPECT_TRUE(box[0].IsConsumeBoosterItem);
  EXPECT_EQ(box[0].BoosterItemConsumeIndex, 0);
  EXPECT_EQ(box[1].BoostName, "boost_WBomb");
  EXPECT_EQ(box[1].BoosterItemConsumeIndex, 2);
  EXPECT_EQ(box[2].BoostName, "MoveUp3");
  EXPECT_FALSE(box[2].IsConsumeBoosterItem);
  EXPECT_EQ(app->videoAdFieldItems(), "-");
  EXPECT_EQ(app->videoAdFieldItemsFixed(), "");
  EXPECT_EQ(app->UsePuzzlePuppet().Get(2), used + 1);
  EXPECT_EQ(engine.FindObjectOfType<PuzzleSelectDialog>(), nullptr);
  Frames(2);
  EXPECT_EQ(foundation::ScriptRegistry::Get().FindTarget("PuzzleDialog"), foundation::ScriptRef());
  (void)foundation::ScriptRegistry::Get().Targets();
}

TEST_F(PuzzleSelectTest, AnEarnedBoosterSurvivesClosingAndAnInterruptedVideoLosesTheOffer) {
  SetLevel();
  app->SetVideoAdFieldItems("MoveUp3");
  // An earned booster is held by the app, not by the dialog, so a newly opened dialog must show it
  // switched on.
  app->SetVideoAdFieldItemsFixed("MoveUp3");
  auto open = OpenDialog();
  EXPECT_TRUE(dialog->m_videoAdBoosterItemButton->Toggle()->isOn());
  dialog->m_videoAdButton->Press();  // already earned: nothing happens
  Frames(5);
  EXPECT_TRUE(screens->shown.empty());
  Seconds(0.8);
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
  EXPECT_EQ(app->videoAdFieldItemsFixed(), "MoveUp3");

  // Only the earned mark is cleared. The offer itself is still stored, so the next opening shows
  // the video button again.
  app->SetVideoAdFieldItemsFixed("");
  Adverts::Get().QueueShow({ShowResult::Skipped, 0.5, false});
  screens->answers["watch_ad_field"] = {1};
  auto again = OpenDialog();
  dialog->m_videoAdButton->Press();
  // The emptiness check comes first because back() on an empty list is undefined.
  engine.StepUntil([&] { return !screens->shown.empty() && screens->keys().back() == "watch_ad_interruption"; }, 600);
  Frames(5);
  EXPECT_FALSE(dialog->m_videoAdButton->gameObject()->activeSelf());
  EXPECT_EQ(app->videoAdFieldItemsFixed(), "");
  Seconds(0.8);
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(again));
}

TEST_F(PuzzleSelectTest, OnlyThePlayersCharactersCanBeChosen) {
  SetLevel();
  // Four names open just two of the seven buttons, 0 and 5: the second spelling of a name and the
  // unknown name must add none.
  app->SetActors({"Nuvo", "Dace", "dace", "Nobody"});
  auto open = OpenDialog();
  dialog->m_puppetButton->Press();
  ui::CharaSelectDialog* chara = nullptr;
  engine.StepUntil([&] {
    chara = engine.FindObjectOfType<ui::CharaSelectDialog>();
    return chara && chara->InOut()->isIn();
  }, 120);
  ASSERT_NE(chara, nullptr);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(chara->m_chooseButton[i]->interactable(), i == 0 || i == 5) << i;
  Seconds(0.8);
  // If this press were answered, the choice would end here with 3 and the wait for character 5
  // would run out.
  chara->m_chooseButton[3]->Press();  // not the player's: no answer
  Frames(3);
  chara->m_chooseButton[5]->Press();
  engine.StepUntil([&] { return app->PuzzlePuppet() == 5; }, 120);
  EXPECT_EQ(app->PuzzlePuppet(), 5);
  Seconds(0.8);
  Press(dialog->m_closeButton.Get());
  ASSERT_TRUE(Finish(open));
}

}  // namespace
