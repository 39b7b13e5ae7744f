// The pet camera's two depths and the pet's name.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/MimletManager.h"

namespace puzzle::gimmicks {
namespace {

class Puppets : public IPuppetNames {
 public:
  std::string GetName(int kind) const override { return kind == 2 ? "Mimi" : "Momo"; }
  int CurrentPuzzlePuppet() const override { return current; }
  int current = 1;
};

TEST(Mimlet, CameraDepthAndName) {
  engine::Engine engine;
  auto* go = engine::GameObject::Create("mimlet");
  auto* manager = go->AddComponent<MimletManager>();
  manager->m_camera = go->AddComponent<engine::Camera>();
  manager->ChangeCameraDepthHigher();
  manager->ChangeCameraDepthHigher();
  EXPECT_EQ(manager->m_camera->depth, 55);
  manager->ChangeCameraDepthLower();
  manager->ChangeCameraDepthLower();
  EXPECT_EQ(manager->m_camera->depth, 10);

  auto puppets = std::make_shared<Puppets>();
  engine.SetService<IPuppetNames>(puppets);
  EXPECT_EQ(MimletTypeString::GetMimletName(), "Momo");
  puppets->current = 2;  // the name follows the puppet chosen at the time of the call
  EXPECT_EQ(MimletTypeString::GetMimletName(), "Mimi");
}

}  // namespace
}  // namespace puzzle::gimmicks
