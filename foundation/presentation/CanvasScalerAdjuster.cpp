/*
 * Waits for the scaler on the canvas's camera to settle its factor, then enlarges the canvas's
 * reference resolution once to match.
 */
#include "foundation/presentation/CanvasScalerAdjuster.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Canvas.h"
#include "foundation/presentation/CameraHelpers.h"

namespace foundation {

void CanvasScalerAdjuster::Start() { Adjust().Forget(); }

engine::Task<void> CanvasScalerAdjuster::Adjust() {
  auto* canvas = GetComponent<engine::Canvas>();
  engine::Camera* camera = canvas ? canvas->worldCamera() : nullptr;
  engine::Handle<MainCameraResolutionScaler> scaler =
      camera ? camera->GetComponent<MainCameraResolutionScaler>() : nullptr;
  if (!scaler) co_return;
  engine::Handle<CanvasScalerAdjuster> self = this;
  co_await scaler->WaitInitialized(GetCancellationTokenOnDestroy());
  // Either component can die during the wait, so both handles are tested before members are used.
  if (!self || !scaler) co_return;
  const float f = scaler->ScalingFactor();
  if (f == 1.0f || f <= 0) co_return;
  // Factor 0.5 turns 750 x 1334 into 1500 x 2668.
  if (auto* canvasScaler = GetComponent<engine::CanvasScaler>())
    canvasScaler->referenceResolution = {(1.0f / f) * m_width, (1.0f / f) * m_height};
}

}  // namespace foundation
