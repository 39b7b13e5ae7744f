#include <gtest/gtest.h>

#include <algorithm>

#include "LayerFixture.h"
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"
#include "puzzle/gimmicks/WeedBackLayer.h"

namespace puzzle::gimmicks {
namespace {

class BeckoningCatTest : public LayerFixture {
 protected:
  BeckoningCatBottomLayer* Cat() {
    return layers->BottomLayers.empty() ? nullptr : dynamic_cast<BeckoningCatBottomLayer*>(layers->BottomLayers[0]);
  }
};

TEST_F(BeckoningCatTest, CellsForEachLegDirection) {
  struct Case {
    Direction::Type leg;
    std::vector<Vector2Int> cells;
    float angle;
  };
  const Case cases[] = {
      {Direction::Type::Bottom, {{2, 8}, {2, 7}, {2, 6}, {3, 8}, {3, 7}, {3, 6}}, 0},
      {Direction::Type::Top, {{2, 8}, {2, 9}, {2, 10}, {1, 8}, {1, 9}, {1, 10}}, 180},
      {Direction::Type::Left, {{2, 8}, {1, 8}, {0, 8}, {2, 7}, {1, 7}, {0, 7}}, 270},
      {Direction::Type::Right, {{2, 8}, {3, 8}, {4, 8}, {2, 9}, {3, 9}, {4, 9}}, 90},
  };
  ASSERT_TRUE(BuildWith("R", "{}"));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.leg));
    auto* cat = dynamic_cast<BeckoningCatBottomLayer*>(layers->GenerateBottomLayer(BottomLayerType::BeckoningCat, {2, 8}, 2, 3, c.leg));
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->Positions, c.cells);
    EXPECT_EQ(cat->Sprite, "2x3");
    EXPECT_EQ(cat->SpriteAngle, c.angle);
  }
}

TEST_F(BeckoningCatTest, RevealedOnceWhenTheLastBackLayerOnItsCellsGoes) {
  // A 1x2 cat under (0,1) and (0,0), each cell under a weed; a box stands on the upper piece.
  ASSERT_TRUE(BuildWith("R G\nB Y", R"({
      "m_backLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":1}},{"m_type":1,"m_position":{"x":0,"y":0},"m_durability":2}],
      "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":1},"m_width":1,"m_height":2}],
      "m_frontLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":1},"m_durability":2}]})"));
  auto* cat = Cat();
  ASSERT_TRUE(cat);
  // Only the cat's cells count: a box elsewhere is not hit.
  auto* weedLow = Back<WeedBackLayer>(0, 0);
  EXPECT_TRUE(weedLow->IsHideBottomLayer());
  Board().DamageToSlotSurface(At(0, 1));  // upper weed and its piece go
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(cat->IsRevealed());
  Board().DamageToSlotSurface(At(0, 0));  // the lower weed down to one point
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(weedLow->IsHideBottomLayer());
  EXPECT_FALSE(cat->IsRevealed());
  Board().DamageToSlotSurface(At(0, 0));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Played("se_puz_maneki01"), 1);
  EXPECT_TRUE(layers->BottomLayers.empty());
  // A later unearth at its cells (a weed grown there and gone) does nothing more.
  cat->Unearth({0, 0});
  EXPECT_EQ(Played("se_puz_maneki01"), 1);
}

TEST_F(BeckoningCatTest, RevealHitsTheTopLayerOfACoveredPiece) {
  ASSERT_TRUE(BuildWith("R\nB", R"({
      "m_backLayerDatas":[{"m_type":2,"m_position":{"x":0,"y":0}}],
      "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":1},"m_width":1,"m_height":2}],
      "m_frontLayerDatas":[{"m_type":2,"m_position":{"x":0,"y":1},"m_durability":2}]})"));
  Piece* covered = At(0, 1)->GetPiece();
  auto* tape = dynamic_cast<DurableFrontLayer*>(covered->TopFrontLayer());
  Board().DamageToSlotSurface(At(0, 0));  // the newspaper goes, the cat is revealed
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Played("se_puz_maneki01"), 1);
  EXPECT_EQ(tape->GetDurability(), 1);  // the tape took the cat's hit for its piece
  EXPECT_EQ(At(0, 1)->GetPiece(), covered);
}

}  // namespace
}  // namespace puzzle::gimmicks
