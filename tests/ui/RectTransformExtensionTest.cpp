#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "ui/dialogs/RectTransformExtension.h"

namespace {

using namespace engine;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(RectTransformExtension, ScreenPointToWorldPointMeetsThePlaneOfTheRect) {
  Engine e;
  Screen::SetSize(1280, 720);
  auto* rect = static_cast<RectTransform*>(GameObject::Create<RectTransform>("Panel")->transform());
  PointerEventData event;
  event.position = {300, 200};

  // A screen-space canvas: the world is the screen, at the rect's depth.
  rect->SetPosition({640, 360, 5});
  ExpectNear(ui::RectTransformExtension::ScreenPointToWorldPoint(*rect, event), {300, 200, 5});

  // A world-space rect 10 units in front of an orthographic camera: the point under the pointer.
  auto* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  event.pressEventCamera = camera;
  event.position = {640, 360};
  rect->SetPosition({0, 0, 0});
  ExpectNear(ui::RectTransformExtension::ScreenPointToWorldPoint(*rect, event), {0, 0, 0});
  event.position = {640, 720};  // the top edge of the view: 5 units up
  ExpectNear(ui::RectTransformExtension::ScreenPointToWorldPoint(*rect, event), {0, 5, 0});

  // Turned edge-on to the camera: the ray never meets it.
  rect->SetRotation(Quaternion::Euler(0, 90, 0));
  ExpectNear(ui::RectTransformExtension::ScreenPointToWorldPoint(*rect, event), {0, 0, 0});
}

}  // namespace
