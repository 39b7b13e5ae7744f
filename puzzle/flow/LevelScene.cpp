/*
 * Converts positions between the level's cameras, keeps the linked cameras on the board camera,
 * and runs the board's dimming and the screen cover as tweens. The dimming follows a count of
 * holders, while the cover follows the number of the latest fade, so overlapping requests do not
 * fight over one opacity.
 */
#include "puzzle/flow/LevelScene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/PlayerControl.h"

namespace puzzle::flow {

namespace {
// The screen point seen by `from`, scaled to `to`'s pixel rectangle, as a world position of `to` at depth 0.
engine::Vector3 Convert(engine::Camera* from, engine::Camera* to, engine::Vector3 p) {
  // With either camera missing the position comes back unchanged.
  if (!from || !to) return p;
  engine::Vector3 screen = from->WorldToScreenPoint(p);
  const engine::Vector2 inv = board::InputUtility::ScreenSizeInv();
  const auto rect = to->pixelRect();
  // With a screen 1000 pixels wide (inv.x 0.001) and a target rectangle 500 wide, x 800 becomes
  // 400.
  screen.x *= rect.width * inv.x;
  screen.y *= rect.height * inv.y;
  screen.z = 0;
  return to->ScreenToWorldPoint(screen);
}
}  // namespace

engine::Camera* MainCamera::UICamera() {
  if (!m_UICamera)
    if (auto* go = engine::Engine::Current().FindWithTag("UICamera")) m_UICamera = go->GetComponent<engine::Camera>();
  return m_UICamera;
}

engine::Vector3 MainCamera::UIToDefault(engine::Vector3 p) { return Convert(UICamera(), m_mainCamera.Get(), p); }
engine::Vector3 MainCamera::TheaterToDefault(engine::Vector3 p) { return Convert(m_theaterCamera, m_mainCamera.Get(), p); }
engine::Vector3 MainCamera::UIToScreenEffect(engine::Vector3 p) { return Convert(UICamera(), m_screenEffectCamera.Get(), p); }

engine::Vector3 MainCamera::WorldToSystemCanvas(engine::Vector3 world) const {
  if (!m_mainCamera) return {};
  const engine::Vector3 v = m_mainCamera->WorldToViewportPoint(world);
  const float w = m_systemCanvasSize.x, h = m_systemCanvasSize.y;
  // Viewport coordinates start at the lower left corner, so half the canvas is taken off: on a
  // width of 1000, v.x 0.75 gives 250 and 0.5 gives 0.
  return {v.x * w - w * 0.5f, v.y * h - h * 0.5f, 0};
}

void MainCamera::StartCameraLink() {
  // Forgetting the last position makes the first run copy it even if the board camera stands
  // still.
  m_hasLast = false;
  m_link = engine::Engine::Current().AddFrameHook(engine::FramePhase::LateUpdate, [this] {
    if (!m_mainCamera) return;
    const engine::Vector3 p = m_mainCamera->transform()->position();
    if (m_hasLast && p == m_lastPosition) return;
    m_hasLast = true;
    m_lastPosition = p;
    for (auto* cam : {m_frontPieceCamera.Get(), m_screenEffectCamera.Get()})
      if (cam) cam->transform()->SetPosition(p);
  });
}

void BlackFilter::Initialize() {
  engine::tween::Kill(this);
  ActiveCount = 0;
  Alpha = 0;
  IsShown = true;
}

void BlackFilter::FadeTo(float alpha, float duration) {
  // Only one fade may write Alpha at a time; the new one starts from the current value, so a
  // reversal halfway does not jump.
  engine::tween::Kill(this);
  engine::tween::Value(Alpha, alpha, duration, [this](float v) { Alpha = v; }).SetTarget(this);
}

void BlackFilter::Activate(float duration) {
  ++ActiveCount;
  // Only the first holder starts the fade. After two Activate calls and one Deactivate the count
  // is 1 and the board stays dark.
  if (ActiveCount <= 1) {
    IsShown = true;
    FadeTo(m_alpha, duration);
  }
}

void BlackFilter::Deactivate(float duration) {
  // A release without a holder is ignored, which keeps the count from going below zero.
  if (ActiveCount <= 0) return;
  --ActiveCount;
  if (ActiveCount == 0) FadeTo(0, duration);
}

void BlackFilter::ForceDeactivate() {
  engine::tween::Kill(this);
  ActiveCount = 0;
  Alpha = 0;
  IsShown = false;
}

std::string BackgroundImage::AddressOf(const board::LevelData& level, const std::string& defaultAddress) {
  if (level.m_backgroundImage.empty()) return defaultAddress;
  std::string name = level.m_backgroundImage;
  // The search restarts at the front after each cut, so an ending formed by the cut goes too:
  // "a.p.pngng" becomes "a.png", then "a".
  for (auto at = name.find(".png"); at != std::string::npos; at = name.find(".png")) name.erase(at, 4);
  return "Puzzle/" + name;
}

IScreenFade& IScreenFade::Instance() {
  auto& e = engine::Engine::Current();
  // A fade service registered earlier wins; otherwise the first call registers the timed one for
  // later calls.
  if (auto* s = e.GetService<IScreenFade>()) return *s;
  return *e.SetService<IScreenFade>(std::make_shared<TimedScreenFade>());
}

void TimedScreenFade::Run(float to, const FadeSettings& settings, std::function<void()> done) {
  Wipe = settings.wipe;
  // If a fade in (run 2) starts during a fade out (run 1), run 1 stops writing CoverAlpha, but its
  // done is still called when its tween completes.
  const int run = ++m_run;  // a newer fade takes over the cover
  const float from = CoverAlpha;
  engine::tween::Value(from, to, std::max(0.0f, settings.duration), [this, run](float v) {
    if (run == m_run) CoverAlpha = v;
  }).SetUpdate(true).OnComplete([this, run, to, done = std::move(done)] {
    if (run == m_run) CoverAlpha = to;
    if (done) done();
  });
}

void TimedScreenFade::FadeOut(const FadeSettings& settings, std::function<void()> done) { Run(1, settings, std::move(done)); }
void TimedScreenFade::FadeIn(const FadeSettings& settings, std::function<void()> done) { Run(0, settings, std::move(done)); }

}  // namespace puzzle::flow
