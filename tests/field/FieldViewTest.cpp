// The field as the home stage shows it: the real start-up reads the field settings from the content, the
// grow manager loads the field's template, and the field's view (cameras, touch manager, isometric order)
// draws it and follows the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/assets/Assets.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "field/FieldCamera.h"
#include "field/FieldTemplates.h"
#include "field/FieldView.h"
#include "field/GrowManager.h"
#include "field/GrowStructure.h"
#include "foundation/presentation/IsoElements.h"
#include "tests/field/FieldTestSupport.h"

namespace fieldtest {
namespace {

using engine::Vector2;
using engine::Vector3;

class FieldViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1280, 720);
    auto& assets = engine::Assets::Get();
    assets.SetContentFolder(MT_CONTENT_DIR);
    ASSERT_TRUE(assets.LoadLocalCatalog(std::filesystem::path(MT_CONTENT_DIR) / "catalog.json"));
    field::RegisterFieldContent();
    engine::EventSystem::Get();
    view = field::BuildFieldView();
    grow = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
    ASSERT_TRUE(scene.StepUntil([&] { return grow->IsInitialized(); }));
    // The outdoor field, whose border is wider than the view.
    grow->LoadField(field::GrowManager::DefaultField);
    ASSERT_TRUE(scene.StepUntil([&] { return grow->IsLoaded(); }));
  }
  void TearDown() override { scene.initializer->UnloadSettings(); }
  void Step(int frames = 1) { scene.engine.StepFrames(frames, 0.01); }

  FieldScene scene{true};
  field::FieldView view;
  field::GrowManager* grow = nullptr;
};

TEST_F(FieldViewTest, BothCamerasTakeTheLoadedFieldsPlaceAndLimits) {
  const auto* entry = grow->FieldInfo();
  ASSERT_NE(entry, nullptr);
  for (field::FieldCamera* camera : {static_cast<field::FieldCamera*>(view.touchCamera), view.talkCamera}) {
    EXPECT_EQ(camera->m_moveBorder.width, entry->MoveBorder().width);
    EXPECT_EQ(camera->GetSize(), entry->OrthographicSize());
    const Vector3 p = camera->GetPosition();
    EXPECT_EQ(Vector2(p.x, p.y), entry->CameraPosition());
    EXPECT_EQ(p.z, -10);
    EXPECT_EQ(camera->m_orthographicSizeMin, entry->OrthographicRange().x);
    EXPECT_LE(camera->m_orthographicSizeMax, entry->MoveBorder().height / 2);
  }
  EXPECT_TRUE(view.touchCamera->Enable());
  EXPECT_FALSE(view.talkCamera->Enable());

  // An iso position is one of the loaded field's cells: the camera goes over that structure.
  auto* structure = grow->Structures().front().second.Get();
  ASSERT_NE(structure, nullptr);
  view.touchCamera->SetSize(view.touchCamera->m_orthographicSizeMin);
  view.touchCamera->SetIsoPosition(structure->GetComponent<foundation::IsoObject>()->position());
  const Vector3 over = structure->transform()->position();
  EXPECT_NEAR(view.touchCamera->GetPosition().x, over.x, 1e-4f);
  EXPECT_NEAR(view.touchCamera->GetPosition().y, over.y, 1e-4f);
}

TEST_F(FieldViewTest, TheGroundIsDrawnFirstAndTheStructuresFarToNear) {
  Step();
  engine::DrawList list;
  engine::BuildDrawList(list);
  int lastTile = -1, firstTile = -1, lastEdge = -1, firstStructure = -1, edges = 0, paths = 0;
  std::vector<float> structureDepths;
  for (int i = 0; i < static_cast<int>(list.commands.size()); ++i) {
    const auto& command = list.commands[static_cast<std::size_t>(i)];
    const engine::GameObject* source = command.source;
    if (source->name().rfind("Tile_", 0) == 0) {
      lastTile = i;
      if (firstTile < 0) firstTile = i;
      paths += command.sprite && command.sprite->name == "Field/Tile/Path";
    }
    if (source->name() == "Edge") lastEdge = i, ++edges;
    if (auto* s = source->GetComponent<field::GrowStructure>()) {
      if (firstStructure < 0) firstStructure = i;
      const Vector3 cell = s->GetComponent<foundation::IsoObject>()->position();
      structureDepths.push_back(cell.x + cell.y);
    }
  }
  ASSERT_GE(lastTile, 0);
  ASSERT_FALSE(structureDepths.empty());
  EXPECT_LT(lastTile, firstStructure);
  EXPECT_TRUE(std::is_sorted(structureDepths.rbegin(), structureDepths.rend()));
  // The earth sides under the two near edges of the 12 x 12 ground lie beneath it; the paths are ground.
  EXPECT_EQ(edges, 24);
  EXPECT_LT(lastEdge, firstTile);
  EXPECT_GT(paths, 0);
}

TEST_F(FieldViewTest, TheMouseDragsTheFieldAndTheWheelZoomsIt) {
  field::CameraUI* camera = view.touchCamera;
  const Vector3 start = camera->GetPosition();
  const float size = camera->GetSize();
  const Vector2 centre{640, 360};
  engine::Input::InjectMouseButton(0, true, centre);
  Step(7);
  engine::Input::InjectMouseMove(centre + Vector2{-36, 0});
  Step();
  // 720 pixels show twice the size: the field follows the pointer to the left, the camera goes right.
  EXPECT_NEAR(camera->GetPosition().x, start.x + 36 * 2 * size / 720, 1e-3f);
  engine::Input::InjectMouseButton(0, false, centre + Vector2{-36, 0});
  Step(300);

  engine::Input::InjectMouseWheel({0, 1});
  Step();
  EXPECT_NEAR(camera->GetSize(), std::max(size * 0.9f, camera->m_orthographicSizeMin), 1e-4f);
  for (int i = 0; i < 30; ++i) {
    engine::Input::InjectMouseWheel({0, -1});
    Step();
  }
  EXPECT_EQ(camera->GetSize(), camera->m_orthographicSizeMax);
}

}  // namespace
}  // namespace fieldtest
