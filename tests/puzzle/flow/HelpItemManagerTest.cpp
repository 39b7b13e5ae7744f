#include "PlayerSideFixture.h"

namespace puzzle::flow {
namespace {

class HelpItemManagerTest : public PlayerSideFixture {
 protected:
  void SetUp() override {
    PlayerSideFixture::SetUp();
    foundation::Inventory::Items().Set("Help_scissors", 2);
    foundation::Inventory::Items().Set("Help_glove", 2);
    StartLevel(10);
    manager = &side->helpItems;
    glove = dynamic_cast<GloveHelpItem*>(manager->Find("Help_glove"));
    scissors = dynamic_cast<ScissorsHelpItem*>(manager->Find("Help_scissors"));
    ASSERT_TRUE(glove && scissors);
    manager->OnWindowButtonClick();
  }
  board::Slot* At(int x, int y) { return Board().GetSlot({x, y}); }
  HelpItemManager* manager = nullptr;
  GloveHelpItem* glove = nullptr;
  ScissorsHelpItem* scissors = nullptr;
};

TEST_F(HelpItemManagerTest, TheGloveExchangesTwoFarPiecesForOneGloveAndNoMove) {
  auto* a = At(0, 0)->GetPiece();
  auto* b = At(5, 5)->GetPiece();
  const int moves = Flow().moves.RemainMove();
  manager->OnIconTap(glove);
  manager->SelectSlot(At(0, 0));
  manager->SelectSlot(At(0, 0));  // the first slot again: nothing
  EXPECT_EQ(glove->Slot2, nullptr);
  manager->SelectSlot(At(5, 5));
  EXPECT_TRUE(glove->IsFiring);
  Settle(60);
  EXPECT_EQ(glove->Exchanges, 1);
  EXPECT_FALSE(manager->IsWindowActive);
  EXPECT_EQ(foundation::Inventory::Get("Help_glove"), 1);
  EXPECT_EQ(Flow().moves.RemainMove(), moves);
  // Unless a match took them, the pieces sit in each other's slots.
  EXPECT_NE(At(0, 0)->GetPiece(), a);
  EXPECT_NE(At(5, 5)->GetPiece(), b);
  EXPECT_EQ(CountSent("onTrigger(\"onUseGlove\")"), 1);
}

TEST_F(HelpItemManagerTest, ClosingTheWindowDuringTheExchangeStillEndsItSafely) {
  manager->OnIconTap(glove);
  manager->SelectSlot(At(1, 1));
  manager->SelectSlot(At(4, 2));
  engine.StepFrames(2, 1.0 / 30.0);
  board::PlayerControl::Instance()->LockControl();  // closes the window and deselects the glove
  EXPECT_EQ(glove->Slot1, nullptr);
  Settle(60);
  board::PlayerControl::Instance()->UnlockControl();
  EXPECT_EQ(glove->Exchanges, 1);
  EXPECT_EQ(foundation::Inventory::Get("Help_glove"), 1);
  Settle(60);
  EXPECT_TRUE(Board().IsBoardStable());
}

TEST_F(HelpItemManagerTest, CancellingTheGloveAfterTheFirstTouchTakesNothing) {
  manager->OnIconTap(glove);
  manager->SelectSlot(At(2, 2));
  EXPECT_EQ(glove->GlovesShown, 1);
  manager->OnIconTap(glove);  // a second tap unselects
  EXPECT_EQ(glove->GlovesShown, 0);
  EXPECT_EQ(manager->SelectingItem, nullptr);
  EXPECT_TRUE(manager->IsWindowActive);
  EXPECT_EQ(foundation::Inventory::Get("Help_glove"), 2);
}

TEST_F(HelpItemManagerTest, ScissorsCutAfterHalfASecondAndTellTheScriptFirst) {
  manager->OnIconTap(scissors);
  EXPECT_GT(scissors->PickedUpPieces, 0);
  manager->OnIconTap(glove);  // switches the selection
  EXPECT_EQ(manager->SelectingItem, glove);
  manager->OnIconTap(scissors);
  auto* piece = At(3, 3)->GetPiece();
  manager->SelectSlot(At(3, 3));
  EXPECT_EQ(CountSent("onTrigger(\"onUseScissors\")"), 1);
  EXPECT_EQ(At(3, 3)->GetPiece(), piece);
  EXPECT_EQ(foundation::Inventory::Get("Help_scissors"), 1);
  Settle(60);
  EXPECT_NE(At(3, 3)->GetPiece(), piece);
  EXPECT_FALSE(manager->IsWindowActive);
}

TEST_F(HelpItemManagerTest, LocksAndBansKeepButtonsUnusableUntilUnlocked) {
  manager->LockAllControl();
  manager->OnWindowButtonClick();
  EXPECT_TRUE(manager->IsWindowActive);  // not togglable: stays as it was
  manager->OnIconTap(glove);
  EXPECT_EQ(manager->SelectingItem, nullptr);
  manager->UnlockAllControl();
  manager->OnIconTap(glove);
  EXPECT_EQ(manager->SelectingItem, glove);
}

}  // namespace
}  // namespace puzzle::flow
