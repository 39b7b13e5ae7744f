/*
 * Builds one canvas by hand with a scrolling button list, a toggle group, a slider, a text field
 * and a dialog over a shield. Small helpers create the rectangles, images, labels and buttons, and
 * Build wires them together. Every subscription is stored with the game object of the widget that
 * raises the event. Callbacks that touch other objects go through handles, so they do nothing once
 * the target is gone. The dialog is open when the scene starts; after that, its buttons merely
 * switch the shield and the panel on and off.
 */
#include "app/demos/UiDemo.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace demos {
namespace {

using namespace engine;

// `size` is added to the span between the anchors. With equal anchors it is the size itself; with
// anchors {0, 0} and {1, 1}, a size of {-16, -16} makes the rectangle 16 units smaller than its
// parent each way.
RectTransform* Rect(const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 pos = {}, Vector2 size = {}) {
  auto* go = GameObject::Create<RectTransform>(name, parent);
  auto* rt = static_cast<RectTransform*>(go->transform());
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return rt;
}

// Without a sprite the image is a plain block of colour. With one, it is cut into nine parts: 16
// units on each side keep their shape, and the middle 32 of the 64 stretch, so frames of different
// sizes keep the same corners.
Image* Panel(RectTransform* rt, Color c, const char* sprite = nullptr) {
  auto* img = rt->gameObject()->AddComponent<Image>();
  img->SetColor(c);
  if (sprite) {
    img->SetSprite(Sprite::Create(sprite, {64, 64}, {16, 16, 16, 16}));
    img->SetType(Image::Type::Sliced);
  }
  return img;
}

// The label fills its parent, so the alignment alone decides where the text sits. Callers that
// need a margin shrink or move it afterwards.
Text* Label(Transform* parent, const std::string& s, int size, TextAnchor align = TextAnchor::MiddleCenter,
            Color c = Color::white()) {
  auto* rt = Rect("Label", parent, {0, 0}, {1, 1});
  auto* t = rt->gameObject()->AddComponent<Text>();
  t->SetText(s);
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(c);
  // Lets a press pass through the text to the button or toggle beneath it.
  t->SetRaycastTarget(false);
  return t;
}

// The button starts 200 by 48 in the middle of its parent. Callers outside a layout group then set
// its anchored position, which counts from that middle.
Button* MakeButton(Transform* parent, const std::string& name, const std::string& caption, Color c) {
  auto* rt = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 48});
  Panel(rt, c, "UI/button_frame");
  auto* b = rt->gameObject()->AddComponent<Button>();
  Label(rt, caption, 20);
  return b;
}

// Raises a canvas group's alpha to 1 over `seconds` after it is shown.
class FadeIn : public Component {
 public:
  // Divides the elapsed time in Update, so it must be greater than zero.
  float seconds = 0.4f;
  void Restart() { elapsed_ = 0; }

 protected:
  // Runs again each time the object is switched on, so every reopening of the dialog fades from
  // the start.
  void OnEnable() override { Restart(); }
  void Update() override {
    // Unscaled time keeps the fade running at its normal pace even when the game's time scale is
    // changed.
    elapsed_ += Time::Get().unscaledDeltaTime;
    // With 0.4 seconds, the alpha is 0.25 after 0.1 seconds and reaches 1 after 0.4.
    if (auto* g = GetComponent<CanvasGroup>()) g->SetAlpha(elapsed_ / seconds);
  }

 private:
  float elapsed_ = 0;
};

// Creation order matters here: later siblings are drawn over earlier ones, so the shield comes
// after all the other widgets and the dialog after the shield.
void Build() {
  auto* canvasGo = GameObject::Create<RectTransform>("DemoCanvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  auto* scaler = canvasGo->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1280, 720};
  canvas->UpdateLayout();
  Transform* root = canvasGo->transform();

  Panel(Rect("Background", root, {0, 0}, {1, 1}), Color::FromBytes(34, 40, 58));
  auto* title = Label(Rect("Title", root, {0, 1}, {1, 1}, {0, -36}, {0, 60}), "UI demo — 表示テスト", 30);
  title->SetRaycastTarget(false);

  // A scrolling list of buttons.
  auto* list = Rect("List", root, {0, 0}, {0, 1}, {180, -10}, {320, -140});
  Panel(list, Color::FromBytes(20, 24, 36));
  auto* scroll = list->gameObject()->AddComponent<ScrollRect>();
  auto* viewport = Rect("Viewport", list, {0, 0}, {1, 1}, {}, {-16, -16});
  scroll->SetViewport(viewport);
  // Anchored and pivoted at the top edge, so the content grows downwards as rows are added and the
  // first item stays in place. Its height comes from the fitter below.
  auto* content = Rect("Content", viewport, {0, 1}, {1, 1});
  content->SetPivot({0.5f, 1});
  content->SetAnchoredPosition({0, 0});
  auto* vlg = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  vlg->spacing = 8;
  vlg->padding = {8, 8, 8, 8};
  vlg->childControlWidth = true;
  vlg->childForceExpandHeight = false;
  // Takes the height from the layout group. If the rows keep their 48 units, that is 20 * 48 + 19
  // * 8 + 16 = 1128, more than the viewport shows, so the list scrolls.
  content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetContent(content);
  for (int i = 1; i <= 20; ++i) {
    std::string caption = fmt::format("Item {}", i);
    auto* b = MakeButton(content, fmt::format("ListButton{}", i), caption, Color::FromBytes(70, 110, 170));
    // The caption is captured by value because the variable ends with this pass of the loop.
    b->gameObject()->disposables().Add(b->onClick().Subscribe([caption](const Unit&) { Log::Info("ui demo: clicked {}", caption); }));
  }

  // A toggle group.
  auto* toggles = Rect("Toggles", root, {0.5f, 1}, {0.5f, 1}, {40, -150}, {420, 56});
  auto* hlg = toggles->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 12;
  hlg->childControlWidth = true;
  hlg->childControlHeight = true;
  auto* group = toggles->gameObject()->AddComponent<ToggleGroup>();
  const char* names[] = {"Easy", "Normal", "Hard"};
  for (int i = 0; i < 3; ++i) {
    auto* rt = Rect(std::string("Toggle") + names[i], toggles, {0, 0}, {0, 0}, {}, {120, 56});
    Panel(rt, Color::FromBytes(60, 70, 90), "UI/toggle_back");
    auto* check = Rect("Checkmark", rt, {0, 0}, {0, 1}, {24, 0}, {28, -20});
    auto* mark = Panel(check, Color::FromBytes(250, 200, 80));
    // Moves the text right to make room for the check mark, which covers 10 to 38 units from the
    // left edge.
    Label(rt, names[i], 18)->transform()->SetLocalPosition({18, 0, 0});
    auto* t = rt->gameObject()->AddComponent<Toggle>();
    t->SetGraphic(mark);
    t->SetGroup(group);
    // Switches "Normal" on before the subscription below exists, so the starting choice is not
    // logged.
    t->SetIsOn(i == 1);
    std::string n = names[i];
    t->gameObject()->disposables().Add(t->onValueChanged().Subscribe([n](const bool& on) {
      // The toggle that loses the choice reports too, with false; only the newly chosen one is
      // logged.
      if (on) Log::Info("ui demo: difficulty {}", n);
    }));
  }

  // A slider with its value.
  auto* sliderRt = Rect("Slider", root, {0.5f, 1}, {0.5f, 1}, {40, -240}, {420, 24});
  Panel(sliderRt, Color::FromBytes(50, 55, 70));
  auto* fillArea = Rect("FillArea", sliderRt, {0, 0}, {1, 1});
  // The slider drives this rectangle and the handle once they are assigned; the anchors given here
  // are just starting values.
  auto* fill = Rect("Fill", fillArea, {0, 0}, {0.5f, 1});
  Panel(fill, Color::FromBytes(90, 180, 120));
  auto* handle = Rect("Handle", sliderRt, {0.5f, 0}, {0.5f, 1}, {}, {20, 16});
  Panel(handle, Color::white(), "UI/slider_knob");
  auto* slider = sliderRt->gameObject()->AddComponent<Slider>();
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  slider->SetRange(0, 100);
  slider->SetWholeNumbers(true);
  auto* valueText = Label(Rect("SliderValue", root, {0.5f, 1}, {0.5f, 1}, {300, -240}, {120, 32}), "Volume 60", 18,
                          TextAnchor::MiddleLeft);
  // The label is a separate object that may be destroyed before the slider, hence the handle.
  slider->gameObject()->disposables().Add(slider->onValueChanged().Subscribe(
      [h = Handle<Text>(valueText)](const float& v) { if (auto* t = h.Get()) t->SetText(fmt::format("Volume {}", static_cast<int>(v))); }));
  // Set after the range, so that 60 lies within it, and after the subscription, so that a change
  // also reaches the label.
  slider->SetValue(60);

  // A text field.
  auto* fieldRt = Rect("NameField", root, {0.5f, 1}, {0.5f, 1}, {40, -320}, {420, 48});
  Panel(fieldRt, Color::FromBytes(240, 240, 245));
  auto* field = fieldRt->gameObject()->AddComponent<InputField>();
  auto* fieldText = Label(fieldRt, "", 20, TextAnchor::MiddleLeft, Color::FromBytes(20, 20, 30));
  // Leaves a margin of 10 units on both sides; the placeholder gets the same, so it lines up with
  // the typed text.
  static_cast<RectTransform*>(fieldText->transform())->SetSizeDelta({-20, 0});
  auto* placeholder = Label(fieldRt, "Your name (名前)", 20, TextAnchor::MiddleLeft, Color(0.4f, 0.4f, 0.45f, 1));
  static_cast<RectTransform*>(placeholder->transform())->SetSizeDelta({-20, 0});
  field->SetTextComponent(fieldText);
  field->SetPlaceholder(placeholder);
  field->characterLimit = 16;
  field->gameObject()->disposables().Add(field->onEndEdit().Subscribe([](const std::string& s) { Log::Info("ui demo: name '{}'", s); }));

  auto* open = MakeButton(root, "OpenDialog", "Open dialog", Color::FromBytes(190, 110, 60));
  static_cast<RectTransform*>(open->transform())->SetAnchoredPosition({40, -60});

  // The dialog over its shield: a full-screen dimmer that takes every press, and a panel that fades in.
  auto* shield = Rect("Shield", root, {0, 0}, {1, 1});
  Panel(shield, Color(0, 0, 0, 0.55f));
  auto* shieldButton = shield->gameObject()->AddComponent<Button>();
  // Equal colours for both states keep the dimmer from changing its look when it is pressed.
  shieldButton->normalColor = shieldButton->pressedColor = Color::white();
  auto* dialog = Rect("Dialog", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {170, -175}, {560, 250});
  Panel(dialog, Color::FromBytes(245, 240, 228), "UI/dialog_frame");
  auto* group2 = dialog->gameObject()->AddComponent<CanvasGroup>();
  // Starts invisible, so the panel does not flash at full strength before FadeIn's first update.
  group2->SetAlpha(0);
  dialog->gameObject()->AddComponent<FadeIn>();
  // The text starts right of the icon in the top-left corner (which ends 84 px in).
  auto* msg = Label(Rect("Message", dialog, {0, 0.35f}, {1, 1}, {36, 0}, {-120, -24}),
                    "This panel faded in over a shield. <color=#c04030>Presses outside</color> close it; "
                    "長い文章も枠の幅で折り返されます。",
                    22, TextAnchor::MiddleCenter, Color::FromBytes(40, 36, 30));
  msg->SetRaycastTarget(false);
  auto* ok = MakeButton(dialog, "DialogOk", "OK", Color::FromBytes(80, 150, 90));
  static_cast<RectTransform*>(ok->transform())->SetAnchoredPosition({0, -80});
  Panel(Rect("Icon", dialog, {0, 1}, {0, 1}, {52, -52}, {64, 64}), Color::white())->SetSprite(Sprite::Create("ItemIcon/heart_big.png"));

  Handle<GameObject> shieldH(shield->gameObject()), dialogH(dialog->gameObject());
  auto close = [shieldH, dialogH](const Unit&) {
    if (auto* s = shieldH.Get()) s->SetActive(false);
    if (auto* d = dialogH.Get()) d->SetActive(false);
    Log::Info("ui demo: dialog closed");
  };
  // Switching the dialog on triggers FadeIn's OnEnable, which is what makes it fade in again.
  auto show = [shieldH, dialogH](const Unit&) {
    if (auto* s = shieldH.Get()) s->SetActive(true);
    if (auto* d = dialogH.Get()) d->SetActive(true);
  };
  ok->gameObject()->disposables().Add(ok->onClick().Subscribe(close));
  // A press on the shield closes the dialog just as OK does. The panel is the shield's sibling,
  // not its child, so a press on the panel does not count as one on the shield.
  shieldButton->gameObject()->disposables().Add(shieldButton->onClick().Subscribe(close));
  open->gameObject()->disposables().Add(open->onClick().Subscribe(show));
}

}  // namespace

void RegisterUiDemo() { Engine::Current().RegisterScene(UiDemoScene, Build); }

}  // namespace demos
