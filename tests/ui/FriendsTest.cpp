// The friends screen's tabs and cards, the profile framework and pages, the friendship table and the own
// profile on their real templates; the server calls are met in SocialEndToEndTest.
#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "engine/input/Input.h"
#include "engine/services/Clipboard.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/PlayerRecords.h"
#include "foundation/core/JsonWriter.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/FriendProfileDialog.h"
#include "ui/friends/FriendTemplates.h"
#include "ui/friends/MyProfileDialog.h"

namespace {

using namespace engine;
using foundation::DateTime;
using foundation::TimeSpan;
using ui::ProfileDialogUtil;

// Builds the player data as JSON text. The name goes in unescaped, so it must hold no quote or
// backslash. Month and day 0 stand for a birthday that was never set.
std::string PlayerText(const std::string& name, const std::string& publicId, int month = 0, int day = 0,
                       bool disclose = false) {
  return "{\"you\":\"" + name + "\",\"publicId\":\"" + publicId + "\",\"title\":\"Rookie\",\"puzzleLevel\":12," +
         "\"birthmonth\":" + std::to_string(month) + ",\"birthday\":" + std::to_string(day) +
         ",\"discloseBirthDate\":" + (disclose ? "true" : "false") +
         ",\"usePuzzlePuppet\":{\"count\":[0,3,5,5,1,0,0,0,0,0]},\"totalMobCount\":7,\"userIcon\":\"Icon_Fennik\"}";
}

// The public id is 100000 plus the user id, so id 1 gives "100001". Without player data of its
// own, the account gets a text made from the same name and id.
api::SupportAccount Account(std::int64_t id, const std::string& name, api::FriendStatus status,
                            std::string playerData = "") {
  api::SupportAccount a;
  a.set_user_id(id);
  a.set_public_id(std::to_string(100000 + id));
  a.set_player_name(name);
  a.set_player_data(playerData.empty() ? PlayerText(name, std::to_string(100000 + id)) : playerData);
  a.set_friend_status(status);
  // Noon keeps the date at 1 January in UTC and in any zone less than twelve hours away, so
  // "2025/01/01" can be expected below.
  a.mutable_update_time()->set_seconds(1735732800);  // 2025-01-01 12:00 UTC
  return a;
}

// The scene is a member and so is built before SetUp runs; the templates are registered with it
// already standing.
class FriendsTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::RegisterFriendTemplates(); }
  uitest::MenuScene s;
};

TEST_F(FriendsTest, LastLoginReadsInWholeUnitsAndNeverNegative) {
  struct Case {
    TimeSpan ago;
    const char* text;
  };
  const TimeSpan minute{TimeSpan::TicksPerMinute}, hour{TimeSpan::TicksPerHour}, day{TimeSpan::TicksPerDay};
  // The largest unit that fits is used and the rest is cut off: 59 minutes 59 seconds reads 59
  // minutes, and 1 day 23 hours reads 1 day. A login three hours ahead of the clock reads 0
  // minutes.
  for (const Case& c : {Case{TimeSpan{59 * minute.ticks + 59 * TimeSpan::TicksPerSecond}, "59 分前"},
                        Case{hour, "1 時間前"}, Case{TimeSpan{23 * hour.ticks}, "23 時間前"}, Case{day, "1 日前"},
                        Case{TimeSpan{day.ticks + 23 * hour.ticks}, "1 日前"}, Case{TimeSpan{-3 * hour.ticks}, "0 分前"}})
    EXPECT_EQ(ProfileDialogUtil::ConvLastLogin(s.now - c.ago), c.text) << c.ago.ToString();
}

TEST_F(FriendsTest, CardsStandTwoToARowAndAHeaderStartsANewRow) {
  auto* dialog = s.LoadDialog<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  ui::FriendListTab* tab = dialog->m_tabViews[ui::FriendListDialog::RequestView].Get();
  // P1 and P2 fill the first row, and P3 opens a second one with a place left free.
  for (int i = 1; i <= 3; ++i) tab->AddItem(Account(i, "P" + std::to_string(i), api::SEND_REQUEST));
  // P4 does not take the free place beside P3: the header closes that row, and the next card opens
  // a new one.
  tab->AddSpliter(1);
  tab->AddItem(Account(4, "P4", api::RECV_REQUEST));
  // row, card, card, row, card, header, row, card
  std::vector<std::string> kinds;
  // Items lists rows, headers and cards in the order they were added, while Count and Cards deal
  // with the cards alone: eight items here, four cards.
  for (auto& item : tab->Items())
    kinds.push_back(item->GetComponent<ui::FriendListEntry>() ? "card" : item->name() == "Header" ? "header" : "row");
  EXPECT_EQ(kinds, (std::vector<std::string>{"row", "card", "card", "row", "card", "header", "row", "card"}));
  EXPECT_EQ(tab->Count(), 4);
  EXPECT_EQ(tab->Cards()[0]->m_playerName->text(), "P1");
  EXPECT_EQ(tab->Cards()[0]->m_title->text(), "Rookie");
  tab->ClearItem();
  EXPECT_EQ(tab->Count(), 0);
  EXPECT_TRUE(tab->Items().empty());
}

TEST_F(FriendsTest, ATabsWaitGivesNegativeNumbersForItsButtonsAndIndicesForCards) {
  auto* dialog = s.LoadDialog<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  ui::FriendListTab* tab = dialog->m_tabViews[ui::FriendListDialog::SearchView].Get();
  // The dialog is not opened through its task; its objects are switched on by hand, so that the
  // tab's wait runs without the dialog's own loop.
  dialog->gameObject()->SetActive(true);
  tab->SetActive(true);
  for (int i = 1; i <= 5; ++i) tab->AddItem(Account(i, "P", api::NONE));
  s.Frames(1);
  struct Case {
    std::function<void()> press;
    int value;
  };
  // Button i answers -(i + 1), so the first gives -1 and the second -2, while card i answers i.
  // The two ranges cannot meet.
  for (const Case& c : {Case{[&] { tab->m_buttons[0]->Press(); }, -1}, Case{[&] { tab->m_buttons[1]->Press(); }, -2},
                        Case{[&] { tab->Cards()[4]->GetComponent<Button>()->Press(); }, 4},
                        Case{[&] { tab->Cards()[0]->GetComponent<Button>()->Press(); }, 0}}) {
    // One press ends a wait, so each case starts a new one with its own source, and starts it
    // before the press.
    CancellationTokenSource source;
    auto wait = tab->ButtonTask(source.Token());
    c.press();
    ASSERT_TRUE(s.Finish(wait));
    EXPECT_EQ(wait.GetResult(), c.value);
  }
  CancellationTokenSource cancelled;
  auto wait = tab->ButtonTask(cancelled.Token());
  cancelled.Cancel();
  ASSERT_TRUE(s.Finish(wait));
  // A cancelled wait also yields 0, the number of the first card, so a caller has to look at its
  // token before using the value as an index.
  EXPECT_EQ(wait.GetResult(), 0);
}

TEST_F(FriendsTest, TheIdFieldTakesDigitsOnlyFullWidthToo) {
  auto* dialog = s.LoadDialog<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  // The cast is unchecked: the tab at SearchView must really be a FriendSearchTab for its input
  // field to be reached.
  auto* search = static_cast<ui::FriendSearchTab*>(dialog->m_tabViews[ui::FriendListDialog::SearchView].Get());
  dialog->gameObject()->SetActive(true);
  search->SetActive(true);
  s.Frames(1);
  InputField* field = search->m_inputField.Get();
  // The field is activated first so that it receives the injected text.
  field->ActivateInputField();
  // The letters and the hyphen are dropped. The full-width ３ counts as a digit and stays as typed;
  // it is not turned into a plain 3.
  Input::InjectText("12ab３4-");
  s.Frames(1);
  EXPECT_EQ(field->text(), "12３4");
}

TEST_F(FriendsTest, AFriendsDetailPageShowsTheFriendshipDateAndHidesAnUndisclosedBirthday) {
  auto* profile = s.LoadDialog<ui::FriendProfileDialog>(ui::FriendProfileDialog::kTemplateName);
  auto* detail = static_cast<ui::ProfileDetailTab*>((*profile)[ui::ProfileDialog::TabCategory::DetailView]);
  struct Case {
    api::SupportAccount account;
    const char* birthday;
    const char* friendDate;
  };
  // The accounts share one update time, yet it is shown as a friendship date for FRIEND alone. A
  // disclosed birthday prints as given, an undisclosed one as ヒミツ, and a disclosed birthday of 0/0
  // falls back to 1月1日.
  const std::vector<Case> cases{
      {Account(1, "A", api::FRIEND, PlayerText("A", "1", 2, 29, true)), "2月29日", "2025/01/01"},
      {Account(2, "B", api::NONE, PlayerText("B", "2", 3, 4, false)), "ヒミツ", "----/--/--"},
      {Account(3, "C", api::RECV_REQUEST, PlayerText("C", "3", 0, 0, true)), "1月1日", "----/--/--"},
  };
  for (const auto& c : cases) {
    detail->SetValue(c.account);
    EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::BirthDay), c.birthday);
    EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::FriendDate), c.friendDate);
    // Two puppets tie at the top with a count of 5 in the shared player data, so this also fixes
    // how a tie is settled.
    EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::FavolitePuppet), "パートナー3");
    EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::MobCount), "7人");
  }
  // With nothing used at all the answer is 0 rather than a failure.
  EXPECT_EQ(ui::ProfileDetailTab::FavoritePuppet({0, 0, 0}), 0);
}

TEST_F(FriendsTest, DrawingTheOwnProfileLeavesAnUnsetBirthdayInTheRecord) {
  // This is a reference to the app's own record, so a write made while drawing would show up in
  // the checks below.
  auto& own = s.App().playerData();
  own.birthmonth = 0;
  own.birthday = 0;
  own.discloseBirthDate = false;
  auto* profile = s.LoadDialog<ui::MyProfileDialog>(ui::MyProfileDialog::kTemplateName);
  auto* detail = static_cast<ui::ProfileDetailTab*>((*profile)[ui::ProfileDialog::TabCategory::DetailView]);
  // The own profile is given by pointer. The 1月1日 it shows for an unset birthday is a value for
  // display and must not be written back through that pointer.
  detail->SetValue(&own);
  EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::BirthDay), "1月1日") << "the own birthday always shows";
  EXPECT_EQ(own.birthmonth, 0);
  EXPECT_EQ(own.birthday, 0);
  EXPECT_TRUE(detail->m_ctrlButtons[0]->GetComponent<Toggle>()->isOn()) << "hidden birthday: the toggle is on";
  EXPECT_EQ(detail->TextAt(ui::ProfileDetailTab::FriendDate), "----/--/--") << "left as the template has it";
}

TEST_F(FriendsTest, NoChangeForOwnOrBlockedAndARefusalNeedsItsConfirmation) {
  auto* profile = s.LoadDialog<ui::FriendProfileDialog>(ui::FriendProfileDialog::kTemplateName);
  int changes = 0;
  Subscription sub = profile->OnStatusChanged.Subscribe([&](const Unit&) { ++changes; });
  // For these two states the button is hidden, and calling ChangeStatus directly must end without
  // changing anything either.
  for (auto status : {api::OWN, api::BLOCKED}) {
    profile->SetAccountData(Account(9, "Z", status));
    EXPECT_FALSE(profile->m_ctrlButtons[0]->gameObject()->activeSelf());
    auto change = profile->ChangeStatus(0);
    ASSERT_TRUE(s.Finish(change));
  }
  profile->SetAccountData(Account(9, "Z", api::RECV_REQUEST));
  // A received request offers two choices: button 0 refuses it and button 1 accepts it.
  EXPECT_TRUE(profile->m_ctrlButtons[1]->gameObject()->activeSelf());
  EXPECT_EQ(profile->m_ctrlTexts[1]->text(), "承認する");
  // The confirmation is answered with 0, which leaves the request as it was.
  s.screens->answers["friend_confirm_reject"] = 0;
  auto refuse = profile->ChangeStatus(0);
  ASSERT_TRUE(s.Finish(refuse));
  // The list holds this one dialog with the player's name, so the earlier calls for OWN and
  // BLOCKED showed nothing.
  EXPECT_EQ(s.screens->shown, (std::vector<std::string>{"friend_confirm_reject:Z"}));
  EXPECT_EQ(profile->AccountData().friend_status(), api::RECV_REQUEST);
  EXPECT_EQ(changes, 0);
  // A friend's profile accepts just the account form of the record; a default-made one holds
  // another alternative and is refused with the variant's own error.
  EXPECT_THROW(profile->SetAccountData(ui::ProfileRecord{}), std::bad_variant_access);
}

TEST_F(FriendsTest, ProfileTabsSwitchOnTheirButtons) {
  auto* profile = s.LoadDialog<ui::FriendProfileDialog>(ui::FriendProfileDialog::kTemplateName);
  profile->SetAccountData(Account(5, "Mio", api::FRIEND));
  auto open = profile->OpenTask();
  s.Seconds(0.6);
  auto* basic = (*profile)[ui::ProfileDialog::TabCategory::BasicView];
  auto* detail = (*profile)[ui::ProfileDialog::TabCategory::DetailView];
  EXPECT_EQ(static_cast<ui::ProfileBasicTab*>(basic)->TextAt(ui::ProfileBasicTab::UserName), "Mio");
  // The button of the open tab is locked, which also tells the player where they are. Pressing the
  // other one moves the lock across together with the index and the view.
  EXPECT_FALSE(basic->TabButton()->interactable());
  detail->TabButton()->Press();
  s.Frames(2);
  EXPECT_EQ(profile->m_activeTabIndex, ui::ProfileDialog::TabCategory::DetailView);
  EXPECT_FALSE(detail->TabButton()->interactable());
  EXPECT_TRUE(basic->TabButton()->interactable());
  EXPECT_TRUE(detail->m_tabView->activeSelf());
  s.PressBack();
  ASSERT_TRUE(s.Finish(open));
}

TEST_F(FriendsTest, TheOwnProfileCopiesTheIdTogglesTheBirthdayAndWaitsForTheNameChange) {
  s.App().SetPublicId("123456789");
  s.App().SetDiscloseBirthDate(true);
  auto* profile = s.LoadDialog<ui::MyProfileDialog>(ui::MyProfileDialog::kTemplateName);
  // The profile gets a pointer to the live record, so a later change of name is there to be read
  // when the tab is refreshed.
  profile->SetAccountData(&s.App().playerData());
  auto open = profile->OpenTask();
  s.Seconds(0.6);
  auto* basic = static_cast<ui::MyProfileBasicTab*>((*profile)[ui::ProfileDialog::TabCategory::BasicView]);
  basic->m_ctrlButtons[ui::MyProfileBasicTab::CopyID]->GetComponent<Button>()->Press();
  s.Frames(3);
  // The press does two things: it puts the id on the clipboard and shows a message that says so.
  EXPECT_EQ(Clipboard::GetText(), "123456789");
  EXPECT_EQ(s.screens->shown.back(), "copy_user_id");

  basic->m_ctrlButtons[ui::MyProfileBasicTab::NameChange]->GetComponent<Button>()->Press();
  s.Frames(3);
  EXPECT_TRUE(basic->IsNameChangeRunning());
  // A new name in the record neither ends the wait nor counts as an answer; UserNameChanged does
  // that, and the tab then shows the new name.
  s.App().SetNickName("Hana");
  s.Frames(10);
  EXPECT_TRUE(basic->IsNameChangeRunning()) << "waits until the scripts call back";
  profile->UserNameChanged();
  s.Frames(2);
  EXPECT_FALSE(basic->IsNameChangeRunning());
  EXPECT_EQ(basic->TextAt(ui::ProfileBasicTab::UserName), "Hana");
  profile->UserNameChanged();  // a second call back does nothing

  auto* detail = (*profile)[ui::ProfileDialog::TabCategory::DetailView];
  detail->TabButton()->Press();
  s.Frames(2);
  // The toggle means "hide", the opposite of the stored flag: switching it on turns
  // DiscloseBirthDate from true to false and shows a notice.
  detail->m_ctrlButtons[0]->GetComponent<Toggle>()->SetIsOn(true);
  s.Frames(3);
  EXPECT_FALSE(s.App().DiscloseBirthDate());
  EXPECT_EQ(s.screens->shown.back(), "friend_undisclose_birthday");
  s.PressBack();
  ASSERT_TRUE(s.Finish(open));
}

// The name change once locked the profile: with nobody answering it, not even the close button worked.
TEST_F(FriendsTest, ANameChangeNobodyAnswersStillLetsThePlayerCloseTheProfile) {
  auto* profile = s.LoadDialog<ui::MyProfileDialog>(ui::MyProfileDialog::kTemplateName);
  profile->SetAccountData(&s.App().playerData());
  auto open = profile->OpenTask();
  s.Seconds(0.6);
  auto* basic = static_cast<ui::MyProfileBasicTab*>((*profile)[ui::ProfileDialog::TabCategory::BasicView]);
  basic->m_ctrlButtons[ui::MyProfileBasicTab::NameChange]->GetComponent<Button>()->Press();
  // A second passes with no call to UserNameChanged, so the name change is still waiting when the
  // close button is pressed.
  s.Seconds(1);
  ASSERT_TRUE(basic->IsNameChangeRunning());
  // Closing releases the object, which leaves the plain pointer dangling. The handle turns false
  // instead and can be asked afterwards.
  Handle<ui::MyProfileDialog> held = profile;
  profile->m_closeButton->Press();
  ASSERT_TRUE(s.Finish(open));
  EXPECT_FALSE(held) << "closed and released";
}

TEST_F(FriendsTest, ANameChangeStillWaitingWhenTheProfileGoesLeavesNothingBehind) {
  auto* profile = s.LoadDialog<ui::MyProfileDialog>(ui::MyProfileDialog::kTemplateName);
  profile->SetAccountData(&s.App().playerData());
  auto* basic = static_cast<ui::MyProfileBasicTab*>((*profile)[ui::ProfileDialog::TabCategory::BasicView]);
  // The wait is started directly on a profile that was never opened, so nothing but the
  // destruction below can end it.
  auto change = basic->nameChangeTask();
  s.Frames(2);
  Destroy(profile->gameObject());
  s.Frames(2);
  // The task must come to an end with its object; otherwise it would go on waiting for a call that
  // nobody can make any more.
  EXPECT_TRUE(change.IsCompleted());
}

TEST_F(FriendsTest, ACardDestroyedBeforeItsIconsCameTakesNothing) {
  auto* dialog = s.LoadDialog<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName);
  ui::FriendListTab* tab = dialog->m_tabViews[0].Get();
  tab->AddItem(Account(1, "P", api::FRIEND));
  // The handle is taken while the card exists, since the card cannot be asked once the tab is
  // cleared.
  Handle<Image> icon = tab->Cards()[0]->m_userIcon;
  // No frame has passed since the card was added, so it goes before a pending icon can reach it.
  tab->ClearItem();
  // These frames give a late icon its chance to arrive; it must find no target and do no harm.
  s.Frames(5);
  EXPECT_FALSE(icon);
}

}  // namespace
