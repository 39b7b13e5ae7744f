/*
 * Finds cameras by layer, lowers the main camera's render size on large screens and widens
 * orthographic views on tall ones. The scaler decides once in Start and then announces completion,
 * whether or not it reduced anything, so waiting tasks can go on to read the factor. The
 * orthographic adjuster instead compares the screen size every frame.
 */
#include "foundation/presentation/CameraHelpers.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Screen.h"
#include "foundation/core/Singleton.h"

namespace foundation {

engine::Camera* CameraExtensions::GetCameraFromLayer(int layer) {
  // The second modulo brings negative layers into 0 to 31: -1 becomes 31, and 33 becomes 1.
  const int bit = ((layer % 32) + 32) % 32;
  for (auto* camera : engine::Camera::allCameras())
    if ((camera->cullingMask >> bit) & 1u) return camera;
  return nullptr;
}

// --- MainCameraResolutionScaler ---

int MainCameraResolutionScaler::GetAlignedSize(float s) { return static_cast<int>(std::floor(s * 0.125f)) * 8; }

MainCameraResolutionScaler::Plan MainCameraResolutionScaler::PlanFor(int w, int h) {
  // Multiplied as double, so large sizes cannot overflow int.
  const double pixels = static_cast<double>(w) * h;
  if (pixels <= k_targetPixelCount) return {1, w, h};
  const float factor = static_cast<float>(std::sqrt(k_targetPixelCount / pixels));
  // 2560 x 1600 gives a factor of about 0.474 and, rounded down to multiples of 8, 1208 x 752; the
  // factor itself stays unrounded.
  return {factor, GetAlignedSize(w * factor), GetAlignedSize(h * factor)};
}

engine::Observable<engine::Unit> MainCameraResolutionScaler::Initialized() const {
  auto subject = m_initializedSubject;
  const bool* done = &m_initialized;
  auto life = Life();
  return engine::Observable<engine::Unit>(
      [subject, done, life](std::function<void(const engine::Unit&)> next, std::function<void()> completed) {
        // The life token is tested before done is read, as that pointer leads into the component.
        // After its death a subscriber gets completion without a value.
        if (!life->alive || *done) {
          if (life->alive && next) next({});
          if (completed) completed();
          return engine::Subscription();
        }
        return subject->Subscribe(std::move(next), std::move(completed));
      });
}

engine::Task<void> MainCameraResolutionScaler::WaitInitialized(engine::CancellationToken ct) const {
  if (m_initialized) co_return;
  co_await Initialized().FirstAsync(ct);
}

void MainCameraResolutionScaler::Start() {
  if (auto* camera = GetComponent<engine::Camera>()) {
    const auto plan = PlanFor(camera->pixelWidth(), camera->pixelHeight());
    if (plan.scalingFactor < 1) {
      auto* renderer = engine::Engine::Current().GetService<IReducedResolutionRenderer>();
      // With no service, or when it declines, the factor stays 1 and the camera's clear flags are
      // untouched.
      if (renderer && renderer->SetRenderTarget(camera, plan.width, plan.height)) {
        m_scalingFactor = plan.scalingFactor;
        m_hasTarget = true;
        camera->clearFlags = engine::Camera::ClearFlags::Depth;
      }
    }
  }
  // Set before emitting, so whoever subscribes from inside a callback is answered at once.
  m_initialized = true;
  m_initializedSubject->OnNext({});
  m_initializedSubject->OnCompleted();
}

void MainCameraResolutionScaler::OnDestroy() {
  if (!m_hasTarget || !engine::Engine::HasCurrent()) return;
  if (auto* renderer = engine::Engine::Current().GetService<IReducedResolutionRenderer>())
    renderer->ReleaseRenderTarget(GetComponent<engine::Camera>());
}

// --- AutoCameraOrthographicSize ---

float AutoCameraOrthographicSize::SizeFor(float designSize, int width, int height) {
  if (width <= 0) return designSize;
  // Design size 5 stays 5 at 1920 x 1080 and becomes about 6.67 at 2048 x 1536; max keeps wider
  // screens at 5.
  return std::max(designSize, designSize * (height * 16.0f) / (width * 9.0f));
}

void AutoCameraOrthographicSize::Start() { Apply(); }

void AutoCameraOrthographicSize::Update() {
  if (engine::Screen::width() != m_lastWidth || engine::Screen::height() != m_lastHeight) Apply();
}

void AutoCameraOrthographicSize::Apply() {
  // Remembering the size limits Update to real changes; a new orthographicSize alone waits for the
  // next resize.
  m_lastWidth = engine::Screen::width();
  m_lastHeight = engine::Screen::height();
  if (auto* camera = GetComponent<engine::Camera>())
    camera->orthographicSize = SizeFor(orthographicSize, m_lastWidth, m_lastHeight);
}

}  // namespace foundation
