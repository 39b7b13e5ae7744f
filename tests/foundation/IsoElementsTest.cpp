// Isometric objects: switching a subtree's on and off, and a position field handed on every frame.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/GameObject.h"
#include "foundation/presentation/IsoElements.h"

namespace {

using engine::Vector3;
using foundation::IsoObject;

class IsoElementsTest : public test::EngineTest {};

TEST_F(IsoElementsTest, EnablerSwitchesTheObjectsOfActiveDescendantsOnly) {
  auto* root = engine::GameObject::Create("Root");
  auto* child = engine::GameObject::Create("Child", root->transform());
  auto* grandchild = engine::GameObject::Create("Grandchild", child->transform());
  auto* hidden = engine::GameObject::Create("Hidden", root->transform());
  IsoObject* isos[] = {root->AddComponent<IsoObject>(), child->AddComponent<IsoObject>(),
                       grandchild->AddComponent<IsoObject>(), hidden->AddComponent<IsoObject>()};
  hidden->SetActive(false);
  auto* enabler = root->AddComponent<foundation::IsoElementEnabler>();

  enabler->DisableIsoElements();
  EXPECT_FALSE(isos[0]->enabled());
  EXPECT_FALSE(isos[1]->enabled());
  EXPECT_FALSE(isos[2]->enabled());
  EXPECT_TRUE(isos[3]->enabled());  // below an inactive object: untouched
  enabler->EnableIsoElements();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(isos[i]->enabled()) << i;
}

TEST_F(IsoElementsTest, PositionIsCopiedAtStartAndHandedOnEveryFrame) {
  auto* go = engine::GameObject::Create("Puppet");
  auto* iso = go->AddComponent<IsoObject>();
  iso->tileSize = {2, 1};
  iso->SetPosition({3, 1, 0});
  auto* holder = go->AddComponent<foundation::IsoPosition>();
  eng().Step(1.0 / 60);
  EXPECT_EQ(holder->position, Vector3(3, 1, 0));
  EXPECT_EQ(go->transform()->localPosition(), Vector3(2, 2, 0));  // (x - y) * 1, (x + y) * 0.5

  holder->position = {1, 1, 2};  // as an animation would
  eng().Step(1.0 / 60);
  EXPECT_EQ(iso->position(), Vector3(1, 1, 2));
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 3, 0));

  // Switched off, the object keeps its position but leaves the node to others.
  iso->SetEnabled(false);
  go->transform()->SetLocalPosition({9, 9, 0});
  holder->position = {0, 0, 0};
  eng().Step(1.0 / 60);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(9, 9, 0));
  iso->SetEnabled(true);
  EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
}

}  // namespace
