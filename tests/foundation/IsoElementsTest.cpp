// Isometric objects: the node placed from the isometric position while the object is enabled.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/GameObject.h"
#include "foundation/presentation/IsoElements.h"

namespace {

using engine::Vector3;
using foundation::IsoObject;

class IsoElementsTest : public test::EngineTest {};

TEST_F(IsoElementsTest, PositionIsAppliedToTheNodeWhileEnabled) {
  auto* go = engine::GameObject::Create("Puppet");
  auto* iso = go->AddComponent<IsoObject>();
  iso->tileSize = {2, 1};
  iso->SetPosition({3, 1, 0});
  eng().Step(1.0 / 60);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(2, 2, 0));  // (x - y) * 1, (x + y) * 0.5

  iso->SetPosition({1, 1, 2});
  eng().Step(1.0 / 60);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 3, 0));

  // Switched off, the object keeps its position but leaves the node to others.
  iso->SetEnabled(false);
  go->transform()->SetLocalPosition({9, 9, 0});
  iso->SetPosition({0, 0, 0});
  eng().Step(1.0 / 60);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(9, 9, 0));
  EXPECT_EQ(iso->position(), Vector3(0, 0, 0));
  iso->SetEnabled(true);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

}  // namespace
