// The isometric view's drawing order, read from the frame's draw list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "field/IsoView.h"
#include "foundation/presentation/IsoElements.h"

namespace field {
namespace {

using engine::Vector3;

class IsoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* cam = engine::GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->orthographicSize = 6;
    field = engine::GameObject::Create("Field");
    field->AddComponent<IsoView>();
  }
  void TearDown() override { eng.DestroyAll(); }
  // A node of the field at an iso position with a sprite; a height of 0 is a flat ground tile.
  engine::GameObject* Place(const std::string& name, Vector3 iso, Vector3 size, engine::Transform* parent = nullptr) {
    auto* go = engine::GameObject::Create(name, parent ? parent : field->transform());
    auto* o = go->AddComponent<foundation::IsoObject>();
    o->size = size;
    o->SetPosition(iso);
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(engine::Sprite::Create("Field/" + name));
    r->SetSortingOrder(100);  // whatever the template said, the view decides
    return go;
  }
  std::vector<std::string> DrawnOrder() {
    eng.StepFrames(1);
    engine::DrawList list;
    engine::BuildDrawList(list);
    std::vector<std::string> names;
    for (const auto& c : list.commands) names.push_back(c.source->name());
    return names;
  }

  engine::Engine eng;
  engine::GameObject* field = nullptr;
};

TEST_F(IsoViewTest, GroundFirstThenFarToNearAndLowToHigh) {
  Place("Near", {0, 0, 0}, {1, 1, 1});
  Place("TileNear", {0, 0, 0}, {1, 1, 0});
  Place("OnTopOfNear", {0, 0, 1}, {1, 1, 1});
  Place("Far", {2, 2, 0}, {1, 1, 2});
  Place("TileFar", {2, 1, 0}, {1, 1, 0});
  Place("Left", {2, 0, 0}, {1, 1, 1});  // as deep as the far tile's neighbour row, nearer than Far
  Place("Big", {0, 3, 0}, {3, 3, 2});   // its footprint's middle is the deepest
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"TileFar", "TileNear", "Big", "Far", "Left", "Near", "OnTopOfNear"}));
}

TEST_F(IsoViewTest, APictureNoTallerThanItsCellLiesOnTheGround) {
  Place("Post", {0, 0, 0}, {1, 1, 1});
  auto* tile = Place("Tile", {0, 0, 0}, {1, 1, 1});
  // A cell is 1 x 0.5 world units; a 100 x 50 pixel diamond fills it exactly.
  tile->GetComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::Create("Field/Diamond", {100, 50}));
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"Tile", "Post"}));
  tile->transform()->SetLocalScale({1, 1.5f, 1});  // stretched taller than its cell, it stands
  EXPECT_EQ(DrawnOrder(), (std::vector<std::string>{"Post", "Tile"}));
}

TEST_F(IsoViewTest, AMovingObjectChangesPlaceAndChildrenDrawWithTheirOwner) {
  auto* mover = Place("Mover", {0, 0, 0}, {1, 1, 1});
  auto* shadow = engine::GameObject::Create("MoverShadow", mover->transform());
  shadow->AddComponent<engine::SpriteRenderer>()->SetSprite(engine::Sprite::Create("Field/Shadow"));
  Place("Crate", {1, 1, 0}, {1, 1, 1});
  // A child with its own iso object is ordered on its own.
  Place("Flag", {3, 3, 0}, {1, 1, 1}, mover->transform());
  auto order = DrawnOrder();
  EXPECT_EQ(order, (std::vector<std::string>{"Flag", "Crate", "Mover", "MoverShadow"}));

  mover->GetComponent<foundation::IsoObject>()->SetPosition({4, 4, 0});
  order = DrawnOrder();
  EXPECT_EQ(order, (std::vector<std::string>{"Mover", "MoverShadow", "Flag", "Crate"}));
}

}  // namespace
}  // namespace field
