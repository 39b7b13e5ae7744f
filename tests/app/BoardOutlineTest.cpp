// The board's frame as the player sees it: a picture per outline tile, turned towards its slots, in step
// with the board the grid holds.
#include "app/BoardOutline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardScene.h"

namespace app {
namespace {

using puzzle::board::BoardScene;

class BoardOutlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    scene = BoardScene::Create();
    parent = engine::GameObject::Create("LevelView")->transform();
  }
  void Build(const std::string& text) {
    auto level = puzzle::board::ParseBoardText(text);
    ASSERT_TRUE(level && scene.StartLevel(*level));
  }
  // The pictures standing on a cell, by sprite name, sorted.
  std::vector<std::string> At(engine::Vector2Int cell) {
    std::vector<std::string> names;
    const auto where = scene.grid->GetTilemapPosition(cell);
    for (engine::Transform* child : parent->children())
      if (auto* r = child->GetComponent<engine::SpriteRenderer>(); r && child->position() == where)
        names.push_back(r->sprite()->name);
    std::sort(names.begin(), names.end());
    return names;
  }

  engine::Engine engine;
  BoardScene scene;
  engine::Transform* parent = nullptr;
  BoardOutline outline;
};

TEST_F(BoardOutlineTest, EveryOutlineTileIsDrawnTurnedTowardsItsSlots) {
  Build("R # G\n");
  outline.Sync(*scene.grid, parent);
  using V = std::vector<std::string>;
  // Between the two slots: an edge towards each; above the gap: a corner dot towards each diagonal slot.
  EXPECT_EQ(At({1, 0}), (V{"Board/outline_1_270.png", "Board/outline_1_90.png"}));
  EXPECT_EQ(At({1, 1}), (V{"Board/outline_0_180.png", "Board/outline_0_90.png"}));
  EXPECT_EQ(At({0, 1}), (V{"Board/outline_1_180.png"}));
  EXPECT_EQ(At({-1, 0}), (V{"Board/outline_1_270.png"}));
  EXPECT_EQ(At({-1, -1}), (V{"Board/outline_0_270.png"}));
  EXPECT_EQ(At({0, 0}), V{}) << "a slot's own cell has no frame";
  EXPECT_EQ(outline.Count(), 16u);
}

TEST_F(BoardOutlineTest, PicturesFollowANewBoard) {
  Build("R R R\n"
        "R # R\n"
        "R R R\n");
  outline.Sync(*scene.grid, parent);
  EXPECT_EQ(At({1, 1}), (std::vector<std::string>{"Board/outline_4_0.png"}));
  EXPECT_EQ(outline.Count(), 17u);

  // A smaller board: only its own eight tiles are left standing.
  Build("R\n");
  outline.Sync(*scene.grid, parent);
  engine.Step(1.0 / 60);
  EXPECT_EQ(outline.Count(), 8u);
  EXPECT_EQ(parent->children().size(), 8u);
  EXPECT_EQ(At({0, 1}), (std::vector<std::string>{"Board/outline_1_180.png"}));
  EXPECT_EQ(At({1, 1}), (std::vector<std::string>{"Board/outline_0_90.png"}));
}

}  // namespace
}  // namespace app
