// The switch and the date-time picker driven as a player drives them: pointer presses injected at the
// controls' places on a 1280x720 canvas and delivered by the event system.
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/DateTimePicker.h"
#include "foundation/presentation/ToggleSwitch.h"

namespace {

using namespace engine;
using foundation::DateTimePicker;
using Kind = DateTimePicker::ItemKind;

// The engine is a member of the fixture, so it exists before SetUp builds the canvas and is
// destroyed only after TearDown has reset the input.
class UiControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    Input::Reset();
    Screen::SetSize(1280, 720);
    auto* go = GameObject::Create<RectTransform>("Canvas");
    m_canvas = go->AddComponent<Canvas>();
    EventSystem::Get();
    // Lays the canvas out at the screen size set above, before a test places controls on it.
    m_canvas->UpdateLayout();
  }
  void TearDown() override { Input::Reset(); }

  // A null parent stands for the canvas. Both anchors sit at the parent's lower-left corner, so
  // for a control directly on the canvas the position is the same pair of numbers that a press
  // uses.
  RectTransform* Rect(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    auto* go = GameObject::Create<RectTransform>(name, parent ? parent : m_canvas->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  // The Image is the graphic that a pointer can hit; the Button on the same object then gets the
  // click.
  Button* AddButton(const std::string& name, Vector2 pos) {
    auto* rt = Rect(name, nullptr, pos, {40, 40});
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<Button>();
  }
  foundation::ToggleSwitch* AddSwitch(Vector2 pos) {
    auto* rt = Rect("Switch", nullptr, pos, {120, 48});
    auto* track = rt->gameObject()->AddComponent<Image>();
    auto* knob = Rect("Knob", rt, {0, 0}, {48, 48});
    // The knob and the caption let the pointer through, so a press anywhere on the switch lands on
    // the track, which is on the same object as the ToggleSwitch.
    knob->gameObject()->AddComponent<Image>()->SetRaycastTarget(false);
    auto* sw = rt->gameObject()->AddComponent<foundation::ToggleSwitch>();
    sw->m_slideItem = knob;
    sw->m_targetGraphic = track;
    // 0.1 s is 6 frames at 60 per second, so the 10 frames stepped in the switch test are enough
    // for the whole slide.
    sw->m_duration = 0.1f;
    auto* caption = Rect("Caption", rt, {0, -40}, {120, 30})->gameObject()->AddComponent<Text>();
    caption->SetRaycastTarget(false);
    sw->m_text = caption;
    sw->leftString = "Local";
    sw->rightString = "UTC";
    return sw;
  }
  // Press and Release each step a frame of their own, so the event system has handled the press
  // before the release is injected.
  void Press(Vector2 p) {
    Input::InjectMouseButton(0, true, p);
    m_engine.Step(1.0 / 60);
  }
  void Release(Vector2 p) {
    Input::InjectMouseButton(0, false, p);
    m_engine.Step(1.0 / 60);
  }
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }

  Engine m_engine;
  Canvas* m_canvas = nullptr;
};

TEST_F(UiControlsTest, AToggleSwitchFlipsOnEachClickAndNotWhileDisabled) {
  auto* sw = AddSwitch({300, 300});
  m_engine.Step(1.0 / 60);
  Tap({300, 300});
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(sw->m_text->text(), "UTC");
  m_engine.StepFrames(10, 1.0 / 60);
  // The slide moves the knob's anchors: 1 is the right end of the track.
  EXPECT_FLOAT_EQ(sw->m_slideItem->anchorMin().x, 1.0f) << "the knob slid to the right end";
  Tap({300, 300});
  EXPECT_FALSE(sw->isOn());
  EXPECT_EQ(sw->m_text->text(), "Local");
  // The switch is 120 x 48 around {300, 300}, so this tap is far outside it and must change
  // nothing.
  Tap({600, 600});  // beside it
  EXPECT_FALSE(sw->isOn());
  sw->SetInteractable(false);
  Tap({300, 300});
  EXPECT_FALSE(sw->isOn());
}

TEST_F(UiControlsTest, ThePickersSpinnersSwitchAndSubmitAnswerClicks) {
  auto* root = Rect("Picker", nullptr, {0, 0}, {0, 0});
  auto* picker = root->gameObject()->AddComponent<DateTimePicker>();
  // Smallest and largest value of year, month, day, hour, minute and second, in the order of the
  // picker's entries.
  const int ranges[6][2] = {{2000, 2100}, {1, 12}, {1, 31}, {0, 23}, {0, 59}, {0, 59}};
  for (int i = 0; i < 6; ++i) {
    auto* e = GameObject::Create("Entry" + std::to_string(i), root)->AddComponent<foundation::DateTimePickerEntry>();
    e->SetValueMax(ranges[i][1]);
    e->SetValueMin(ranges[i][0]);
    // Each entry has its own column, 100 apart: year at x 100, month 200, day 300, hour 400,
    // minute 500 and second 600. Up buttons are at y 500 and down buttons at y 400, which is how
    // the taps below find their spinner.
    e->m_upButton = AddButton("Up" + std::to_string(i), {100.0f + 100 * i, 500});
    e->m_downButton = AddButton("Down" + std::to_string(i), {100.0f + 100 * i, 400});
    picker->m_entries[static_cast<std::size_t>(i)] = e;
  }
  auto* sw = AddSwitch({200, 200});
  // With the switch on UTC the spinners show the numbers of the UTC time set below unchanged,
  // whatever the time zone of the machine.
  sw->setValue(true);
  picker->m_utcSwitch = sw;
  auto* submit = AddButton("Submit", {800, 200});
  picker->m_submitButton = submit;
  m_engine.Step(1.0 / 60);
  picker->SetValue(foundation::DateTime::FromCivil(2024, 3, 10, 12, 30, 0, foundation::DateTimeKind::Utc));
  m_engine.Step(1.0 / 60);

  Tap({200, 500});  // month up
  Tap({200, 500});
  Tap({300, 400});  // day down
  // Two taps up take March to May, and one tap down takes the 10th to the 9th.
  EXPECT_EQ(picker->Entry(Kind::Month)->Value(), 5);
  EXPECT_EQ(picker->Entry(Kind::Day)->Value(), 9);
  EXPECT_EQ(picker->Value()->ticks,
            foundation::DateTime::FromCivil(2024, 3, 10, 12, 30, 0, foundation::DateTimeKind::Utc).ticks)
      << "nothing is taken before the submit";

  // Held: the minute steps at the press, then again 15 frames later.
  Press({500, 500});
  // Press has already stepped one frame, in which 30 became 31. These 15 frames bring exactly one
  // repeat, to 32, and the release adds nothing.
  m_engine.StepFrames(15, 1.0 / 60);
  Release({500, 500});
  EXPECT_EQ(picker->Entry(Kind::Minute)->Value(), 32);

  Tap({800, 200});
  ASSERT_TRUE(picker->Value().has_value());
  // The submit takes all the spinners at once, so the changed month, day and minute arrive
  // together with the untouched year, hour and second.
  EXPECT_EQ(picker->Value()->ticks,
            foundation::DateTime::FromCivil(2024, 5, 9, 12, 32, 0, foundation::DateTimeKind::Utc).ticks);
  EXPECT_EQ(picker->Value()->kind, foundation::DateTimeKind::Utc);

  Tap({200, 200});  // the UTC switch off: the spinners now show local time
  EXPECT_FALSE(sw->isOn());
  Tap({800, 200});
  // Only the kind is compared, because the local hour depends on the time zone of the machine.
  EXPECT_EQ(picker->Value()->kind, foundation::DateTimeKind::Local);
}

}  // namespace
