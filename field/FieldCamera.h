#pragma once
// The camera operator of the field: an orthographic camera over the isometric field whose view stays inside
// the current field's move border, whose size stays between limits fitted to that border, and which the
// scripts move smoothly (every step of a move kept inside the border). It does not turn. CameraUI adds the
// player's hand: one finger (or the mouse) drags the field, two fingers (or the wheel) zoom it.
//
// The lens is an engine camera on the object or below it (`m_virtualCamera`); `m_camera` is the camera whose
// pixel size gives the aspect and which converts screen points (the lens itself unless set). Both register as
// script targets under their object's name when the object starts, and reload their border and limits from
// the field settings whenever the grow manager has loaded a field while they are enabled.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "foundation/core/ScriptBinding.h"
#include "script/ScriptInterfaces.h"
#include "script/TransformMotion.h"
#include "services/touch/TouchGestures.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace field {

class FieldCamera : public engine::Component, public foundation::IScriptTarget, public script::ICameraOperator {
 public:
  engine::Handle<engine::Camera> m_camera;
  engine::Handle<engine::Camera> m_virtualCamera;
  // The isometric world: iso positions are projected on cells of `m_isoCellSize` under this node (the
  // scene root when unset; a loaded field becomes it, with its cells' size, while none is set).
  engine::Handle<engine::Transform> m_isoWorld;
  engine::Vector2 m_isoCellSize{1, 0.5f};
  float m_orthographicSizeMin = 2;
  float m_orthographicSizeMax = 5;
  engine::Rect m_moveBorder;
  bool m_useCustomSize = false;

  bool Enable() const override;
  void SetEnable(bool value) override;
  // Placed clamped; a running move goes on.
  void SetIsoPosition(engine::Vector3 pos) override;
  engine::Vector3 GetPosition() override;
  // Stops a running move, then places the camera clamped.
  void SetPosition(engine::Vector3 pos) override;
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  // Legs of duration / count each, through the points in order; no points: only stops the move.
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  void StopMove() override { m_motion.StopMove(); }
  engine::Task<void> WaitForMove() override;
  engine::Vector3 GetRotation() override { return {}; }
  void SetRotation(engine::Vector3) override {}
  void DORotate(engine::Vector3, float, const std::string&) override {}
  void StopRotate() override {}
  engine::Task<void> WaitForRotate() override;
  float GetSize() override;
  // Bounded by the limits; the position is not re-clamped.
  void SetSize(float value) override;

  bool IsMoving() const { return m_motion.IsMoving(); }
  // What a loaded field's settings entry gives: the border, the camera's place (unclamped), the size limits
  // (unless custom, then fitted to the border) and the size (unclamped).
  void Reload(engine::Rect moveBorder, engine::Vector2 orthographicRange, float orthographicSize,
              engine::Vector2 cameraPosition);
  // The largest size no wider than the border on this screen and no taller than it; the smallest follows.
  void FitLimitsToBorder();
  // The point of the camera's plane under a screen point.
  engine::Vector3 ScreenToWorld(engine::Vector2 screen);

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  engine::Camera* Lens();
  engine::Camera* ViewCamera();
  engine::Transform* Placement();
  // Moves the placement to (x, y) kept inside the border, keeping its z.
  void Place(engine::Vector3 pos);
  // The loaded field's settings entry, through Reload.
  void ReloadFromField();

  script::TransformMotion m_motion;
  engine::Subscription m_onLoaded;
};

class CameraUI : public FieldCamera, public services::ITouchGesture {
 public:
  bool OnTouchBegin(engine::Vector3) override { return false; }
  bool OnTouchEnd(engine::Vector3) override { return false; }
  // The field follows the finger: the camera moves against the drag, stopping a scripted move.
  bool OnTouchMove(engine::Vector2 screenVelocity) override;
  // Negative when the fingers spread: a smaller size, a closer view.
  bool OnTouchPinch(float deltaScale) override;

  const foundation::ScriptBinding& GetBinding() const override;
};

}  // namespace field
