/*
 * Checks UI input from the injected pointer, touch, text or key down to the control that reacts. A
 * test lays out rects in a UiScene, injects events or taps, steps the engine so that they are
 * handled, and then reads the control's state or a log filled by its callbacks. Which object gets
 * a press depends on drawing order, canvas order, raycast settings and clipping, so the
 * coordinates are chosen to fall inside or outside particular rects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiScene;

namespace {

Button* AddButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, std::vector<std::string>& log) {
  auto* rt = UiScene::Rect(name, parent, {0, 0}, {0, 0}, pos, size);
  rt->gameObject()->AddComponent<Image>();
  auto* b = rt->gameObject()->AddComponent<Button>();
  // The subscription is handed to the object's disposables, which ties it to the object's life.
  // The name is copied but the log is held by reference, so the log must be there for as long as
  // clicks can arrive.
  b->gameObject()->disposables().Add(b->onClick().Subscribe([&log, name](const Unit&) { log.push_back(name); }));
  return b;
}

TEST(EventSystemTest, TheTopmostTargetGetsTheClickAndAShieldBlocksWhatIsBelow) {
  UiScene ui;
  std::vector<std::string> clicks;
  AddButton("Under", ui.root(), {200, 200}, {100, 100}, clicks);
  auto* over = AddButton("Over", ui.root(), {220, 200}, {100, 100}, clicks);  // overlaps Under from x 170
  // Rects are placed by their centre: Under spans x 150 to 250 and Over 170 to 270. So 160 lies on
  // Under alone and 200 on both, where the later one wins.
  ui.Tap({160, 200});
  ui.Tap({200, 200});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over"}));

  // A full-screen shield drawn after both takes every press.
  auto* shieldRt = UiScene::Rect("Shield", ui.root(), {0, 0}, {1, 1});
  shieldRt->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.5f));
  clicks.clear();
  ui.Tap({200, 200});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(EventSystem::Get().Raycast({200, 200})->gameObject, shieldRt->gameObject());

  // Not a raycast target, or in a group that lets rays through: the buttons answer again.
  struct Case {
    const char* name;
    bool raycastTarget, groupBlocks;
    std::vector<std::string> expected;
  };
  // Either setting alone is enough to let the press through to Over. The last case turns both on
  // again, which shows that the shield blocks as before and that the changes can be undone.
  const Case cases[] = {{"target off", false, true, {"Over"}}, {"group passes rays", true, false, {"Over"}},
                        {"blocking", true, true, {}}};
  auto* group = shieldRt->gameObject()->AddComponent<CanvasGroup>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shieldRt->gameObject()->GetComponent<Image>()->SetRaycastTarget(c.raycastTarget);
    group->SetBlocksRaycasts(c.groupBlocks);
    clicks.clear();
    ui.Tap({200, 200});
    EXPECT_EQ(clicks, c.expected);
  }

  // A higher canvas is above a lower one whatever the creation order; a disabled button does not click.
  shieldRt->gameObject()->SetActive(false);
  auto* topGo = GameObject::Create<RectTransform>("TopCanvas");
  topGo->AddComponent<Canvas>()->SetSortingOrder(10);
  AddButton("TopButton", topGo->transform(), {200, 200}, {40, 40}, clicks);
  ui.canvas->SetSortingOrder(5);
  clicks.clear();
  ui.Tap({200, 200});
  // Outside TopButton, which spans 180 to 220, but inside Over: the higher canvas takes presses
  // just where it has something to hit.
  ui.Tap({250, 200});
  over->SetInteractable(false);
  ui.Tap({250, 200});
  EXPECT_EQ(clicks, (std::vector<std::string>{"TopButton", "Over"}));
}

TEST(EventSystemTest, PressAndReleaseInjectedInOneFrameStillClick) {
  UiScene ui;
  std::vector<std::string> clicks;
  AddButton("B", ui.root(), {100, 100}, {50, 50}, clicks);
  // Both events wait for the same step. Handling the final button state alone would see no press,
  // so they have to be played in order.
  Input::InjectMouseButton(0, true, {100, 100});
  Input::InjectMouseButton(0, false, {100, 100});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
  // Released elsewhere: no click. Touches work like the mouse.
  Input::InjectTouch(3, TouchPhase::Began, {100, 100});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(Input::touchCount(), 1);
  // The touch ends far from the button it began on, so the click count stays at the one made by
  // the mouse.
  Input::InjectTouch(3, TouchPhase::Ended, {400, 400});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(clicks.size(), 1u);
}

// A pressed pointer that moves off its object tells the object once; moving within it, or a pointer that
// is not pressed, tells nothing.
TEST(EventSystemTest, APressedPointerMovingOffItsObjectIsToldOnce) {
  // Counts calls instead of keeping a flag, so that an exit told twice would show.
  struct ExitRecorder : Component, IPointerDownHandler, IPointerExitHandler {
    int downs = 0, exits = 0;
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerExit(PointerEventData&) override { ++exits; }
  };
  UiScene ui;
  auto* rt = UiScene::Rect("Pad", ui.root(), {0, 0}, {0, 0}, {100, 100}, {100, 100});
  rt->gameObject()->AddComponent<Image>();
  auto* child = UiScene::Rect("Icon", rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {20, 20});
  child->gameObject()->AddComponent<Image>();
  auto* rec = rt->gameObject()->AddComponent<ExitRecorder>();
  ui.canvas->UpdateLayout();
  // Moves with no button held, to show that this reports no exit.
  Input::InjectMouseMove({300, 300});
  ui.engine.Step(1.0 / 60);
  Input::InjectMouseButton(0, true, {100, 100});  // on the child: its parent handles the press
  ui.engine.Step(1.0 / 60);
  // Leaves the icon, which spans 90 to 110, but stays within the pad's 50 to 150. The pad handled
  // the press, so its rect decides and not that of the child that was hit.
  Input::InjectMouseMove({120, 110});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(rec->downs, 1);
  EXPECT_EQ(rec->exits, 0);
  Input::InjectMouseMove({400, 400});
  // Two moves outside in one frame, then a release outside, must still add up to one exit.
  Input::InjectMouseMove({500, 400});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(rec->exits, 1);
  Input::InjectMouseButton(0, false, {500, 400});
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(rec->exits, 1);
}

struct ScrollScene : UiScene {
  ScrollRect* scroll = nullptr;
  RectTransform* viewport = nullptr;
  RectTransform* content = nullptr;
  std::vector<std::string> clicks;

  ScrollScene() {
    // A 200x300 view at (100, 100) with ten 100-high buttons (1000 of content).
    auto* view = Rect("Scroll", root(), {0, 0}, {0, 0}, {200, 250}, {200, 300});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    viewport = Rect("Viewport", view, {0, 0}, {1, 1});
    scroll->SetViewport(viewport);
    content = Rect("Content", viewport, {0, 1}, {1, 1});
    // With the pivot and anchors at the top, the content grows downwards from the view's upper
    // edge as its height is fitted.
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll->SetContent(content);
    auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = v->childControlHeight = true;
    // Stops the group from stretching the items, so each keeps its preferred 100 and the fitter
    // arrives at 1000.
    v->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) {
      auto* rt = Rect("Item" + std::to_string(i), content, {0, 0}, {0, 0});
      rt->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 100;
      rt->gameObject()->AddComponent<Image>();
      std::string name = "Item" + std::to_string(i);
      auto* b = rt->gameObject()->AddComponent<Button>();
      b->gameObject()->disposables().Add(b->onClick().Subscribe([this, name](const Unit&) { clicks.push_back(name); }));
    }
    // Sizes come from the layout pass. Without it a test would read the scroll position and the
    // item rects before they have been worked out.
    canvas->UpdateLayout();
  }
};

TEST(ScrollRectTest, ClipsContentToTheViewportForDrawingAndPointing) {
  ScrollScene s;
  // 1 is the top of the content and 0 the bottom, so a fresh list starts at 1.
  EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1, 1e-4f);
  DrawList list;
  BuildDrawList(list);
  auto cmds = list.From(s.content->GetChild(5)->gameObject());
  // The item is out of view but still drawn, with the viewport's rect as its clip. The assertion
  // guards the indexing that follows.
  ASSERT_EQ(cmds.size(), 1u);
  ASSERT_TRUE(cmds[0]->clip.has_value());
  EXPECT_EQ(*cmds[0]->clip, (Rect{100, 100, 200, 300}));
  // Item 5 lies below the view (y -100..0): a press there reaches nothing of the list.
  s.Tap({200, 50});
  EXPECT_TRUE(s.clicks.empty());
  // Scrolled to the bottom, the last item is at the bottom of the view and clickable.
  s.scroll->SetVerticalNormalizedPosition(0);
  s.canvas->UpdateLayout();
  // At the bottom, the last item fills y 100 to 200 of the view, so its centre is at 150.
  EXPECT_NEAR(s.content->GetChild(9)->gameObject()->transform()->position().y, 150, 0.01f);
  s.Tap({200, 150});
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"Item9"}));
}

TEST(ScrollRectTest, DraggingScrollsWithoutClickingAndStaysInBounds) {
  ScrollScene s;
  Input::InjectMouseButton(0, true, {200, 350});  // on Item0
  s.engine.Step(1.0 / 60);
  for (int i = 1; i <= 10; ++i) {
    // Moves 20 a frame, 200 in all, as a drag spread over time. The press began on a button, and
    // the drag must take away its click.
    Input::InjectMouseMove({200, 350.0f + 20 * i});
    s.engine.Step(1.0 / 60);
  }
  Input::InjectMouseButton(0, false, {200, 550});
  s.engine.Step(1.0 / 60);
  EXPECT_TRUE(s.clicks.empty());
  float after = s.scroll->verticalNormalizedPosition();
  EXPECT_LT(after, 1.0f);
  // Dragged 200 of the 700 hidden: the view moved down that far.
  EXPECT_NEAR(after, 1 - 200.0f / 700.0f, 0.01f);
  // A fling far past the end stops at the end.
  s.engine.StepFrames(120);
  // Each round drags up by 270, together 810, more than the 500 still hidden. Without a limit the
  // position would fall below 0.
  for (int i = 0; i < 3; ++i) {
    Input::InjectMouseButton(0, true, {200, 120});
    s.engine.Step(1.0 / 60);
    Input::InjectMouseMove({200, 390});
    s.engine.Step(1.0 / 60);
    Input::InjectMouseButton(0, false, {200, 390});
    s.engine.StepFrames(60);
  }
  EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST(ControlsTest, ToggleGroupSliderAndInputField) {
  UiScene ui;
  auto* groupGo = UiScene::Rect("Group", ui.root(), {0, 0}, {0, 0});
  auto* group = groupGo->gameObject()->AddComponent<ToggleGroup>();
  Toggle* t[3];
  for (int i = 0; i < 3; ++i) {
    auto* rt = UiScene::Rect("T", ui.root(), {0, 0}, {0, 0}, {100.0f + 100 * i, 100}, {80, 40});
    rt->gameObject()->AddComponent<Image>();
    t[i] = rt->gameObject()->AddComponent<Toggle>();
    // Membership in the group is what makes the toggles exclusive: tapping the second one switches
    // the first off with no further call.
    t[i]->SetGroup(group);
  }
  t[0]->SetIsOn(true);
  ui.Tap({200, 100});
  EXPECT_FALSE(t[0]->isOn());
  EXPECT_TRUE(t[1]->isOn());
  ui.Tap({200, 100});  // the only one on stays on
  EXPECT_TRUE(t[1]->isOn());
  // Lifts the rule that one toggle must stay on, so the same tap that did nothing before now
  // clears the group.
  group->allowSwitchOff = true;
  ui.Tap({200, 100});
  EXPECT_FALSE(group->AnyTogglesOn());

  auto* sliderRt = UiScene::Rect("Slider", ui.root(), {0, 0}, {0, 0}, {300, 300}, {200, 20});  // x 200..400
  sliderRt->gameObject()->AddComponent<Image>();
  auto* fill = UiScene::Rect("Fill", sliderRt, {0, 0}, {1, 1});
  auto* slider = sliderRt->gameObject()->AddComponent<Slider>();
  slider->SetFillRect(fill);
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  std::vector<float> values;
  slider->gameObject()->disposables().Add(slider->onValueChanged().Subscribe([&](const float& v) { values.push_back(v); }));
  // 62 of 200 is 0.31, or 3.1 on the range 0 to 10, which whole numbers turn into 3. The fill then
  // covers 3 tenths of the track, 60.
  ui.Tap({262, 300});  // 31% of the track
  EXPECT_FLOAT_EQ(slider->value(), 3);
  EXPECT_NEAR(fill->WorldRect().width, 60, 0.01f);
  slider->SetValue(42);
  // 42 is cut to the maximum and reported as 10. The tap's press and release together reported 3
  // once.
  EXPECT_EQ(values, (std::vector<float>{3, 10}));

  auto* fieldRt = UiScene::Rect("Field", ui.root(), {0, 0}, {0, 0}, {600, 300}, {200, 40});
  fieldRt->gameObject()->AddComponent<Image>();
  auto* field = fieldRt->gameObject()->AddComponent<InputField>();
  field->characterLimit = 4;
  std::vector<std::string> ended;
  field->gameObject()->disposables().Add(field->onEndEdit().Subscribe([&](const std::string& s) { ended.push_back(s); }));
  // Text typed while the field has no focus is dropped, not saved up: none of it appears after the
  // tap below.
  Input::InjectText("abc");
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(field->text(), "");  // not focused yet
  ui.Tap({600, 300});
  EXPECT_TRUE(field->isFocused());
  Input::InjectText("名前xyz");
  ui.engine.Step(1.0 / 60);
  // The limit of 4 counts characters, not bytes: the two Japanese ones take several bytes each in
  // UTF-8, yet two more letters still fit and z is cut.
  EXPECT_EQ(field->text(), "名前xy");
  Input::InjectKey(KeyCode::Backspace, true);
  ui.engine.Step(1.0 / 60);
  EXPECT_EQ(field->text(), "名前x");
  Input::InjectKey(KeyCode::Return, true);
  ui.engine.Step(1.0 / 60);
  EXPECT_FALSE(field->isFocused());
  // Return gives up the focus and reports the final text once; the edits before it reported no
  // end.
  EXPECT_EQ(ended, (std::vector<std::string>{"名前x"}));
}

}  // namespace
