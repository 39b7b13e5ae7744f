/*
 * Shows, places, fades and recycles speech balloons. The manager rents a balloon from its pool,
 * which reuses a queued one or makes one from the template; once opened, the balloon fits and
 * places itself in every LateUpdate, and giving it back closes and queues it. The open flag ties
 * Start, Close and the end of a fade together. Lists and callbacks hold handles rather than plain
 * pointers and test them before use, because a balloon can be destroyed while they wait.
 */
#include "script/Balloon.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/UITextProcessor.h"

namespace script {

using engine::Vector2;
using engine::Vector3;

namespace {

// Indexed by the BalloonDirection values, so the order must match that enum. The names must equal
// those of the body's children, because TailImage finds the tails by name.
constexpr const char* kTailNames[] = {"Down", "Left", "Right"};

// A camera's pixel size as (width, height, 1); the screen's without a camera (an overlay canvas).
Vector3 PixelSize(const engine::Camera* camera) {
  if (camera) return {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()), 1};
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 1};
}

}  // namespace

// --- Balloon ---

void Balloon::Awake() {
  m_group = gameObject()->GetComponent<engine::CanvasGroup>();
  // The group carries the alpha of the whole balloon. The default template does not add one, so it
  // is made here.
  if (!m_group) m_group = gameObject()->AddComponent<engine::CanvasGroup>();
}

void Balloon::Start() {
  // A balloon made for a Rent on an empty pool is opened before this first step: it keeps its tail and
  // stays shown, instead of vanishing a frame after it opened.
  if (m_isOpen) return;
  // Reached by a balloon nobody has opened yet, such as a preloaded one: it waits hidden in the
  // pool.
  SetDirection(static_cast<int>(BalloonDirection::Down));
  gameObject()->SetActive(false);
}

foundation::UITextProcessor* Balloon::TextArea() {
  // Searched on first use and kept; the search runs again if the handle has become empty.
  if (!m_textArea) m_textArea = gameObject()->GetComponentInChildren<foundation::UITextProcessor>(true);
  return m_textArea.Get();
}

engine::RectTransform* Balloon::TextRect() {
  auto* area = TextArea();
  return area ? dynamic_cast<engine::RectTransform*>(area->transform()) : nullptr;
}

std::string Balloon::TextMsg() const {
  auto* area = const_cast<Balloon*>(this)->TextArea();
  return area ? area->text() : std::string();
}

void Balloon::SetTextMsg(const std::string& text) {
  if (auto* area = TextArea()) area->SetText(text);
}

engine::Color Balloon::TextColor() const {
  auto* area = const_cast<Balloon*>(this)->TextArea();
  return area ? area->TextColor() : engine::Color::black();
}

void Balloon::SetTextColor(engine::Color color) {
  if (auto* area = TextArea()) area->SetTextColor(color);
}

engine::Color Balloon::BalloonColor() const { return m_image ? m_image->color() : engine::Color::clear(); }

// The index is not checked, so callers must pass 0 to 2. A missing body or child gives null, which
// both callers skip.
engine::Image* Balloon::TailImage(int direction) {
  if (!m_image) return nullptr;
  auto* child = m_image->transform()->Find(kTailNames[direction]);
  return child ? child->gameObject()->GetComponent<engine::Image>() : nullptr;
}

void Balloon::SetBalloonColor(engine::Color color) {
  if (m_image) m_image->SetColor(color);
  for (int d = 0; d < 3; ++d)
    if (auto* tail = TailImage(d)) tail->SetColor(color);
}

void Balloon::SetDirection(int direction) {
  for (int d = 0; d < 3; ++d)
    if (auto* tail = TailImage(d)) tail->gameObject()->SetActive(d == direction);
}

void Balloon::FadeTo(float alpha, bool deactivateAtEnd) {
  m_fade.Kill();
  engine::Handle<Balloon> self(this);
  const float from = m_group ? m_group->alpha() : 1.0f;
  m_fade = engine::tween::Value(from, alpha, k_fadeSeconds, [self](float a) {
             if (self && self->m_group) self->m_group->SetAlpha(a);
           })
               .SetEase(engine::Ease::OutQuad)
               .SetLink(this);
  if (deactivateAtEnd)
    m_fade.OnComplete([self] {
      if (!self || self->m_isOpen) return;  // opened again meanwhile
      self->gameObject()->SetActive(false);
      // The text is cleared only now, so that it stays readable while the balloon fades out.
      self->SetTextMsg("");
    });
}

void Balloon::Open() {
  // LateUpdate has shrunk the rectangle to the previous text, so a reused balloon needs its full
  // layout size back before the next line is laid out.
  if (auto* rect = TextRect()) rect->SetSizeDelta({k_textWidth, k_textHeight});
  if (auto* area = TextArea()) area->m_rectWidth = k_textWidth;
  // Must be set for Start, which would otherwise hide a newly made balloon, and for the end of an
  // earlier closing fade, which leaves an open balloon alone.
  m_isOpen = true;
  gameObject()->SetActive(true);
  if (m_group) m_group->SetAlpha(0);
  FadeTo(1, false);
}

void Balloon::Close() {
  const bool wasOpen = m_isOpen;
  // Lowered before the fade starts, because the fade's end hides the balloon only if it is not
  // open.
  m_isOpen = false;
  if (!gameObject()->activeInHierarchy() || !wasOpen) {
    m_fade.Kill();
    SetTextMsg("");
    return;
  }
  FadeTo(0, true);
}

// Each axis is handled on its own. In an area from 0 to 800, a 400 wide text at x 100 spans -100
// to 300 and gets an offset of 100; at x 700 it spans 500 to 900 and gets -100. A text that
// already fits gets zero.
Vector2 Balloon::SafeAreaOffset(Vector2 point, Vector2 textSize, const engine::Rect& safeArea) {
  const float left = point.x - textSize.x / 2, right = left + textSize.x;
  const float bottom = point.y, top = bottom + textSize.y;
  Vector2 offset;
  if (left < safeArea.xMin()) offset.x = safeArea.xMin() - left;
  else if (right > safeArea.xMax()) offset.x = safeArea.xMax() - right;
  if (bottom < safeArea.yMin()) offset.y = safeArea.yMin() - bottom;
  else if (top > safeArea.yMax()) offset.y = safeArea.yMax() - top;
  return offset;
}

// With a target camera the point goes from the world to that camera's pixels, is rescaled to the
// canvas camera's pixels, and passes through the canvas camera's world space into the parent's
// local space. Without one, the x and y of Position are used directly as a local point, and Offset
// plays no part.
Vector2 Balloon::PlacementPoint() {
  auto* parentRect = dynamic_cast<engine::RectTransform*>(transform()->parent());
  Vector2 point{Position.x, Position.y};
  if (auto* camera = targetCamera.Get()) {
    // A live target object takes precedence over Position, so the balloon follows it as it moves.
    const Vector3 world = (targetObject ? targetObject->position() : Position) + Offset;
    Vector3 screen = camera->WorldToScreenPoint(world);
    auto* canvas = engine::Canvas::Of(this);
    engine::Camera* uiCamera = canvas && canvas->rootCanvas() ? canvas->rootCanvas()->worldCamera() : nullptr;
    const Vector3 from = PixelSize(camera), to = PixelSize(uiCamera);
    // The two cameras may differ in pixel size: x 960 on a 1920 wide camera becomes 640 on a 1280
    // wide one.
    screen = {screen.x / from.x * to.x, screen.y / from.y * to.y, screen.z};
    Vector2 worldPoint{screen.x, screen.y};
    if (uiCamera) {
      // The depth is the canvas's plane distance, so that the point lands on the plane where the
      // canvas is drawn. Without a canvas camera the pixel position itself serves as the world
      // point.
      const Vector3 w = uiCamera->ScreenToWorldPoint({screen.x, screen.y, canvas->rootCanvas()->planeDistance()});
      worldPoint = {w.x, w.y};
    }
    point = parentRect ? parentRect->WorldToLocalPoint(worldPoint) : worldPoint;
  }
  if (InSafeArea && parentRect) {
    auto* text = TextRect();
    const Vector2 size = text ? text->size() : Vector2{};
    point += SafeAreaOffset(point, size, parentRect->rect());
  }
  return point;
}

void Balloon::LateUpdate() {
  auto* own = dynamic_cast<engine::RectTransform*>(transform());
  auto* text = TextRect();
  if (text) {
    // The text stands as wide as its longest line, up to the layout width.
    if (auto* t = text->gameObject()->GetComponent<engine::Text>()) {
      // Only the width is capped: a preferred width of 250 gives 250, one of 900 gives 400, while
      // the height follows the text.
      const Vector2 fitted{std::min(k_textWidth, t->preferredWidth()), t->preferredHeight()};
      if (!(fitted == text->sizeDelta())) text->SetSizeDelta(fitted);
    }
    // The root takes the text's size, which also sizes a body stretched over it, as in the default
    // template.
    if (own) own->SetSizeDelta(text->size());
  }
  // Comes after the fitting, since the safe area shift is computed from the text's current size.
  const Vector2 p = PlacementPoint();
  transform()->SetLocalPosition({p.x, p.y, 0});
}

// --- BalloonObjectPool ---

Balloon* BalloonObjectPool::Create() {
  auto& eng = engine::Engine::Current();
  engine::GameObject* go = eng.Instantiate(m_prefab, m_parent.Get());
  if (!go) throw std::runtime_error("BalloonObjectPool: no template " + m_prefab);
  auto* balloon = go->GetComponent<Balloon>();
  if (!balloon) throw std::runtime_error("BalloonObjectPool: template " + m_prefab + " has no Balloon");
  return balloon;
}

Balloon* BalloonObjectPool::Rent() {
  Balloon* balloon = nullptr;
  // Takes the balloon that has waited longest and drops handles whose balloon has been destroyed;
  // a new one is made only when the queue runs out.
  while (!m_queue.empty() && !balloon) {
    balloon = m_queue.front().Get();
    m_queue.erase(m_queue.begin());
  }
  if (!balloon) balloon = Create();
  balloon->gameObject()->SetActive(true);
  m_rented.emplace_back(balloon);
  return balloon;
}

void BalloonObjectPool::Return(Balloon* balloon) {
  if (!balloon) return;
  // A balloon given back twice would be queued twice and handed to two speakers.
  const bool wasRented = std::erase_if(m_rented, [&](const engine::Handle<Balloon>& h) { return h.Get() == balloon; }) > 0;
  // Handles of balloons destroyed elsewhere are dropped along the way, so the rented list does not
  // fill up with dead entries.
  std::erase_if(m_rented, [](const engine::Handle<Balloon>& h) { return !h; });
  if (!wasRented && !m_disposing) return;
  // During Dispose a returned balloon is destroyed instead of queued.
  if (m_disposing) {
    engine::Destroy(balloon->gameObject());
    return;
  }
  // The balloon enters the queue while its closing fade may still be running; opening it again
  // kills that fade.
  balloon->Close();
  m_queue.emplace_back(balloon);
}

// Counts only waiting balloons, so one rented in the meantime is made up for. Both conditions are
// checked again after each frame, which lets Dispose stop the loop. `perFrame` must be above zero,
// or the loop would wait without making anything.
engine::Task<void> BalloonObjectPool::Preload(int count, int perFrame, engine::CancellationToken token) {
  while (!m_disposing && static_cast<int>(m_queue.size()) < count) {
    for (int i = 0; i < perFrame && static_cast<int>(m_queue.size()) < count; ++i) {
      Balloon* balloon = Create();
      m_queue.emplace_back(balloon);
    }
    co_await engine::NextFrame(token);
  }
}

void BalloonObjectPool::Dispose() {
  // Raised first, because Return decides by this flag whether to destroy or to queue.
  m_disposing = true;
  // A copy is walked because Return erases from m_rented.
  std::vector<engine::Handle<Balloon>> rented = m_rented;
  for (auto& h : rented)
    if (h) Return(h.Get());
  m_rented.clear();
  for (auto& h : m_queue)
    if (h) engine::Destroy(h->gameObject());
  m_queue.clear();
}

// --- BalloonManager ---

void BalloonManager::AwakeChild() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  PreloadTask(GetCancellationTokenOnDestroy()).Forget();
}

engine::Task<void> BalloonManager::PreloadTask(engine::CancellationToken token) {
  // The parent and template are set after the component is made; the first balloon comes next frame.
  co_await engine::NextFrame(token);
  m_pool.m_prefab = m_prefab;
  m_pool.m_parent = m_parent.Get() ? static_cast<engine::Transform*>(m_parent.Get()) : transform();
  // Checked up front, so a missing template ends in a log entry here rather than an exception from
  // the pool.
  if (!engine::Engine::Current().HasTemplate(m_prefab)) {
    engine::Log::Error("BalloonManager: no balloon template {}", m_prefab);
    co_return;
  }
  engine::Task<void> preload = m_pool.Preload(k_preloadCount, 1, token);
  co_await preload;
}

const foundation::ScriptBinding& BalloonManager::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("BalloonManager").Op("Close", &BalloonManager::Close);
  return binding;
}

Balloon* BalloonManager::Rent() {
  // Set again on each rent, because a balloon may be asked for before PreloadTask has set these
  // fields, and the manager's own may have changed since.
  m_pool.m_prefab = m_prefab;
  engine::Transform* parent = m_parent.Get() ? static_cast<engine::Transform*>(m_parent.Get()) : transform();
  m_pool.m_parent = parent;
  Balloon* balloon = m_pool.Rent();
  // A pooled balloon may still sit under the parent that was current when it was made.
  balloon->transform()->SetParent(parent, true);
  balloon->transform()->SetAsLastSibling();
  return balloon;
}

void BalloonManager::Hide(Balloon* balloon) { m_pool.Return(balloon); }

void BalloonManager::AddFloatingBalloon(Balloon* balloon) {
  if (balloon) m_floatingBalloons.emplace_back(balloon);
}

void BalloonManager::AddDelayedBalloon(Balloon* balloon, float timeout) {
  if (!balloon) return;
  // All delayed balloons share one source, so a single Cancel ends every pending wait.
  if (!m_cancelTokenSource) m_cancelTokenSource = std::make_unique<engine::CancellationTokenSource>();
  m_delayedBalloons.emplace_back(balloon);
  DelayedClose(engine::Handle<BalloonManager>(this), engine::Handle<Balloon>(balloon), timeout,
               m_cancelTokenSource->Token())
      .Forget();
}

// Static, with handles for both objects: the manager or the balloon may be gone when the delay
// ends, and then nothing is left to do.
engine::Task<void> BalloonManager::DelayedClose(engine::Handle<BalloonManager> self, engine::Handle<Balloon> balloon,
                                                float timeout, engine::CancellationToken cancel) {
  try {
    co_await engine::Delay(timeout, cancel);
  } catch (const engine::OperationCanceledException&) {
    co_return;  // Close has given it back already (and it may be someone else's by now)
  }
  if (!self || !balloon) co_return;
  // Taken off the list before it is given back, so that a later Close does not return the same
  // balloon after it has gone to another speaker.
  std::erase_if(self->m_delayedBalloons,
                [&](const engine::Handle<Balloon>& h) { return !h || h.Get() == balloon.Get(); });
  self->Hide(balloon.Get());
}

void BalloonManager::Close() {
  std::vector<engine::Handle<Balloon>> floating;
  // Swapping empties the member list before the first Hide, so each entry is handled once.
  floating.swap(m_floatingBalloons);
  for (auto& h : floating)
    if (h) Hide(h.Get());
  // Delayed balloons close now, not at the waits' next check.
  std::vector<engine::Handle<Balloon>> delayed;
  delayed.swap(m_delayedBalloons);
  for (auto& h : delayed)
    if (h) Hide(h.Get());
  if (m_cancelTokenSource) {
    // Moving the source out leaves the member null, so the next AddDelayedBalloon makes a fresh
    // one; a cancelled token would end its wait at once.
    auto source = std::move(m_cancelTokenSource);
    source->Cancel();
  }
}

void BalloonManager::OnBeforeDestroy() { m_pool.Dispose(); }

void BalloonManager::OnDestroy() {
  // Ends the waits of delayed balloons that are still pending when the manager goes.
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  SingletonBehaviour<BalloonManager>::OnDestroy();
}

void BalloonManager::RegisterDefaultTemplate() {
  auto& eng = engine::Engine::Current();
  // Keeps a template already registered under this name, so repeated calls change nothing.
  if (eng.HasTemplate(DefaultTemplate)) return;
  eng.RegisterTemplate(DefaultTemplate, [](engine::Transform* parent) {
    using engine::RectTransform;
    auto* root = engine::GameObject::Create<RectTransform>("Balloon", parent);
    auto* rootRect = static_cast<RectTransform*>(root->transform());
    // The pivot at the middle of the lower edge matches SafeAreaOffset, which takes the text as
    // centred above its point.
    rootRect->SetPivot({0.5f, 0});
    rootRect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    auto* balloon = root->AddComponent<Balloon>();

    auto* body = engine::GameObject::Create<RectTransform>("Body", rootRect);
    auto* bodyRect = static_cast<RectTransform*>(body->transform());
    bodyRect->Stretch();
    // The body reaches 18 units past the root at each side and 12 above and below: a 250 by 40
    // text gets a 286 by 64 body.
    bodyRect->SetOffsetMin({-18, -12});
    bodyRect->SetOffsetMax({18, 12});
    auto* image = body->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    // Colours and tails are reached through this handle; without it BalloonColor is transparent
    // and SetDirection does nothing.
    balloon->m_image = image;
    // Tails: squares turned on a corner, half hidden behind the body's edge.
    const struct {
      const char* name;
      Vector2 anchor;
    } tails[] = {{"Down", {0.5f, 0}}, {"Left", {0, 0.5f}}, {"Right", {1, 0.5f}}};
    for (const auto& t : tails) {
      // Tails must be direct children of the body under these names, as TailImage looks them up
      // there.
      auto* tail = engine::GameObject::Create<RectTransform>(t.name, bodyRect);
      auto* r = static_cast<RectTransform*>(tail->transform());
      r->SetAnchors(t.anchor, t.anchor);
      r->SetSizeDelta({22, 22});
      r->SetAnchoredPosition({0, 0});
      r->SetLocalEulerAngles({0, 0, 45});
      r->SetAsFirstSibling();
      tail->AddComponent<engine::Image>()->SetRaycastTarget(false);
    }

    auto* textGo = engine::GameObject::Create<RectTransform>("Text", rootRect);
    auto* textRect = static_cast<RectTransform*>(textGo->transform());
    textRect->SetSizeDelta({Balloon::k_textWidth, Balloon::k_textHeight});
    auto* text = textGo->AddComponent<engine::Text>();
    text->SetFontSize(26);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    text->SetRaycastTarget(false);
    auto* area = textGo->AddComponent<foundation::UITextProcessor>();
    area->m_rectWidth = Balloon::k_textWidth;
    area->SetTextColor(engine::Color::black());
    return root;
  });
}

}  // namespace script
