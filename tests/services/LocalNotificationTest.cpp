// Local notifications at a fixed clock in a fixed time zone (nine hours east of UTC), over the engine's
// schedule stand-in; the engine's clock is stepped by hand for the throttle and the hourly refresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "../foundation/AppStateFixture.h"
#include "engine/services/LocalNotifications.h"
#include "services/notifications/LocalNotification.h"
#include "services/notifications/NotificationSwitch.h"

namespace servicestest {
namespace {

using foundation::DateTime;
using foundation::DateTimeKind;
using foundation::TimeSpan;
using services::LocalNotification;

// The zone is set for the whole process, so the fixture has to put back what it found. Expected
// times are written as local readings.
class LocalNotificationTest : public test::AppStateTest {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // The value is copied into a string, since the pointer from getenv may no longer be valid once
    // setenv has run.
    m_savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    AppStateTest::SetUp();
    device = std::make_shared<engine::FileLocalNotifications>(m_dirPath / "notifications.json");
    // The device stands ready as a service before the component is created, so the component's
    // first frame already finds it.
    eng().SetService<engine::ILocalNotifications>(device);
    notifications = engine::GameObject::Create("Notifications")->AddComponent<LocalNotification>();
    eng().Step(0.1);
  }
  void TearDown() override {
    // The app state is torn down while the test's zone still holds and the folder still exists. A
    // zone that was not set before is removed again, not left as an empty text.
    AppStateTest::TearDown();
    std::filesystem::remove_all(m_dirPath);
    if (m_savedTz) ::setenv("TZ", m_savedTz->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
  // A local reading in the test's zone.
  static DateTime Local(int y, int mo, int d, int h, int mi = 0) {
    return DateTime::FromCivil(y, mo, d, h, mi, 0, DateTimeKind::Local);
  }
  // The clock is set in UTC, so the local reading is converted first: 8 o'clock on 10 March
  // becomes 23:00 on 9 March.
  void SetLocalNow(int y, int mo, int d, int h, int mi = 0) { SetNow(Local(y, mo, d, h, mi).ToUniversalTime()); }
  std::vector<std::string> FireTimes() const {
    std::vector<std::string> out;
    for (const auto& s : device->Pending()) out.push_back(s.request.fireTime);
    return out;
  }
  void Step(double seconds) {
    // Time passes in frames of 0.1 s. Adding 0.5 before the cut rounds to the nearest frame, so a
    // product just under 24 still gives 24 frames and not 23.
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) eng().Step(0.1);
  }

  std::filesystem::path m_dirPath = std::filesystem::temp_directory_path() / ("mt-notify-" + std::to_string(::getpid()));
  std::optional<std::string> m_savedTz;
  std::shared_ptr<engine::FileLocalNotifications> device;
  LocalNotification* notifications = nullptr;
};

TEST_F(LocalNotificationTest, ALongTimeNoSeeReminderFiresAtSevenInTheEveningSoManyDaysOn) {
  ASSERT_TRUE(notifications->EnableNotifications());
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(72), "Come back", "We miss you", "icon_big");
  // The reminder counts whole days and then takes 19:00. Three days from 10 March is 13 March,
  // whether it is set up at 8 in the morning or at 23, when 72 hours exactly would end at 23:00.
  for (int hour : {8, 23}) {
    SetLocalNow(2025, 3, 10, hour);
    notifications->RefleshMessages();
    EXPECT_EQ(FireTimes(), std::vector<std::string>{"2025-03-13T19:00:00"}) << "set up at " << hour;
  }
  // Refreshing twice still leaves one entry, because a refresh replaces what was registered
  // before.
  ASSERT_EQ(device->Pending().size(), 1u);
  const auto& request = device->Pending()[0].request;
  EXPECT_EQ(request.channelId, "game_local");
  EXPECT_EQ(request.smallIcon, "icon_0");
  EXPECT_EQ(request.largeIcon, "icon_big");
  EXPECT_EQ(request.title, "Come back");
  EXPECT_TRUE(request.autoCancel);
  ASSERT_EQ(device->Channels().size(), 1u);
  EXPECT_EQ(device->Channels()[0].name, "Local");
  EXPECT_EQ(device->Channels()[0].description, "Channel Description");
  // The same span again keeps only the second message.
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(72), "Again", "Still missing you", "");
  notifications->RefleshMessages();
  ASSERT_EQ(device->Pending().size(), 1u);
  // The span works as the key of the reminder, so setting it up again replaces the text.
  EXPECT_EQ(device->Pending()[0].request.title, "Again");
  EXPECT_NE(device->ScheduleText().find("\"fireTime\": \"2025-03-13T19:00:00\""), std::string::npos);
}

TEST_F(LocalNotificationTest, ADatedReminderMovesToItsNextYearlyOccurrence) {
  struct Case {
    int nowYear, nowMonth, nowDay;
    DateTime fireTime;
    const char* expected;
  } cases[] = {
      {2025, 1, 15, Local(2024, 2, 29, 10), "2025-03-01T10:00:00"},  // leap day in a common year: 1 March
      {2025, 6, 1, Local(2024, 2, 29, 10), "2026-03-01T10:00:00"},   // this year's has passed
      {2028, 1, 15, Local(2024, 2, 29, 10), "2028-02-29T10:00:00"},  // a leap year keeps the day
      {2025, 6, 1, Local(2025, 12, 24, 18), "2025-12-24T18:00:00"},  // not passed: unchanged
      {2025, 6, 1, DateTime::FromCivil(2020, 7, 1, 0, 0, 0, DateTimeKind::Utc), "2025-07-01T09:00:00"},
  };
  ASSERT_TRUE(notifications->EnableNotifications());
  for (const auto& c : cases) {
    SetLocalNow(c.nowYear, c.nowMonth, c.nowDay, 12);
    // Every row uses the same name, so each reminder takes the place of the last and exactly one
    // is pending.
    notifications->SetupScheduledNotification("birthday", c.fireTime, "Happy", "day", "");
    notifications->RefleshMessages();
    EXPECT_EQ(FireTimes(), std::vector<std::string>{c.expected}) << c.expected;
  }
  // Only the year is exchanged and the time of day stays. 2023 has no 29 February, so the day
  // rolls over to 1 March.
  EXPECT_EQ(LocalNotification::GetYearDateTime(2023, Local(2024, 2, 29, 7, 30)).ToString(), "2023-03-01T07:30:00");
}

TEST_F(LocalNotificationTest, FiveChangesWithinTwoSecondsGiveOneRefreshThreeSecondsAfterTheLast) {
  ASSERT_TRUE(notifications->EnableNotifications());
  const int before = notifications->RefreshCount();  // the hourly refresh's first run
  for (int i = 0; i < 5; ++i) {
    // Each change starts the three-second wait again. The last one comes 2.0 s after the first,
    // and the loop then lets another 0.5 s pass.
    notifications->SetupScheduledNotification("n" + std::to_string(i), Local(2030, 1, 1, 9), "t", "m", "");
    Step(0.5);
  }
  // The last change came 0.5 s ago.
  Step(2.4);
  // 2.9 s after the last change the refresh is still waiting; the next step takes it to 3.1 s,
  // past the limit.
  EXPECT_EQ(notifications->RefreshCount(), before);
  Step(0.2);
  EXPECT_EQ(notifications->RefreshCount(), before + 1);
  // The one refresh carries all five changes, so none was lost by waiting.
  EXPECT_EQ(device->Pending().size(), 5u);
  Step(10);
  // Without a further change the wait doesn't start again, so ten quiet seconds add nothing.
  EXPECT_EQ(notifications->RefreshCount(), before + 1);
  // The hourly refresh, in real time of the loop.
  Step(3600);
  EXPECT_EQ(notifications->RefreshCount(), before + 2);
}

// Switched off, nothing is registered, whatever asks for a refresh; twice on or off changes nothing.
TEST_F(LocalNotificationTest, SwitchedOffNothingIsRegistered) {
  // The reminder is remembered although the switch is off. That is why it appears as soon as
  // notifications are turned on below.
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(24), "a", "b", "");
  Step(3.5);
  EXPECT_TRUE(FireTimes().empty()) << "the refresh after a change";
  // Coming back from a pause and asking directly are two more ways to a refresh, and both must
  // respect the switch.
  notifications->OnApplicationPause(false);
  notifications->RefleshMessages();
  EXPECT_TRUE(FireTimes().empty());
  EXPECT_TRUE(notifications->SetEnableNotifications(true));
  // The result tells whether anything changed: true for the first call, false when the
  // notifications were already on.
  EXPECT_FALSE(notifications->EnableNotifications());
  // Turning on registers the remembered reminder at once, without the three-second wait.
  EXPECT_EQ(FireTimes().size(), 1u);
  EXPECT_TRUE(notifications->SetEnableNotifications(false));
  EXPECT_FALSE(notifications->DisableNotifications());
  EXPECT_TRUE(FireTimes().empty()) << "disabling cancels every notification";
  // A reminder set up after switching off must not bring the notifications back when its wait
  // ends.
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(48), "c", "d", "");
  Step(3.5);
  EXPECT_TRUE(FireTimes().empty());
}

// The settings' switch reaches the local notifications.
TEST_F(LocalNotificationTest, TheSettingsSwitchTurnsTheRemindersOnAndOff) {
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(24), "a", "b", "");
  // The switch is given no reference to the component, so it has to find the notifications itself.
  services::NotificationSwitch settingsSwitch;
  settingsSwitch.SetEnableNotifications(true);
  EXPECT_EQ(FireTimes().size(), 1u);
  settingsSwitch.SetEnableNotifications(false);
  EXPECT_TRUE(FireTimes().empty());
}

// The start-up enables once the scripts' first setup has settled, when the player's switch is on.
TEST_F(LocalNotificationTest, TheStartUpEnablesAfterTheFirstSettledSetupWhenTheSwitchIsOn) {
  App();
  eng().Step(0.1);
  EXPECT_TRUE(App().IsNotificationsEnable());
  // The player's switch being on is not enough by itself: nothing is enabled until a setup has
  // settled.
  EXPECT_FALSE(notifications->IsEnabled());
  notifications->SetupLongTimeNoSeeNotification(TimeSpan::FromHours(24), "a", "b", "");
  // Half a second more than the three-second wait after a change.
  Step(3.5);
  EXPECT_TRUE(notifications->IsEnabled());
  EXPECT_EQ(FireTimes().size(), 1u);
}

TEST_F(LocalNotificationTest, TheScriptsSetRemindersUpThroughTheTarget) {
  auto it = scripts->targets.find("LocalNotification");
  ASSERT_NE(it, scripts->targets.end());
  using foundation::JsonNode;
  using foundation::JsonValue;
  SetLocalNow(2025, 3, 10, 8);
  // Scripts go by method names and JSON values, so the names here have to match the registered
  // ones exactly, unusual spelling included.
  it->second->Invoke("SetEnableNotifications", {JsonNode(JsonValue(true))});
  // The span "2.00:00:00" is two days, so from 10 March the reminder falls on 12 March at 19:00.
  // The icon is left out, so it must be optional for scripts.
  it->second->Invoke("SetupLongTimeNoSeeNotification", {JsonNode(JsonValue("2.00:00:00")), JsonNode(JsonValue("t")),
                                                        JsonNode(JsonValue("m"))});
  it->second->Invoke("SetupScheduledNotification", {JsonNode(JsonValue("xmas")), JsonNode(JsonValue("2025-12-24T18:00:00")),
                                                    JsonNode(JsonValue("t")), JsonNode(JsonValue("m"))});
  // Asking for the refresh directly saves waiting for the one that follows a change.
  it->second->Invoke("RefleshMessages", {});
  EXPECT_EQ(FireTimes(), (std::vector<std::string>{"2025-03-12T19:00:00", "2025-12-24T18:00:00"}));
  // A text that is no date must be reported to the script, not turned into some default day.
  EXPECT_THROW(it->second->Invoke("SetupScheduledNotification", {JsonNode(JsonValue("x")), JsonNode(JsonValue("soon")),
                                                                 JsonNode(JsonValue("t")), JsonNode(JsonValue("m"))}),
               std::exception);
}

}  // namespace
}  // namespace servicestest
