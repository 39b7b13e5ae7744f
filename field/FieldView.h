#pragma once
// What the home stage needs to look at the field and move over it: the player's camera ("FieldCamera", the
// main camera, a CameraUI with a touch area on the gesture layer that covers its whole view), the talk's
// camera ("TalkCamera", a FieldCamera whose lens starts disabled), the touch manager that turns presses,
// drags and the wheel into gestures, and the isometric view that orders the field's drawing. Both cameras
// take their border and limits from every loaded field.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace services {
class TouchManager;
}

namespace field {

class CameraUI;
class FieldCamera;
class IsoView;

struct FieldView {
  engine::GameObject* root = nullptr;
  CameraUI* touchCamera = nullptr;
  FieldCamera* talkCamera = nullptr;
  services::TouchManager* touchManager = nullptr;
  IsoView* isoView = nullptr;
};

FieldView BuildFieldView(engine::Transform* parent = nullptr);

}  // namespace field
