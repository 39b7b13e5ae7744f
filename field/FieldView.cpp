#include "field/FieldView.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Physics.h"
#include "field/FieldCamera.h"
#include "foundation/presentation/CameraHelpers.h"
#include "field/IsoView.h"
#include "services/touch/TouchManager.h"

namespace field {
namespace {

constexpr float kCameraDepth = -10;
const engine::Color kSky{0.55f, 0.78f, 0.93f, 1};

engine::Camera* AddLens(engine::GameObject* go) {
  go->transform()->SetLocalPosition({0, 0, kCameraDepth});
  auto* lens = go->AddComponent<engine::Camera>();
  lens->orthographic = true;
  lens->backgroundColor = kSky;
  return lens;
}

}  // namespace

FieldView BuildFieldView(engine::Transform* parent) {
  FieldView view;
  view.root = engine::GameObject::Create("FieldView", parent);

  auto* touchGo = engine::GameObject::Create("FieldCamera", view.root->transform());
  touchGo->SetTag("MainCamera");
  AddLens(touchGo);
  // The touch area travels with the camera, behind everything else that takes gestures.
  touchGo->SetLayer(services::TouchGestureLayerNo);
  auto* area = touchGo->AddComponent<engine::BoxCollider>();
  area->center = {0, 0, 40};
  area->size = {1000, 1000, 1};
  view.touchCamera = touchGo->AddComponent<CameraUI>();
  // On screens above 1280 x 720 the field is drawn at that many pixels and stretched; the menus are not.
  touchGo->AddComponent<foundation::MainCameraResolutionScaler>();

  auto* talkGo = engine::GameObject::Create("TalkCamera", view.root->transform());
  AddLens(talkGo)->SetEnabled(false);
  view.talkCamera = talkGo->AddComponent<FieldCamera>();

  view.touchManager = engine::GameObject::Create("TouchManager", view.root->transform())
                          ->AddComponent<services::TouchManager>();
  view.isoView = view.root->AddComponent<IsoView>();
  return view;
}

}  // namespace field
