/*
 * Turns button presses into spinner values, and the spinner values into a submitted date. A
 * spinner's OnPress takes the first step and its Update repeats it until the touch or mouse button
 * is released. The picker compares year and month with the last seen pair every frame to keep the
 * day spinner's maximum right. Submitting reads the six spinners, builds a date in the zone the
 * switch selects, and writes it back to the spinners and the label through setValue.
 */
#include "foundation/presentation/DateTimePicker.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/ToggleSwitch.h"

namespace foundation {

// --- DateTimePickerEntry ---

void DateTimePickerEntry::SetValue(int value) {
  // The value is taken as given; the limits act when they are set themselves or when a step wraps.
  m_value = value;
  RefreshLabel();
}

void DateTimePickerEntry::SetValueMin(int value) {
  m_valueMin = value;
  if (m_value < value) SetValue(value);
}

void DateTimePickerEntry::SetValueMax(int value) {
  m_valueMax = value;
  if (m_value > value) SetValue(value);
}

std::string DateTimePickerEntry::LabelText() const {
  if (m_textFormat == "{0:0000}") return fmt::format("{:04d}", m_value);
  if (m_textFormat == "{0:00}") return fmt::format("{:02d}", m_value);
  return fmt::format("{}", m_value);
}

void DateTimePickerEntry::RefreshLabel() {
  if (auto* t = m_text.Get()) t->SetText(LabelText());
}

void DateTimePickerEntry::Start() {
  // The width is chosen once from the maximum, so the limits must be set before this runs: a
  // maximum of 2100 shows four digits, 59 shows two.
  m_textFormat = m_valueMax >= 100 ? "{0:0000}" : "{0:00}";
  RefreshLabel();
  engine::Handle<DateTimePickerEntry> self = this;
  if (auto* up = m_upButton.Get())
    m_upPress = up->onPointerDown().Subscribe([self](const engine::Unit&) { if (self) self->OnPress(+1); });
  if (auto* down = m_downButton.Get())
    m_downPress = down->onPointerDown().Subscribe([self](const engine::Unit&) { if (self) self->OnPress(-1); });
}

void DateTimePickerEntry::OnPress(int step) {
  if (step == 0) return;
  m_pressStep = step;
  // Zero marks a press whose first step is still due, so the check below passes at once.
  pressFrameCount = 0;
  m_pressBeganFrame = engine::Time::Get().frameCount;
  if (isButtonRepeat()) Step(step);
}

void DateTimePickerEntry::Update() {
  if (m_pressStep == 0) return;
  // The press began this frame: its step is done already and its input is not yet settled.
  if (engine::Time::Get().frameCount != m_pressBeganFrame) {
    bool ended;
    if (engine::Input::touchCount() > 0) {
      const auto phase = engine::Input::GetTouch(0).phase;
      ended = phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    } else {
      ended = !engine::Input::GetMouseButton(0);
    }
    if (ended) {
      m_pressStep = 0;
      pressFrameCount = 0;
      return;
    }
  }
  if (isButtonRepeat()) Step(m_pressStep);
}

bool DateTimePickerEntry::isButtonRepeat() {
  const std::int64_t frame = engine::Time::Get().frameCount;
  if (pressFrameCount == 0) {
    // A press in frame 0 is stored as 1, because 0 would read as a new press and step again.
    pressFrameCount = std::max<std::int64_t>(frame, 1);
    return true;
  }
  // Pressed in frame 100, the value steps at 100, then e is 0 at 115, 2 at 117 and 4 at 119. Until
  // 115 e is negative, which also keeps Update from stepping a second time in the press frame.
  const std::int64_t e = frame - pressFrameCount - press2nd;
  return e >= 0 && e % pressInterval == 0;
}

void DateTimePickerEntry::Step(int step) {
  if (step > 0)
    m_value = m_value >= m_valueMax ? m_valueMin : m_value + 1;
  else
    m_value = m_value <= m_valueMin ? m_valueMax : m_value - 1;
  RefreshLabel();
}

// --- DateTimePicker ---

bool DateTimePicker::IsUTC() const {
  auto* s = m_utcSwitch.Get();
  return s && s->isOn();
}

DateTime DateTimePicker::ShownTime() const {
  const DateTime t = _value ? *_value : UtcClock::Now();
  return IsUTC() ? t.ToUniversalTime() : t.ToLocalTime();
}

void DateTimePicker::Start() {
  // Fills the spinners with the current time first, so the year and month remembered below are the
  // shown ones.
  setValue(std::nullopt);
  engine::Handle<DateTimePicker> self = this;
  if (auto* submit = m_submitButton.Get())
    m_submitClick = submit->onClick().Subscribe([self](const engine::Unit&) { if (self) self->updateValue(); });
  if (auto* y = Entry(ItemKind::Year)) m_watchedYear = y->Value();
  if (auto* m = Entry(ItemKind::Month)) m_watchedMonth = m->Value();
  CheckDayRange();
}

void DateTimePicker::Update() {
  auto* y = Entry(ItemKind::Year);
  auto* m = Entry(ItemKind::Month);
  if (!y || !m) return;
  // The year matters as much as the month: 29 February has no place in a common year.
  if (y->Value() != m_watchedYear || m->Value() != m_watchedMonth) {
    m_watchedYear = y->Value();
    m_watchedMonth = m->Value();
    CheckDayRange();
  }
}

void DateTimePicker::CheckDayRange() {
  auto* y = Entry(ItemKind::Year);
  auto* m = Entry(ItemKind::Month);
  auto* d = Entry(ItemKind::Day);
  if (!y || !m || !d || m->Value() < 1 || m->Value() > 12) return;
  // Lowering the maximum also pulls the day down: 31 becomes 30 when the month turns to April.
  d->SetValueMax(DateTime::DaysInMonth(y->Value(), m->Value()));
}

void DateTimePicker::setValue(std::optional<DateTime> value) {
  _value = value;
  int parts[6];
  ShownTime().ToCivil(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
  // The parts stand in ItemKind order, year at 0 to second at 5, matching m_entries.
  for (int i = 0; i < 6; ++i)
    if (auto* e = m_entries[i].Get()) e->SetValue(parts[i]);
  updateText();
}

void DateTimePicker::updateValue() {
  // A spinner that is not there leaves its default, so the date stays complete.
  int parts[6] = {1, 1, 1, 0, 0, 0};
  for (int i = 0; i < 6; ++i)
    if (auto* e = m_entries[i].Get()) parts[i] = e->Value();
  parts[1] = std::clamp(parts[1], 1, 12);
  // The month is clamped first because the day count depends on it. The day needs its own clamp
  // because a submit can come before Update has lowered the spinner's maximum.
  parts[2] = std::clamp(parts[2], 1, DateTime::DaysInMonth(parts[0], parts[1]));
  const auto kind = IsUTC() ? DateTimeKind::Utc : DateTimeKind::Local;
  setValue(DateTime::FromCivil(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], kind));
  updateText();
}

void DateTimePicker::updateText() {
  int y, mo, d, h, mi, s;
  ShownTime().ToCivil(y, mo, d, h, mi, s);
  m_shownText = fmt::format("  DateTime  {:04d} /{:02d}/{:02d} {:02d}:{:02d}:{:02d}", y, mo, d, h, mi, s);
  if (auto* t = m_valueText.Get()) t->SetText(m_shownText);
}

}  // namespace foundation
