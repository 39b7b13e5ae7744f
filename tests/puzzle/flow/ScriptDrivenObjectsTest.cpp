// The level's objects that scripts drive by name: moves and turns under named easings, the coin window's own
// show, and the tutorial filter's tile layer over the board.
#include "FlowFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "engine/scene/TilemapRenderer.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/flow/TutorialFilterTilemap.h"

namespace puzzle::flow {
namespace {

using engine::Vector3;

class ScriptDrivenObjectsTest : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    ASSERT_TRUE(Make("R G B Y R\nG B Y R G\nB Y R G B\nR R G B Y\nY G B R G\n", 10));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
    Start();
    ASSERT_TRUE(Playable());
    filter = Flow().tutorialFilter.Get();
    ASSERT_NE(filter, nullptr);
  }
  void Seconds(double s) { E().StepFrames(static_cast<int>(s * 60 + 0.5), 1.0 / 60.0); }
  static bool Near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-3f; }
  engine::TilemapRenderer& Layer() { return *filter->m_tilemap.Get(); }
  TutorialFilterTilemap* filter = nullptr;
};

TEST_F(ScriptDrivenObjectsTest, MovesAndTurnsFollowTheirEasingAndAWrongNameChangesNothing) {
  auto* parent = engine::GameObject::Create("Parent");
  parent->transform()->SetPosition({100, 0, 0});
  auto* object = engine::GameObject::Create("Mover", parent->transform())->AddComponent<gimmicks::ControlableFromJavaScript>();
  object->gameObject()->SetActive(false);
  object->transform()->SetLocalPosition({0, 0, 5});
  object->Invoke("Show", {foundation::JsonNode(foundation::JsonValue(foundation::JsonArray{1.0, 2.0, 9.0}))});
  EXPECT_TRUE(object->gameObject()->activeSelf());
  EXPECT_TRUE(Near(object->transform()->localPosition(), {1, 2, 5}));  // its own depth kept
  EXPECT_TRUE(Near(object->GetPosition(), {101, 2, 5}));               // answered in the world

  object->DOMove({11, 2, 5}, 1.0f, "InQuad");
  Seconds(0.5);
  EXPECT_NEAR(object->transform()->localPosition().x, 1 + 10 * 0.25f, 0.3f);  // a quarter of the way at half time
  // Names are matched exactly: the wrong case fails and the running move goes on.
  EXPECT_THROW(object->DOMove({0, 0, 0}, 1.0f, "inquad"), foundation::InvalidOperationException);
  EXPECT_THROW(object->DORotate({0, 0, 90}, 1.0f, "Bouncy"), foundation::InvalidOperationException);
  Seconds(0.6);
  EXPECT_TRUE(Near(object->transform()->localPosition(), {11, 2, 5}));

  // A turn takes the shortest way: from 350 to 10 degrees passes 0, not 180.
  object->SetRotation({0, 0, 350});
  object->DORotate({0, 0, 10}, 1.0f, "Linear");
  Seconds(0.5);
  const float z = object->GetRotation().z;
  EXPECT_TRUE(z > 355 || z < 5) << z;
  Seconds(0.6);
  EXPECT_NEAR(object->GetRotation().z, 10, 0.1f);
}

TEST_F(ScriptDrivenObjectsTest, TheLevelsObjectsAnswerByTheirNamesAndTheCoinWindowShowsWithoutActivating) {
  auto& registry = foundation::ScriptTargetRegistry();
  for (const char* name : {ClearTelop::ObjectName, GainCoinWindow::ObjectName, TutorialFilterTilemap::ObjectName})
    EXPECT_TRUE(registry.FindTarget(name)) << name;
  auto* window = Flow().coinWindow.Get();
  window->gameObject()->SetActive(false);
  window->transform()->SetLocalPosition({0, 0, 3});
  foundation::IScriptTarget& target = *registry.FindTarget(GainCoinWindow::ObjectName).Target();
  target.Invoke("Show", {foundation::JsonNode(foundation::JsonValue(4.0)), foundation::JsonNode(foundation::JsonValue(-6.0))});
  EXPECT_FALSE(window->gameObject()->activeSelf());  // the clear screen makes it active
  EXPECT_TRUE(Near(window->transform()->localPosition(), {4, -6, 3}));
  EXPECT_EQ(window->AnimatorState, GainCoinWindow::InState);
  EXPECT_EQ(window->EntryPlays, 1);
}

TEST_F(ScriptDrivenObjectsTest, TheFilterDarkensAroundTheCameraCellAndOpensHolesOverSlots) {
  EXPECT_FALSE(filter->IsActive);
  EXPECT_EQ(Layer().TileCount(), 0u);
  // Laid on the board's grid: a cell's centre is its slot's place.
  auto* grid = board::BoardGrid::Instance();
  EXPECT_TRUE(Near(Layer().GetCellCenterWorld({3, 2}), grid->GetTilemapPosition({3, 2})));

  auto* camera = engine::GameObject::Create("BoardCamera")->AddComponent<engine::Camera>();
  Flow().mainCamera.m_mainCamera = camera;
  const auto place = [&](engine::Vector2Int cell) {
    const Vector3 at = grid->GetTilemapPosition(cell);
    camera->transform()->SetPosition({at.x, at.y, -10});
  };
  struct Case {
    engine::Vector2Int cameraCell;
  };
  for (const Case c : {Case{{2, 2}}, Case{{40, -7}}}) {  // the second as after the camera moved to another wave
    SCOPED_TRACE(c.cameraCell.x);
    place(c.cameraCell);
    filter->FillAll();
    EXPECT_TRUE(filter->IsActive);
    EXPECT_EQ(Layer().TileCount(), 31u * 21u);
    const auto at = c.cameraCell;
    EXPECT_TRUE(Layer().HasTile({at.x - 15, at.y - 10}));
    EXPECT_TRUE(Layer().HasTile({at.x + 15, at.y + 10}));
    EXPECT_FALSE(Layer().HasTile({at.x + 16, at.y}));
    EXPECT_FALSE(Layer().HasTile({at.x, at.y - 11}));
    filter->ClearAll();
  }
  place({2, 2});
  filter->FillAll();
  filter->Invoke("RemoveTile", {foundation::JsonNode(foundation::JsonValue(foundation::JsonArray{1.0, 3.0}))});
  filter->RemoveTile({1, 3});     // again: nothing more
  filter->RemoveTile({90, 90});  // outside the filter: nothing
  EXPECT_FALSE(Layer().HasTile({1, 3}));
  EXPECT_EQ(Layer().TileCount(), 31u * 21u - 1);
  filter->m_testRemovePosition = {0, 0};
  filter->TestRemoveTile();
  EXPECT_FALSE(Layer().HasTile({0, 0}));
  filter->ClearAll();
  EXPECT_FALSE(filter->IsActive);
  EXPECT_EQ(Layer().TileCount(), 0u);
}

TEST_F(ScriptDrivenObjectsTest, AskingForTheSuggestedSwapLeavesTheLevelsDrawsAsTheyWere) {
  engine::Random expected = E().random;
  const auto cells = filter->SuggestedCells();
  ASSERT_GE(cells.size(), 4u);  // three that line up and the cell a piece leaves
  EXPECT_EQ(filter->SuggestedCells(), cells);
  EXPECT_EQ(E().random.NextUInt(), expected.NextUInt());
}

}  // namespace
}  // namespace puzzle::flow
