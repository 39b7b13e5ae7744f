#pragma once
// The control of a script-created object on a user-interface canvas. Its position is the anchored position
// of its rectangle; positions the scripts set are laid out for a 16:9 screen and stretched to the real one,
// unless the object follows a scene object (SetOffset), whose screen position then places it every frame.
// Moves and paths work in canvas units as they stand.
#include "engine/Handle.h"
#include "script/PrefabControl.h"

namespace engine {
class RectTransform;
}
namespace foundation {
class OffsetPositionResolver;
}

namespace script {

class CanvasPrefabControl : public PrefabControl {
 public:
  engine::Vector3 GetPosition() override;
  // Stretched from a 16:9 layout unless a followed target is in force; z is dropped.
  void SetPosition(engine::Vector3 pos) override;
  // Follows the scene object at `targetName` (a name path), offset by `pos` on the screen.
  void SetOffset(const std::string& targetName, engine::Vector3 pos);
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing) override;
  // Straight segments, each taking an equal share of `duration` and eased on its own.
  void DOPath(std::vector<engine::Vector3> waypoints, float duration, const std::string& easing) override;
  engine::Vector3 GetRotation() override;
  void SetRotation(engine::Vector3 euler) override;
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing) override;
  void SetRectAnchors(engine::Vector2 anchorMin, engine::Vector2 anchorMax);
  void SetRectSize(engine::Vector2 sizeDelta);
  void SetRectOffsets(engine::Vector2 offsetMin, engine::Vector2 offsetMax);
  void SetRectPivot(engine::Vector2 pivot);
  void SetUpperObject(engine::GameObject* upper) override;

  engine::RectTransform* Rect();
  const foundation::ScriptBinding& GetBinding() const override;

 private:
  foundation::OffsetPositionResolver* Resolver();
  engine::Tween MoveSegment(engine::Vector3 to, float duration, const std::string& easing);
  engine::Handle<foundation::OffsetPositionResolver> m_offsetPositionResolver;
};

}  // namespace script
