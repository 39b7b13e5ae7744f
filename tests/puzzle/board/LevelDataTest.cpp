#include <gtest/gtest.h>

#include "engine/Log.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {
namespace {

TEST(LevelDataTest, ReadsTheBoardListsAndKeepsDefaultsForMissingKeys) {
  const auto level = ReadLevelData(R"({
    "m_moves": 20,
    "m_pieceGenerateSettings": [{"m_color": 2, "m_appearanceRate": 1.5}],
    "m_customColorPatternDatas": [{"m_position": {"x": 1, "y": 8}, "m_colorPattern": [2, 3]}],
    "m_slotDatas": [{"m_position": {"x": 1, "y": 8}, "m_supplySourceDirection": 4, "m_isPieceGenerater": true}],
    "m_slotContentDatas": [{"m_position": {"x": 1, "y": 8}, "m_type": 13,
                            "m_generatePieceDatas": [{"m_pieceType": 10, "m_pieceColor": 101, "m_rate": 2}]}],
    "m_slotPartitionDatas": [{"m_type": 2, "m_position": {"x": 3, "y": -1}, "m_ID": 7}]
  })");
  ASSERT_TRUE(level.has_value());
  ASSERT_EQ(level->SlotDatas().size(), 1u);
  EXPECT_EQ(level->SlotDatas()[0].m_position, Vector2Int(1, 8));
  EXPECT_EQ(level->SlotDatas()[0].m_supplySourceDirection, 4);
  EXPECT_TRUE(level->SlotDatas()[0].m_isPieceGenerater);
  EXPECT_FALSE(level->SlotDatas()[0].m_isCollector);
  const auto& piece = level->PieceDatas().at(0);
  EXPECT_EQ(piece.m_type, PieceType::PieceGeneratorPiece);
  EXPECT_EQ(piece.m_color, ColorLabel::Random);  // default of a piece record
  EXPECT_EQ(piece.m_durability, 1);
  EXPECT_EQ(piece.m_generatePieceDatas.at(0).m_pieceColor, ColorLabel::Random);
  EXPECT_FLOAT_EQ(piece.m_generatePieceDatas.at(0).m_rate, 2.0f);
  const auto& partition = level->SlotPartitionDatas().at(0);
  EXPECT_EQ(partition.m_type, SlotPartitionType::WarpGate);
  EXPECT_EQ(partition.m_direction, 5);  // missing: centre
  EXPECT_EQ(partition.m_ID, 7);
  EXPECT_EQ(level->CustomColorPatternDatas().at(0).m_colorPattern, (std::vector<ColorLabel>{ColorLabel::Red, ColorLabel::Blue}));
  EXPECT_FLOAT_EQ(level->PieceGenerateSettings().at(0).m_appearanceRate, 1.5f);
}

TEST(LevelDataTest, BrokenFilesAreLoggedAndGiveNothing) {
  engine::Log::SetConsoleOutput(false);
  for (const char* text : {"", "{", "[1,2]", R"({"m_slotDatas": [{"m_position": "x"}]})",
                           R"({"m_slotDatas": 3})"}) {
    engine::Log::ResetCounts();
    EXPECT_FALSE(ReadLevelData(text).has_value()) << text;
    EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), 1) << text;
  }
}

}  // namespace
}  // namespace puzzle::board
