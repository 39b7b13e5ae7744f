/*
 * Drives a date and time picker much as a user would: its number entries are changed, a frame is
 * stepped, and the entries, text and submitted value are read back. The fixture wires six entries
 * and the UTC switch by hand and starts with UTC on. Corrections that the picker makes itself,
 * such as shortening the day, are checked after a frame, so a new test of them should step the
 * engine before looking.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "foundation/presentation/DateTimePicker.h"
#include "foundation/presentation/ToggleSwitch.h"
#include "TestSupport.h"

namespace {

using foundation::DateTime;
using foundation::DateTimeKind;
using foundation::DateTimePicker;
using foundation::DateTimePickerEntry;
using Kind = DateTimePicker::ItemKind;

class DateTimePickerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    auto* go = engine::GameObject::Create("Picker");
    m_picker = go->AddComponent<DateTimePicker>();
    // Minimum and maximum by entry index, year first and seconds last. The day starts with 31 and
    // is narrowed later by the month and year shown.
    const int ranges[6][2] = {{2000, 2100}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
    for (int i = 0; i < 6; ++i) {
      auto* e = engine::GameObject::Create("Entry", go->transform())->AddComponent<DateTimePickerEntry>();
      e->SetValueMax(ranges[i][1]);
      e->SetValueMin(ranges[i][0]);
      m_picker->m_entries[i] = e;
    }
    m_switch = engine::GameObject::Create("Utc", go->transform())->AddComponent<foundation::ToggleSwitch>();
    m_switch->setValue(true);
    m_picker->m_utcSwitch = m_switch;
    eng().Step(1.0 / 60);
  }
  DateTimePickerEntry* E(Kind k) { return m_picker->Entry(k); }
  void Show(int y, int mo, int d) {
    m_picker->SetValue(DateTime::FromCivil(y, mo, d, 12, 0, 0, DateTimeKind::Utc));
    eng().Step(1.0 / 60);
  }

  DateTimePicker* m_picker = nullptr;
  foundation::ToggleSwitch* m_switch = nullptr;
};

TEST_F(DateTimePickerTest, StartsShowingNowWithoutAValue) {
  EXPECT_FALSE(m_picker->Value().has_value());
  // The test clock stands at the start of 2025; the entries show it although no value is set yet.
  EXPECT_EQ(E(Kind::Year)->Value(), 2025);
  EXPECT_EQ(E(Kind::Month)->Value(), 1);
  EXPECT_EQ(m_picker->ValueText(), "  DateTime  2025 /01/01 00:00:00");
  EXPECT_EQ(E(Kind::Year)->LabelText(), "2025");
  EXPECT_EQ(E(Kind::Hour)->LabelText(), "00");
}

TEST_F(DateTimePickerTest, DayFollowsMonthAndYear) {
  struct Case {
    const char* name;
    int year, month, day;  // shown first
    Kind changed;
    int newValue;
    int expectedDay;
  };
  const Case cases[] = {
      {"February of a common year", 2023, 1, 31, Kind::Month, 2, 28},
      {"February of a leap year", 2024, 1, 31, Kind::Month, 2, 29},
      {"29 February into a common year", 2024, 2, 29, Kind::Year, 2023, 28},
      {"29 February into another leap year", 2024, 2, 29, Kind::Year, 2028, 29},
      {"a longer month keeps the day", 2023, 2, 28, Kind::Month, 3, 28},
  };
  // First row: 31 January 2023 is shown and the month becomes 2, so the day's maximum drops to 28
  // and pulls 31 down with it. A wider maximum does not raise the day: 28 February stays 28 in
  // March.
  for (const auto& c : cases) {
    Show(c.year, c.month, c.day);
    E(c.changed)->SetValue(c.newValue);
    eng().Step(1.0 / 60);
    EXPECT_EQ(E(Kind::Day)->Value(), c.expectedDay) << c.name;
  }
  // After 28 February 2023 the maximum is back at 31 for March.
  EXPECT_EQ(E(Kind::Day)->ValueMax(), 31);
}

TEST_F(DateTimePickerTest, SubmitInLocalTimeKeepsTheLocalTime) {
  const char* oldTz = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string saved = oldTz ? oldTz : "";
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  m_switch->setValue(false);
  m_picker->SetValue(DateTime::FromCivil(2024, 2, 29, 15, 30, 0, DateTimeKind::Utc));
  // JST-9 is nine hours ahead of UTC, so 15:30 on 29 February is shown as 00:30 on 1 March.
  EXPECT_EQ(E(Kind::Month)->Value(), 3);
  EXPECT_EQ(E(Kind::Day)->Value(), 1);
  EXPECT_EQ(E(Kind::Hour)->Value(), 0);
  m_picker->OnSubmit();
  ASSERT_TRUE(m_picker->Value().has_value());
  EXPECT_EQ(m_picker->Value()->kind, DateTimeKind::Local);
  EXPECT_EQ(m_picker->Value()->ToUniversalTime(), DateTime::FromCivil(2024, 2, 29, 15, 30, 0, DateTimeKind::Utc));
  EXPECT_EQ(m_picker->ValueText(), "  DateTime  2024 /03/01 00:30:00");
  // The time zone belongs to the whole process, so later tests need it back; a variable that was
  // not set is removed, not left empty.
  if (oldTz) ::setenv("TZ", saved.c_str(), 1); else ::unsetenv("TZ");
  ::tzset();
}

TEST_F(DateTimePickerTest, SpinnerWrapsAndRepeatsWhileHeld) {
  auto* minute = E(Kind::Minute);
  minute->SetValue(59);
  engine::Input::InjectMouseButton(0, true, {10, 10});
  eng().Step(1.0 / 60);
  minute->OnPress(+1);
  EXPECT_EQ(minute->Value(), 0);
  minute->OnPress(-1);
  EXPECT_EQ(minute->Value(), 59);

  // Held: steps in the frame of the press, then 15 frames later and every second frame after.
  minute->SetValue(0);
  minute->OnPress(+1);
  std::vector<int> stepFrames;
  for (int f = 1; f <= 21; ++f) {
    const int before = minute->Value();
    eng().Step(1.0 / 60);
    if (minute->Value() != before) stepFrames.push_back(f);
  }
  EXPECT_EQ(stepFrames, (std::vector<int>{15, 17, 19, 21}));
  engine::Input::InjectMouseButton(0, false, {10, 10});
  eng().StepFrames(5);
  EXPECT_FALSE(minute->IsPressed());
  const int held = minute->Value();
  // Twenty frames outlast the 15-frame delay, so a repeat that survived the release would show.
  eng().StepFrames(20);
  EXPECT_EQ(minute->Value(), held);
}

TEST_F(DateTimePickerTest, BoundsMoveTheValueInside) {
  auto* e = E(Kind::Hour);
  e->SetValue(20);
  e->SetValueMax(10);
  EXPECT_EQ(e->Value(), 10);
  // The new minimum of 15 lies above the maximum of 10 set just before; the bound set last decides
  // the value.
  e->SetValueMin(15);
  EXPECT_EQ(e->Value(), 15);
}

}  // namespace
