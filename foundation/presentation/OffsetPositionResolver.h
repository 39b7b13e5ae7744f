#pragma once
// Makes a user-interface element or an object follow another scene object every frame, the target
// possibly drawn by another camera: the target's world position (plus a world offset) is projected by
// the target's camera, rescaled to the own camera's pixels, and turned into a local point of a reference
// rectangle or a world point of the own camera, plus a screen offset, and handed to a setter. A target
// named by path may appear later: it is looked for every frame for five seconds.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Camera;
class RectTransform;
class Transform;
}  // namespace engine

namespace foundation {

class OffsetPositionResolver : public engine::Component {
 public:
  static constexpr double k_searchSeconds = 5;

  bool AlwaysFollow = false;  // keep following while disabled

  void Init(std::function<void(engine::Vector3)> setter, engine::RectTransform* parentRect = nullptr);
  void SetOffset(engine::Transform* targetObj, engine::Vector3 screenOffset = {}, engine::Vector3 worldOffset = {});
  void SetOffsetByName(const std::string& targetName, engine::Vector3 screenOffset = {},
                       engine::Vector3 worldOffset = {});

  engine::Vector3 WorldOffset() const { return m_worldOffset; }
  void SetWorldOffset(engine::Vector3 v) { m_worldOffset = v; }
  engine::Vector3 ScreenOffset() const { return m_screenOffset; }
  void SetScreenOffset(engine::Vector3 v) { m_screenOffset = v; }
  engine::Transform* TargetObject() const { return m_targetObject.Get(); }
  const std::string& TargetName() const { return m_targetObjectName; }
  bool IsValid() const { return m_targetObject.Get() != nullptr; }

 protected:
  void OnDisable() override;

 private:
  engine::Task<void> Follow(engine::Vector3 inverseTargetSize, engine::Vector3 ownSize, engine::CancellationToken token);
  engine::Task<void> Search(std::string targetName, engine::Vector3 screenOffset, engine::Vector3 worldOffset,
                            engine::CancellationToken token);
  // The follower's position for this frame; false when a camera is missing.
  bool Resolve(engine::Vector3 inverseTargetSize, engine::Vector3 ownSize, engine::Vector3& out) const;
  engine::Transform* Find(const std::string& targetName) const;

  engine::Handle<engine::RectTransform> m_parentRect;
  std::function<void(engine::Vector3)> m_setter;
  engine::Handle<engine::Camera> m_targetCamera;
  engine::Handle<engine::Camera> m_myCamera;
  std::string m_targetObjectName;
  engine::Handle<engine::Transform> m_targetObject;
  engine::Vector3 m_worldOffset;
  engine::Vector3 m_screenOffset;
};

}  // namespace foundation
