#pragma once
// A developer control for entering a date and time: six spinners (year, month, day, hour, minute, second),
// a switch between UTC and device local time, a value label and a submit. `Value` is none until a submit
// (the spinners then show the current time). The day spinner's maximum follows the month and the year
// shown, so 29 February turns into 28 February when the year changes to a common year.
//
// A spinner steps once in the frame its button is pressed, and while held again 15 frames later and then
// every second frame; its range wraps around.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "foundation/core/DateTime.h"

namespace engine {
class Button;
class Text;
}

namespace foundation {

class ToggleSwitch;

class DateTimePickerEntry : public engine::Component {
 public:
  static constexpr int press2nd = 15;
  static constexpr int pressInterval = 2;

  engine::Handle<engine::Button> m_upButton;
  engine::Handle<engine::Button> m_downButton;
  engine::Handle<engine::Text> m_text;

  int Value() const { return m_value; }
  void SetValue(int value);
  int ValueMin() const { return m_valueMin; }
  void SetValueMin(int value);
  int ValueMax() const { return m_valueMax; }
  void SetValueMax(int value);
  // The label as shown ("{0:00}" or "{0:0000}" once started).
  std::string LabelText() const;
  const std::string& TextFormat() const { return m_textFormat; }

  // Pointer down on the up (+1) or down (-1) button: steps now and repeats until the press ends.
  void OnPress(int step);
  bool IsPressed() const { return m_pressStep != 0; }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool isButtonRepeat();
  void Step(int step);
  void RefreshLabel();

  int m_valueMin = 0;
  int m_valueMax = 0;
  int m_value = 0;
  std::string m_textFormat = "{0}";
  std::int64_t pressFrameCount = 0;
  int m_pressStep = 0;
  std::int64_t m_pressBeganFrame = -1;
  engine::Subscription m_upPress, m_downPress;
};

class DateTimePicker : public engine::Component {
 public:
  enum class ItemKind : std::int32_t { Year = 0, Month = 1, Day = 2, Hour = 3, Minute = 4, Second = 5 };

  std::array<engine::Handle<DateTimePickerEntry>, 6> m_entries;
  engine::Handle<ToggleSwitch> m_utcSwitch;
  engine::Handle<engine::Text> m_valueText;
  engine::Handle<engine::Button> m_submitButton;

  const std::optional<DateTime>& Value() const { return _value; }
  void SetValue(std::optional<DateTime> value) { setValue(value); }
  // The submit event and the submit button's click.
  void OnSubmit() { updateValue(); }
  const std::string& ValueText() const { return m_shownText; }

  DateTimePickerEntry* Entry(ItemKind kind) const { return m_entries[static_cast<int>(kind)].Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  bool IsUTC() const;
  DateTime ShownTime() const;
  void setValue(std::optional<DateTime> value);
  void updateValue();
  void updateText();
  void CheckDayRange();

  std::optional<DateTime> _value;
  std::string m_shownText;
  int m_watchedYear = 0;
  int m_watchedMonth = 0;
  engine::Subscription m_submitClick;
};

}  // namespace foundation
