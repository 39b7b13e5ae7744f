#pragma once
// Cameras adapted to the device's screen. The game runs in landscape; "aspect" here is height / width,
// 0.5625 (9:16) being the design aspect.
//   GetCameraFromLayer          the camera that draws a layer (the position follower uses it)
//   MainCameraResolutionScaler  on screens above 1280 x 720 pixels, renders the main camera at a reduced
//                               size and publishes the factor, so canvases can correct their reference size
//   AutoCameraOrthographicSize  keeps the design width visible on screens taller than 16:9
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/render/DisplaySettings.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "engine/Task.h"

namespace engine {
class Camera;
}  // namespace engine

namespace foundation {

namespace CameraExtensions {
// The first enabled camera, in the engine's camera order, whose culling mask holds bit (layer mod 32).
engine::Camera* GetCameraFromLayer(int layer);
}  // namespace CameraExtensions

// Registered as an engine service by a renderer that can; without one the camera renders at full size.
using IReducedResolutionRenderer = engine::IReducedResolutionRenderer;

class MainCameraResolutionScaler : public engine::Component {
 public:
  static constexpr int k_targetPixelCount = 921600;

  struct Plan {
    float scalingFactor = 1;
    int width = 0, height = 0;  // of the render target; the screen size when no reduction is needed
  };
  // The reduction for a camera of w x h pixels.
  static Plan PlanFor(int w, int h);
  static int GetAlignedSize(float s);

  // The factor applied (1 when the camera renders at full size).
  float ScalingFactor() const { return m_scalingFactor; }
  // Emits once at start and completes; a later subscriber still receives it.
  engine::Observable<engine::Unit> Initialized() const;
  engine::Task<void> WaitInitialized(engine::CancellationToken ct = {}) const;
  bool IsInitialized() const { return m_initialized; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  float m_scalingFactor = 1;
  bool m_initialized = false;
  bool m_hasTarget = false;
  std::shared_ptr<engine::Subject<engine::Unit>> m_initializedSubject =
      std::make_shared<engine::Subject<engine::Unit>>();
};

class AutoCameraOrthographicSize : public engine::Component {
 public:
  float orthographicSize = 5;  // the size at the design aspect
  static float SizeFor(float designSize, int width, int height);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Apply();
  int m_lastWidth = -1, m_lastHeight = -1;
};

}  // namespace foundation
