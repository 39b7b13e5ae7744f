/*
 * Draws a short notice as a canvas of its own, with a strip and a label, and removes it after a
 * while. ToastState, kept as an engine service, remembers the current toast: Show withdraws that
 * one, builds and stores the new one, and starts Expire without waiting for it. Cancel and
 * CurrentText reach the toast through a handle, so they cope with one that has already gone.
 */
#include "ui/dialogs/AndroidWidgetToast.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ui {
namespace {

using namespace engine;

constexpr int kToastSortingOrder = 32000;

struct ToastState {
  Handle<GameObject> toast;
  std::string text;
};

ToastState& State() {
  auto& e = Engine::Current();
  auto* s = e.GetService<ToastState>();
  return s ? *s : *e.SetService(std::make_shared<ToastState>());
}

// Withdraws the toast after its time; ends with the toast object if that goes first.
Task<void> Expire(Handle<GameObject> toast, float seconds) {
  // The handle belongs to this one toast, so the timer of a replaced toast cannot take down its
  // successor. The wait runs on unscaled time and is cancelled when the toast is destroyed early.
  co_await DelayUnscaled(seconds, toast->GetCancellationTokenOnDestroy());
  if (auto* go = toast.Get()) Destroy(go);
}

}  // namespace

void AndroidWidgetToast::Show(const std::string& text, Duration duration, Gravity gravity, int xOffset,
                              int yOffset) {
  Cancel();
  auto& s = State();
  auto* root = GameObject::Create<RectTransform>("Toast");
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(kToastSortingOrder);
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1280, 720};

  auto* stripGo = GameObject::Create<RectTransform>("Strip", root->transform());
  auto* strip = static_cast<RectTransform*>(stripGo->transform());
  Vector2 anchor{0.5f, 0.12f};
  if (gravity == Gravity::TOP) anchor.y = 0.9f;
  else if (gravity == Gravity::CENTER || gravity == Gravity::CENTER_VERTICAL) anchor.y = 0.5f;
  strip->SetAnchors(anchor, anchor);
  auto* back = stripGo->AddComponent<Image>();
  back->SetColor(Color(0.12f, 0.12f, 0.14f, 0.88f));
  back->SetSprite(Sprite::Create("UI/toast_frame", {64, 64}, {24, 24, 24, 24}));
  back->SetType(Image::Type::Sliced);
  back->SetRaycastTarget(false);

  auto* labelGo = GameObject::Create<RectTransform>("Text", strip);
  auto* labelRt = static_cast<RectTransform*>(labelGo->transform());
  labelRt->Stretch();
  auto* label = labelGo->AddComponent<Text>();
  label->SetText(text);
  label->SetFontSize(20);
  label->SetAlignment(TextAnchor::MiddleCenter);
  label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  label->SetRaycastTarget(false);
  // Read after the text and font size are set, since both decide it. The extra 56 leaves 28 on
  // each side of the centred label: a text 200 wide gives a strip of 256.
  const float width = label->preferredWidth() + 56;
  strip->SetSizeDelta({width, 52});
  // y is negated, so a positive yOffset moves the strip down.
  strip->SetAnchoredPosition({static_cast<float>(xOffset), static_cast<float>(-yOffset)});

  s.toast = root;
  s.text = text;
  Expire(root, Seconds(duration)).Forget();
}

void AndroidWidgetToast::Cancel() {
  if (!Engine::HasCurrent()) return;
  auto& s = State();
  if (auto* go = s.toast.Get()) Destroy(go);
  s.toast.Reset();
  s.text.clear();
}

std::string AndroidWidgetToast::CurrentText() {
  auto& s = State();
  auto* go = s.toast.Get();
  // Expire destroys the object but leaves the text stored, so the text counts only while the
  // object lives.
  return go && !go->IsDestroyed() ? s.text : std::string();
}

}  // namespace ui
