/*
 * Checks layer records at two stages, parsing and placement. The plain tests call ReadLevelData
 * alone and look at the parsed lists, so they build no board. The fixture tests go through
 * BuildWith, which adds the records to a text board and starts the level, and then inspect the
 * layers that stand on it.
 */
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"
#include "puzzle/gimmicks/BoxFrontLayer.h"

namespace puzzle::gimmicks {
namespace {

TEST(LayerRecords, MissingKeysKeepTheirDefaults) {
  auto level = ReadLevelData(R"({"m_frontLayerDatas":[{}],"m_backLayerDatas":[{}],
    "m_bottomLayerDatas":[{}],"m_bottomLayerGroupDatas":[{}]})");
  ASSERT_TRUE(level);
  ASSERT_EQ(level->m_frontLayerDatas.size(), 1u);
  const auto& f = level->m_frontLayerDatas[0];
  EXPECT_EQ(f.m_type, FrontLayerType::None);
  EXPECT_EQ(f.m_position, (Vector2Int{0, 0}));
  EXPECT_EQ(f.m_durability, 1);
  const auto& b = level->m_backLayerDatas[0];
  EXPECT_EQ(b.m_type, BackLayerType::None);
  EXPECT_EQ(b.m_durability, 1);
  // 100 is the Null direction, so a river tile whose record leaves the key out has no source side.
  EXPECT_EQ(b.m_direction, 100);
  const auto& c = level->m_bottomLayerDatas[0];
  EXPECT_EQ(c.m_type, BottomLayerType::None);
  EXPECT_EQ(c.m_width, 1);
  EXPECT_EQ(c.m_height, 1);
  EXPECT_EQ(c.m_downDirection, 2);
  EXPECT_EQ(c.m_groupID, 0);
  EXPECT_EQ(level->m_bottomLayerGroupDatas[0].m_ID, 0);
  EXPECT_EQ(level->m_bottomLayerGroupDatas[0].m_objectNumber, 1);
}

// A list key holding an object, or a position holding a number, fails the whole read; it does not
// fall back to defaults as a missing key does.
TEST(LayerRecords, WrongShapeIsRejected) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  EXPECT_FALSE(ReadLevelData(R"({"m_frontLayerDatas":{"m_type":1}})"));
  EXPECT_FALSE(ReadLevelData(R"({"m_backLayerDatas":[{"m_position":3}]})"));
}

class LayerPlacementTest : public LayerFixture {};

// The first text row is y = 1, so both records at (0,1) cover the R: tape first, then the box
// above it because its record comes later.
TEST_F(LayerPlacementTest, FrontLayersStackInRecordOrderAndCoverEmptySlots) {
  ASSERT_TRUE(BuildWith("R G .\nB Y R", R"({"m_frontLayerDatas":[
      {"m_type":2,"m_position":{"x":0,"y":1}},
      {"m_type":1,"m_position":{"x":0,"y":1},"m_durability":3},
      {"m_type":3,"m_position":{"x":2,"y":1}}]})"));
  Piece* covered = At(0, 1)->GetPiece();
  ASSERT_EQ(covered->FrontLayers().size(), 2u);
  EXPECT_TRUE(dynamic_cast<TapeFrontLayer*>(covered->FrontLayers()[0]));
  auto* box = dynamic_cast<BoxFrontLayer*>(covered->TopFrontLayer());
  ASSERT_TRUE(box);
  EXPECT_EQ(box->GetDurability(), 3);
  EXPECT_FALSE(covered->IsMatchable());
  ASSERT_TRUE(At(2, 1)->GetPiece());
  EXPECT_EQ(At(2, 1)->GetPiece()->GetPieceType(), PieceType::EmptyPiece);
}

// Five tiles share group 7. A group number of 2 places two of them, 0 places none, and without a
// group record all five are placed. Only the count is checked, not which tiles were picked.
TEST_F(LayerPlacementTest, GroupsPlaceTheirNumberOfRecords) {
  struct Case {
    const char* groups;
    int expected;
  };
  const Case cases[] = {{R"("m_bottomLayerGroupDatas":[{"m_ID":7,"m_objectNumber":2}],)", 2},
                        {R"("m_bottomLayerGroupDatas":[{"m_ID":7,"m_objectNumber":0}],)", 0},
                        {"", 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.groups);
    std::string json = std::string("{") + c.groups + R"("m_bottomLayerDatas":[)";
    for (int x = 0; x < 5; ++x)
      json += std::string(x ? "," : "") + R"({"m_type":1,"m_groupID":7,"m_position":{"x":)" + std::to_string(x) +
              R"(,"y":0}})";
    json += "]}";
    ASSERT_TRUE(BuildWith("R G B Y R", json));
    EXPECT_EQ(static_cast<int>(layers->BottomLayers.size()), c.expected);
  }
}

}  // namespace
}  // namespace puzzle::gimmicks
