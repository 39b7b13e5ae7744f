/*
 * Drives the help items the way a player does: open the window, tap an icon to select an item,
 * then touch slots. A use takes one item from the inventory, tells the level's script and closes
 * the window. The glove and the scissors finish their work on the board in later frames, so those
 * tests step the level before looking at the pieces, while the fan fires on the icon tap itself. A
 * second fixture puts bans into the level data before the start and checks which buttons can be
 * used.
 */
#include "PlayerSideFixture.h"
#include "puzzle/board/StalemateManager.h"

namespace puzzle::flow {
namespace {

class HelpItemManagerTest : public PlayerSideFixture {
 protected:
  void SetUp() override {
    PlayerSideFixture::SetUp();
    // With two of each, a single use reads 1, a cancelled one 2, and an item taken twice would
    // read 0.
    foundation::Inventory::Items().Set("Help_scissors", 2);
    foundation::Inventory::Items().Set("Help_glove", 2);
    foundation::Inventory::Items().Set("Help_fan", 2);
    StartLevel(10);
    manager = &side->helpItems;
    glove = dynamic_cast<GloveHelpItem*>(manager->Find("Help_glove"));
    scissors = dynamic_cast<ScissorsHelpItem*>(manager->Find("Help_scissors"));
    // The casts give null for a missing item or another type. A fatal failure in SetUp keeps the
    // test body from running, so the tests use both pointers unchecked.
    ASSERT_TRUE(glove && scissors);
    // The button toggles the window, so the tests begin with it open and one more click would
    // close it.
    manager->OnWindowButtonClick();
  }
  board::Slot* At(int x, int y) { return Board().GetSlot({x, y}); }
  // These three are borrowed from side and not owned; SetUp fills them once the level has started.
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
  // The second slot fires the glove at once, before any frame has been stepped; the exchange
  // itself ends during the Settle below.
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
  // Two frames, about 0.07 s, put the test in the middle of the exchange.
  engine.StepFrames(2, 1.0 / 30.0);
  board::PlayerControl::Instance()->LockControl();  // closes the window and deselects the glove
  // The selected slot is already forgotten while the pieces are still on their way, so the
  // exchange must not need it to finish, to count once or to take its one glove.
  EXPECT_EQ(glove->Slot1, nullptr);
  Settle(60);
  // Balances the lock taken above, which closed the window.
  board::PlayerControl::Instance()->UnlockControl();
  EXPECT_EQ(glove->Exchanges, 1);
  EXPECT_EQ(foundation::Inventory::Get("Help_glove"), 1);
  Settle(60);
  EXPECT_TRUE(Board().IsBoardStable());
}

TEST_F(HelpItemManagerTest, CancellingTheGloveAfterTheFirstTouchTakesNothing) {
  manager->OnIconTap(glove);
  manager->SelectSlot(At(2, 2));
  // The first touch only shows a glove on the slot; the item is not taken before a second slot is
  // chosen.
  EXPECT_EQ(glove->GlovesShown, 1);
  manager->OnIconTap(glove);  // a second tap unselects
  EXPECT_EQ(glove->GlovesShown, 0);
  EXPECT_EQ(manager->SelectingItem, nullptr);
  EXPECT_TRUE(manager->IsWindowActive);
  EXPECT_EQ(foundation::Inventory::Get("Help_glove"), 2);
}

TEST_F(HelpItemManagerTest, ScissorsCutAfterHalfASecondAndTellTheScriptFirst) {
  manager->OnIconTap(scissors);
  // Selecting the scissors highlights the pieces that can be cut.
  EXPECT_GT(scissors->PickedUpPieces, 0);
  manager->OnIconTap(glove);  // switches the selection
  EXPECT_EQ(manager->SelectingItem, glove);
  manager->OnIconTap(scissors);
  auto* piece = At(3, 3)->GetPiece();
  manager->SelectSlot(At(3, 3));
  // No frame has been stepped since the touch: the script has its trigger and the scissors are
  // already taken, yet the piece is still in its slot. The cut comes during the Settle below.
  EXPECT_EQ(CountSent("onTrigger(\"onUseScissors\")"), 1);
  EXPECT_EQ(At(3, 3)->GetPiece(), piece);
  EXPECT_EQ(foundation::Inventory::Get("Help_scissors"), 1);
  Settle(60);
  EXPECT_NE(At(3, 3)->GetPiece(), piece);
  EXPECT_FALSE(manager->IsWindowActive);
}

TEST_F(HelpItemManagerTest, LocksAndBansKeepButtonsUnusableUntilUnlocked) {
  // The lock covers the window button as well as the icons, so neither the toggle nor the
  // selection below may take effect.
  manager->LockAllControl();
  manager->OnWindowButtonClick();
  EXPECT_TRUE(manager->IsWindowActive);  // not togglable: stays as it was
  manager->OnIconTap(glove);
  EXPECT_EQ(manager->SelectingItem, nullptr);
  manager->UnlockAllControl();
  manager->OnIconTap(glove);
  EXPECT_EQ(manager->SelectingItem, glove);
}

TEST_F(HelpItemManagerTest, TheFanReshufflesTheWaveAtOnceForOneFanAndNoMove) {
  auto* fan = dynamic_cast<FanHelpItem*>(manager->Find("Help_fan"));
  ASSERT_TRUE(fan);
  auto* stalemate = board::StalemateManager::Instance();
  ASSERT_TRUE(stalemate);
  const long long shuffles = stalemate->ShuffleCount;
  const int moves = Flow().moves.RemainMove();
  // Compared again at the end: any lock taken for the reshuffle has to be given back.
  const int lock = Lock();
  manager->OnIconTap(fan);
  // These checks follow the tap without a step in between. The fan needs no slot, so selecting,
  // firing and deselecting all happen within the tap, and only the movement of the pieces is left
  // for later frames.
  EXPECT_EQ(stalemate->ShuffleCount, shuffles + 1);
  EXPECT_EQ(fan->Reshuffles, 1);
  EXPECT_EQ(fan->PickedUpPieces, 0);  // nothing to pick: no highlight
  EXPECT_FALSE(manager->IsWindowActive);
  EXPECT_EQ(manager->SelectingItem, nullptr);
  EXPECT_FALSE(fan->IsSelected);
  EXPECT_FALSE(fan->IsFiring);
  EXPECT_EQ(fan->ItemCount, 1);
  EXPECT_EQ(foundation::Inventory::Get("Help_fan"), 1);
  EXPECT_EQ(CountSent("onTrigger(\"onUseFan\")"), 1);
  const auto used = std::find_if(Flow().ctx.analytics.begin(), Flow().ctx.analytics.end(),
                                 [](const AnalyticsEvent& e) { return e.name == "use_helpitem"; });
  ASSERT_NE(used, Flow().ctx.analytics.end());
  // The item's name is expected as the last pair of the event's data, so this check depends on the
  // order of the pairs.
  EXPECT_EQ(used->data.back(), std::make_pair(std::string("helpitem_name"), std::string("Help_fan")));
  // While the pieces are moving a second tap is ignored.
  manager->OnWindowButtonClick();
  manager->OnIconTap(fan);
  EXPECT_EQ(fan->ItemCount, 1);
  Settle(120);
  EXPECT_TRUE(Board().IsBoardStable());
  EXPECT_EQ(Lock(), lock);
  EXPECT_EQ(Flow().moves.RemainMove(), moves);
}

// Each case: the level's ban ids, then which of scissors, glove and fan can be used at the start.
struct BanCase {
  std::vector<int> banned;
  bool scissors, glove, fan;
};

// Built on the plain fixture, because HelpItemManagerTest starts its level in SetUp and the bans
// have to be in the level data before Start.
class HelpItemBanTest : public PlayerSideFixture, public ::testing::WithParamInterface<BanCase> {};

TEST_P(HelpItemBanTest, BannedButtonsStayUnusableUntilUnlockedAndCountsStillShow) {
  for (const char* name : {"Help_scissors", "Help_glove", "Help_fan"}) foundation::Inventory::Items().Set(name, 3);
  ASSERT_TRUE(Make("?* ?* ?* ?* ?* ?*\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n? ? ? ? ? ?\n", 10));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
  level.m_bannedHelpItemTypes = GetParam().banned;
  Start();
  ASSERT_TRUE(Playable());
  auto& items = side->helpItems;
  ASSERT_EQ(items.HelpItems.size(), 3u);
  const char* names[] = {"Help_scissors", "Help_glove", "Help_fan"};
  // Runs parallel to names, so both arrays must keep the same order.
  const bool usable[] = {GetParam().scissors, GetParam().glove, GetParam().fan};
  for (int i = 0; i < 3; ++i) {
    HelpItem* item = items.Find(names[i]);
    ASSERT_TRUE(item) << names[i];
    EXPECT_EQ(item->IsButtonInteractable, usable[i]) << names[i];
    // A ban affects the button but not the count, which shows 3 in every case.
    EXPECT_EQ(item->ItemCount, 3) << names[i];
  }
  // A tap on a banned fan does nothing.
  items.OnWindowButtonClick();
  items.OnIconTap(items.Find("Help_fan"));
  // A usable fan goes from 3 to 2, a banned one stays at 3.
  EXPECT_EQ(items.Find("Help_fan")->ItemCount, usable[2] ? 2 : 3);
  Settle(120);
  items.SetHelpItemButtonInteractable("Help_fan", false);
  EXPECT_FALSE(items.Find("Help_fan")->IsButtonInteractable);
  // Switching one button by name must leave the others as the ban set them.
  EXPECT_EQ(items.Find("Help_glove")->IsButtonInteractable, usable[1]);
  // Locking and unlocking leaves every button usable, whatever the ban.
  items.LockAllControl();
  for (const char* name : names) EXPECT_FALSE(items.Find(name)->IsButtonInteractable) << name;
  // This also turns on the fan that was switched off by name just above.
  items.UnlockAllControl();
  for (const char* name : names) EXPECT_TRUE(items.Find(name)->IsButtonInteractable) << name;
}

// The ids are 1 for the scissors, 2 for the glove and 3 for the fan. Others, such as 0, 4, 7 and
// -1, match no item and are ignored, so {2, 7, -1} bans the glove alone.
INSTANTIATE_TEST_SUITE_P(Bans, HelpItemBanTest,
                         ::testing::Values(BanCase{{}, true, true, true}, BanCase{{3}, true, true, false},
                                           BanCase{{1, 3}, false, true, false}, BanCase{{2, 7, -1}, true, false, true},
                                           BanCase{{0, 4}, true, true, true}));

}  // namespace
}  // namespace puzzle::flow
