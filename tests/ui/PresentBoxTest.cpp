// The present box, its tabs and rows, the reward dialog and the login bonus dialog on their real
// templates, over the real master tables of the content; the server exchange is the inventory's
// save-data send, answered by a stand-in (the real server is met in SocialEndToEndTest).
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/presents/LoginBonusDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/PresentBoxTab.h"
#include "ui/presents/PresentTemplates.h"
#include "ui/presents/RewardDialog.h"

namespace {

using namespace engine;
using ui::PresentBox;
using Entry = PresentBox::Entry;

// limitDays counts from the fixed creation time, so 2 gives 1577934240 + 172800. With the small
// day counts used here each limit lies before the scene's 2025 clock; what the receiving order
// depends on is how the limits compare with each other.
Entry MakeEntry(int id, const std::string& item, int num, int limitDays, std::string description = "") {
  api::PresentData data;
  data.set_present_id(id);
  data.set_title("Present " + std::to_string(id));
  data.set_description(std::move(description));
  data.mutable_itemdata()->set_type(api::ItemData::ITEM);
  data.mutable_itemdata()->set_master_id(item);
  data.mutable_itemdata()->set_num(num);
  data.mutable_create_time()->set_seconds(1577934240);  // 2020-01-02 03:04 UTC
  data.mutable_expire_time()->set_seconds(1577934240 + limitDays * 86400);
  return Entry(data);
}

// Keeps the order of the entries, so comparing the ids checks the sorting as well as the
// selection.
std::vector<int> Ids(const std::vector<Entry>& entries) {
  std::vector<int> ids;
  for (const auto& e : entries) ids.push_back(e.m_id);
  return ids;
}

// Each test gets a fresh MenuScene, built as a member before SetUp registers the present templates
// that LoadDialog needs.
class PresentBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::RegisterPresentTemplates(); }

  // Puts the entries straight into the box in place of a fetch from the server. The list view is
  // not started here: a test calls ListViewTask itself and keeps the task to see how it ends.
  PresentBox* OpenBox(std::vector<Entry> entries) {
    PresentBox* box = s.LoadDialog<PresentBox>(PresentBox::kTemplateName);
    box->InOut()->onIn();
    box->m_presentEntries = std::move(entries);
    s.Seconds(0.6);  // past the shield's first-input delay
    return box;
  }
  std::string Text(const Handle<engine::Text>& t) { return t ? t->text() : "<none>"; }

  uitest::MenuScene s;
};

// In the first case 5 - 3 = 2 hearts fit. Sorted by limit the entries are 2, 4, 3, 1 (2, 3, 5 and
// 9 days); the two earliest stay behind as the excess and 3 and 1 are received. At the limit no
// heart fits, yet the coin still comes. In the last case the limits 7, 3, 3 give the order 2, 3,
// 1, where the tie keeps the order of the input.
TEST_F(PresentBoxTest, HeartGiftsOverTheLimitStayWithTheEarliestLimits) {
  struct Case {
    const char* name;
    int held;
    std::vector<Entry> entries;
    std::vector<int> received;
    int excess;
  };
  const std::vector<Case> cases{
      {"4 offered, 3 held, limit 5", 3,
       {MakeEntry(1, "Heart_Plus1", 1, 9), MakeEntry(2, "Heart_Plus1", 1, 2), MakeEntry(3, "Heart_Plus1", 1, 5),
        MakeEntry(4, "Heart_Plus1", 1, 3)},
       {3, 1}, 2},
      {"at the limit, other items still come", 5,
       {MakeEntry(1, "Heart_Plus1", 1, 1), MakeEntry(2, "Coin", 10, 4), MakeEntry(3, "Heart_Plus1", 1, 2)}, {2}, 2},
      {"room for all, ordered by limit", 0,
       {MakeEntry(1, "Coin", 1, 7), MakeEntry(2, "Heart_Plus1", 1, 3), MakeEntry(3, "boost_WBomb", 1, 3)}, {2, 3, 1},
       0},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a call that never writes the excess fails even where 0
    // is right.
    int excess = -1;
    auto kept = PresentBox::ReceivableEntries(c.entries, c.held, 5, excess);
    EXPECT_EQ(Ids(kept), c.received) << c.name;
    EXPECT_EQ(excess, c.excess) << c.name;
  }
}

// Room for 5 - 3 = 2 hearts: 13 and 14, with the later limits, are sent and received, while 11 and
// 12 stay and cause the "box_over" message.
TEST_F(PresentBoxTest, ReceiveAllOfFourHeartsWithThreeHeldGivesTwoAndShowsBoxOver) {
  s.App().SetHeartCount(3);
  PresentBox* box = OpenBox({MakeEntry(11, "Heart_Plus1", 1, 1), MakeEntry(12, "Heart_Plus1", 1, 2),
                             MakeEntry(13, "Heart_Plus1", 1, 3), MakeEntry(14, "Heart_Plus1", 1, 4)});
  // The task spans the whole visit to the list view. It waits for presses while frames run, and
  // ends only after the result has been accepted.
  auto cycle = box->ListViewTask();
  s.Frames(2);
  EXPECT_EQ(box->m_activeTabIndex, 1) << "only hearts: the heart tab comes first";
  EXPECT_EQ(box->m_heartTab->Rows().size(), 4u);
  EXPECT_TRUE(box->m_receiveAllButton->interactable());
  box->m_receiveAllButton->Press();
  s.Frames(5);
  ASSERT_EQ(s.network->sends.size(), 1u);
  EXPECT_EQ(std::get<std::vector<int>>(s.network->sends[0].at("PresentBox")), (std::vector<int>{13, 14}));
  EXPECT_EQ(s.App().HeartCount(), 5);
  EXPECT_EQ(s.screens->shown, (std::vector<std::string>{"box_over"}));
  EXPECT_TRUE(box->m_resultView->activeSelf());
  EXPECT_EQ(Text(box->m_resultText), "ハート × 2");
  box->m_resultAcceptButton->Press();
  ASSERT_TRUE(s.Finish(cycle));
  EXPECT_FALSE(cycle.GetResult()) << "a receive-all closes the box";
  EXPECT_TRUE(box->m_entryIsDirty);
}

TEST_F(PresentBoxTest, ARowOpensTheDetailAndReceivesThatPresentIntoTheInventory) {
  PresentBox* box = OpenBox({MakeEntry(21, "boost_WBomb", 2, 3, R"({"PlayerData":{"you":"Mio"}})"),
                             MakeEntry(22, "Heart_Plus1", 1, 3)});
  auto cycle = box->ListViewTask();
  s.Frames(2);
  EXPECT_EQ(box->m_activeTabIndex, 0) << "both kinds: the item tab comes first";
  ASSERT_EQ(box->m_itemTab->Rows().size(), 1u);
  // Tests for a prefix only: rfind from position 0 can match nowhere but at the start. The date
  // that follows is left unchecked.
  EXPECT_EQ(box->m_itemTab->Rows()[0]->m_timelimitText->text().rfind("受取期限 ", 0), 0u);
  box->m_itemTab->Rows()[0]->Button()->Press();
  s.Frames(3);
  EXPECT_TRUE(box->m_detailView->activeSelf());
  EXPECT_FALSE(box->m_listView->activeSelf());
  EXPECT_EQ(Text(box->m_detailItemText), "ボム2個 × 2");
  EXPECT_EQ(Text(box->m_detailDescriptionText), "") << "a record in the description is not shown";
  box->m_receiveButton->Press();
  s.Frames(5);
  EXPECT_EQ(Text(box->m_resultText), "ボム2個 × 2");
  EXPECT_EQ(foundation::Inventory::Get("boost_WBomb"), 2);
  // The third word is the source given to analytics, here the present box; the reward dialog below
  // reports "Reward" instead.
  EXPECT_EQ(s.analytics->acquired, (std::vector<std::string>{"boost_WBomb 2 PresentBox"}));
  ASSERT_EQ(s.network->sends.size(), 1u);
  // The upload holds values of different types, a string for an item and a list of ints for the
  // present ids, so std::get has to name the right one or it throws.
  EXPECT_EQ(std::get<std::string>(s.network->sends[0].at("ServerData.Item.boost_WBomb")), "2");
  box->m_resultAcceptButton->Press();
  ASSERT_TRUE(s.Finish(cycle));
  EXPECT_TRUE(cycle.GetResult()) << "after a detail the list view comes back";
}

// Calls ReceiveTask directly, with no list view around it. After the refusal the task ends without
// waiting for a press, since no result is shown. The entries are marked dirty even so, just as
// after a successful receive.
TEST_F(PresentBoxTest, ARefusedSendShowsNoResultAndAddsNothing) {
  s.network->answer = false;
  PresentBox* box = OpenBox({MakeEntry(31, "Coin", 10, 3), MakeEntry(32, "boost_WBomb", 1, 3)});
  auto receive = box->ReceiveTask(box->m_presentEntries);
  ASSERT_TRUE(s.Finish(receive));
  EXPECT_EQ(foundation::Inventory::Get("Coin"), 0);
  EXPECT_FALSE(box->m_resultView->activeSelf());
  EXPECT_TRUE(s.screens->shown.empty());
  EXPECT_TRUE(box->m_entryIsDirty);
}

TEST_F(PresentBoxTest, AnEmptyBoxShowsBothEmptyViewsAndCannotReceive) {
  PresentBox* box = OpenBox({});
  auto cycle = box->ListViewTask();
  s.Frames(2);
  EXPECT_EQ(box->m_activeTabIndex, 0);
  EXPECT_FALSE(box->m_receiveAllButton->interactable());
  // The heart tab is checked too, although the item tab is the active one: both are built at once
  // and not when first selected.
  for (ui::PresentBoxTab* tab : {box->m_itemTab.Get(), box->m_heartTab.Get()}) {
    EXPECT_TRUE(tab->m_emptyView->activeSelf());
    EXPECT_FALSE(tab->m_newBadge->activeSelf());
  }
  s.Seconds(0.6);
  s.PressBack();
  ASSERT_TRUE(s.Finish(cycle));
  EXPECT_FALSE(cycle.GetResult());
}

// Amounts are summed per category and shown under the category's name: coins 10 + 5 = 15, and two
// different boosters 1 + 2 = 3. An empty list gives an empty text.
TEST_F(PresentBoxTest, ResultTextGroupsByCategory) {
  EXPECT_EQ(PresentBox::ResultText({MakeEntry(1, "Coin", 10, 1), MakeEntry(2, "boost_WBomb", 1, 1),
                                    MakeEntry(3, "Coin", 5, 1), MakeEntry(4, "boost_MoveUp3", 2, 1)}),
            "コイン × 15\nブースター × 3");
  EXPECT_EQ(PresentBox::ResultText({}), "");
}

TEST_F(PresentBoxTest, RebuildingATabBeforeItsIconsLoadedLeavesOneRowPerEntry) {
  PresentBox* box = OpenBox({});
  ui::PresentBoxTab* tab = box->m_itemTab.Get();
  CancellationTokenSource source;
  auto first = tab->ItemButtonTasks({MakeEntry(1, "Coin", 1, 1), MakeEntry(2, "Coin", 1, 1)}, source.Token());
  // No frame runs between the two calls, so the icons of the first are still loading when the tab
  // is rebuilt. Rows of the first call turning up late would make the count 3 instead of 1.
  auto second = tab->ItemButtonTasks({MakeEntry(3, "boost_WBomb", 1, 1)}, source.Token());
  s.Frames(5);
  // Ends the button tasks that still wait for a press, before the scene is torn down.
  source.Cancel();
  s.Frames(1);
  ASSERT_EQ(tab->Rows().size(), 1u);
  EXPECT_EQ(tab->Rows()[0]->m_id, 3);
  EXPECT_EQ(second.size(), 1u);
}

// The coin slot shows the first coin line, 3000, and the list holds only the booster. The second
// coin line appears in neither place but is still granted, so the inventory ends at 3000 + 5 =
// 3005. Analytics gets one entry per line, with coins named "FreeCoin".
TEST_F(PresentBoxTest, RewardDialogShowsCoinsInTheirSlotAndGrantsEveryLineOnClose) {
  auto* dialog = s.LoadDialog<ui::RewardDialog>("BirthdayDialog");
  auto open = dialog->OpenItems("TEST-TITLE", {{"Coin", 3000}, {"boost_RainbowAndBigBomb", 1}, {"Coin", 5}});
  s.Seconds(0.6);
  ASSERT_TRUE(dialog->m_CoinItem);
  EXPECT_EQ(dialog->m_CoinItem->m_numberText->text(), "3000");
  EXPECT_EQ(dialog->m_text->text(), "TEST-TITLE");
  std::vector<std::string> rows;
  for (auto* child : dialog->m_list->children()) rows.push_back(child->gameObject()->GetComponent<ui::RewardDialogItem>()->m_numberText->text());
  EXPECT_EQ(rows, (std::vector<std::string>{"1"}));
  // Leaving by the back key grants the rewards as well, so they do not depend on the submit
  // button.
  s.PressBack();
  ASSERT_TRUE(s.Finish(open));
  EXPECT_EQ(foundation::Inventory::Get("Coin"), 3005);
  EXPECT_EQ(foundation::Inventory::Get("boost_RainbowAndBigBomb"), 1);
  EXPECT_EQ(s.analytics->acquired,
            (std::vector<std::string>{"FreeCoin 3000 Reward", "boost_RainbowAndBigBomb 1 Reward", "FreeCoin 5 Reward"}));
}

// With no reward lines the dialog still opens and closes. This test leaves by the submit button,
// which plays "maru", and the coin count stays at 0.
TEST_F(PresentBoxTest, RewardDialogWithoutAddingOnlyShows) {
  auto* dialog = s.LoadDialog<ui::RewardDialog>("RewardDialog");
  auto open = dialog->OpenItems("", {});
  s.Seconds(0.6);
  dialog->m_submitButton->Press();
  ASSERT_TRUE(s.Finish(open));
  EXPECT_EQ(s.sound->played.back(), "maru");
  EXPECT_EQ(foundation::Inventory::Get("Coin"), 0);
}

// Days count from 1. With today at 3, days 1 and 2 play "Sumi", day 3 plays "In" and day 4 plays
// nothing. At 0 no day has been reached, and 9 lies beyond the four days, so all of them count as
// past.
TEST_F(PresentBoxTest, LoginBonusMarksTheDaysBeforeTodayAndToday) {
  struct Case {
    int today;
    std::vector<std::string> states;
  };
  for (const Case& c : {Case{3, {"Sumi", "Sumi", "In", ""}}, Case{0, {"", "", "", ""}}, Case{9, {"Sumi", "Sumi", "Sumi", "Sumi"}}}) {
    auto* dialog = s.LoadDialog<ui::LoginBonusDialog>(ui::LoginBonusDialog::kTemplateName);
    auto open = dialog->Open("spring", c.today);
    s.Seconds(0.6);
    std::vector<std::string> labels, states;
    for (auto* cell : dialog->Cells()) {
      labels.push_back(cell->m_dateText->text());
      states.push_back(cell->PlayedState());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1日目", "2日目", "3日目", "4日目"}));
    EXPECT_EQ(states, c.states) << "today " << c.today;
    EXPECT_EQ(dialog->m_titleText->text(), "春のログインボーナス");
    EXPECT_EQ(dialog->Cells()[0]->m_rewardItem->m_numberText->text(), "5");
    dialog->m_submitButton->Press();
    ASSERT_TRUE(s.Finish(open));
    s.Frames(2);
  }
}

// A category missing from the table gives no cells and the general title in place of a category's
// own. The dialog must still open and close, or a login with an unknown campaign would get stuck
// on it.
TEST_F(PresentBoxTest, AnUnknownLoginBonusCategoryOpensEmpty) {
  auto* dialog = s.LoadDialog<ui::LoginBonusDialog>(ui::LoginBonusDialog::kTemplateName);
  auto open = dialog->Open("event20190606", 3);
  s.Seconds(0.6);
  EXPECT_TRUE(dialog->Cells().empty());
  EXPECT_EQ(dialog->m_titleText->text(), "ログインボーナス");
  s.PressBack();
  ASSERT_TRUE(s.Finish(open));
}

}  // namespace
