// The grid's developer overlays: supply paths painted over the slot tiles, the predicted board below it.
#include <climits>

#include "BoardFixture.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/PredictionSlot.h"

namespace puzzle::board {
namespace {

using BoardGridOverlayTest = BoardFixture;

TEST_F(BoardGridOverlayTest, SupplyOverlayPaintsPriorityOnePathsRedHigherOnesBlueAndTheRestPlain) {
  ASSERT_TRUE(Build("R G R G R\n"));
  struct Case {
    int x;
    bool onPath;
    int priority;
    TileKind tile;
  };
  // (1, 0) and (3, 0) would be dark slot tiles; off the paths the overlay gives the plain tile everywhere.
  const Case cases[] = {{0, true, 1, TileKind::TestRed},
                        {1, true, 2, TileKind::TestBlue},
                        {2, true, INT_MAX, TileKind::TestBlue},
                        {3, false, 0, TileKind::SlotTile},
                        {4, false, 1, TileKind::SlotTile}};
  for (const auto& c : cases) {
    Slot* slot = Board().GetSlot({c.x, 0});
    slot->IsOnSupplyPath = c.onPath;
    slot->SupplySourcePriority = c.priority;
  }
  ASSERT_EQ(scene.grid->GetTile({1, 0}, 0)->kind, TileKind::DarkSlotTile);
  scene.grid->TestUpdateSupplyInfoTiles();
  for (const auto& c : cases) {
    const Tile* tile = scene.grid->GetTile({c.x, 0}, 0);
    ASSERT_NE(tile, nullptr) << c.x;
    EXPECT_EQ(tile->kind, c.tile) << c.x;
  }
}

TEST_F(BoardGridOverlayTest, PredictionOverlayDrawsNothingWhileSwitchedOff) {
  ASSERT_TRUE(Build("R G\nE .\n"));
  const std::size_t tiles = scene.grid->TileCount();
  ASSERT_FALSE(scene.grid->IsEnablePredictionBoardTile);
  PredictionManager::UpdateInfo();
  scene.grid->TestUpdatePredictionBoardTile();
  EXPECT_EQ(scene.grid->TileCount(), tiles);
  EXPECT_EQ(scene.grid->GetTile({0, 1 - 10}, 5), nullptr);
}

TEST_F(BoardGridOverlayTest, PredictionOverlayShowsThePredictedPieceOfEverySlotTenCellsDown) {
  ASSERT_TRUE(Build("R G\nE B\n"));
  scene.grid->TestTogglePredictionBoardTile();
  ASSERT_TRUE(scene.grid->IsEnablePredictionBoardTile);
  // The prediction update draws the overlay itself.
  PredictionManager::UpdateInfo();
  auto piece = [&](Vector2Int p) { return scene.grid->GetTile({p.x, p.y - 10}, 1); };
  auto frame = [&](Vector2Int p) { return scene.grid->GetTile({p.x, p.y - 10}, 5); };
  for (Vector2Int p : {Vector2Int{0, 1}, Vector2Int{1, 1}, Vector2Int{0, 0}, Vector2Int{1, 0}}) {
    ASSERT_NE(frame(p), nullptr);
    EXPECT_EQ(frame(p)->kind, TileKind::TestBlue);
  }
  ASSERT_NE(piece({0, 1}), nullptr);
  EXPECT_EQ(piece({0, 1})->kind, TileKind::TestRedPiece);
  EXPECT_EQ(piece({1, 1})->kind, TileKind::TestGreenPiece);
  EXPECT_EQ(piece({1, 0})->kind, TileKind::TestBluePiece);
  // An empty piece is another kind.
  EXPECT_EQ(piece({0, 0})->kind, TileKind::TestUnknownPiece);
  // A slot predicted to stay empty has no piece tile (and loses the one it had).
  Board().GetSlot({1, 1})->Prediction().m_piece = nullptr;
  scene.grid->TestUpdatePredictionBoardTile();
  EXPECT_EQ(piece({1, 1}), nullptr);
}

TEST_F(BoardGridOverlayTest, ChangeSlotTileTakesBlueAndRedOnly) {
  ASSERT_TRUE(Build("R G R\n"));
  scene.grid->TestChangeSlotTile({0, 0}, "blue");
  scene.grid->TestChangeSlotTile({1, 0}, "red");
  scene.grid->TestChangeSlotTile({2, 0}, "green");
  EXPECT_EQ(scene.grid->GetTile({0, 0}, 0)->kind, TileKind::TestBlue);
  EXPECT_EQ(scene.grid->GetTile({1, 0}, 0)->kind, TileKind::TestRed);
  EXPECT_EQ(scene.grid->GetTile({2, 0}, 0)->kind, TileKind::SlotTile);
}

}  // namespace
}  // namespace puzzle::board
