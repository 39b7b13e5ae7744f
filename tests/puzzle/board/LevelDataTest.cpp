/*
 * Feeds small JSON texts to ReadLevelData and CheckLevelLayout and pins down what each accepts,
 * refuses and reports. The reader judges each value by itself and gives an optional level; on a
 * refusal it is empty, one error is logged and the caller's error string, if passed, holds the
 * message. The layout check then takes a level that was read and compares its lists with each
 * other, so its cases must first pass the reader. The error counts belong to engine::Log and
 * outlive a single read, so they are reset before each text whose count is checked.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {
namespace {

TEST(LevelDataTest, ReadsTheBoardListsAndKeepsDefaultsForMissingKeys) {
  // The partition lies at (3, -1) although the only slot is at (1, 8): the reader holds a position
  // to its bounds and does not ask whether a slot is there.
  const auto level = ReadLevelData(R"({
    "m_moves": 20,
    "m_pieceGenerateSettings": [{"m_color": 2, "m_appearanceRate": 1.5}],
    "m_customColorPatternDatas": [{"m_position": {"x": 1, "y": 8}, "m_colorPattern": [2, 3]}],
    "m_slotDatas": [{"m_position": {"x": 1, "y": 8}, "m_supplySourceDirection": 4, "m_isPieceGenerater": true}],
    "m_slotContentDatas": [{"m_position": {"x": 1, "y": 8}, "m_type": 13,
                            "m_generatePieceDatas": [{"m_pieceType": 10, "m_pieceColor": 101, "m_rate": 2}]}],
    "m_slotPartitionDatas": [{"m_type": 2, "m_position": {"x": 3, "y": -1}, "m_ID": 7}]
  })");
  // An ASSERT ends the test here, because the lines below dereference the optional, which is
  // undefined when it is empty.
  ASSERT_TRUE(level.has_value());
  // The size must hold before the unchecked [0] below; the other lists go through at(0), which
  // throws on an empty list.
  ASSERT_EQ(level->SlotDatas().size(), 1u);
  EXPECT_EQ(level->SlotDatas()[0].m_position, Vector2Int(1, 8));
  EXPECT_EQ(level->SlotDatas()[0].m_supplySourceDirection, 4);
  EXPECT_TRUE(level->SlotDatas()[0].m_isPieceGenerater);
  EXPECT_FALSE(level->SlotDatas()[0].m_isCollector);
  const auto& piece = level->PieceDatas().at(0);
  EXPECT_EQ(piece.m_type, PieceType::PieceGeneratorPiece);
  EXPECT_EQ(piece.m_color, ColorLabel::Random);  // default of a piece record
  EXPECT_EQ(piece.m_durability, 1);
  // This Random is read from the 101 in the text, while the piece's own colour above had no key
  // and shows the default.
  EXPECT_EQ(piece.m_generatePieceDatas.at(0).m_pieceColor, ColorLabel::Random);
  EXPECT_FLOAT_EQ(piece.m_generatePieceDatas.at(0).m_rate, 2.0f);
  const auto& partition = level->SlotPartitionDatas().at(0);
  EXPECT_EQ(partition.m_type, SlotPartitionType::WarpGate);
  EXPECT_EQ(partition.m_direction, 5);  // missing: centre
  EXPECT_EQ(partition.m_ID, 7);
  // Entries keep their order in the file: 2 then 3 becomes Red then Blue.
  EXPECT_EQ(level->CustomColorPatternDatas().at(0).m_colorPattern, (std::vector<ColorLabel>{ColorLabel::Red, ColorLabel::Blue}));
  EXPECT_FLOAT_EQ(level->PieceGenerateSettings().at(0).m_appearanceRate, 1.5f);
}

TEST(LevelDataTest, BrokenFilesAreLoggedAndGiveNothing) {
  engine::Log::SetConsoleOutput(false);
  // Both kinds of failure are covered: text that does not parse, such as the lone brace, and valid
  // JSON of the wrong shape, such as a list at the root or a number where a list belongs.
  for (const char* text : {"", "{", "[1,2]", R"({"m_slotDatas": [{"m_position": "x"}]})",
                           R"({"m_slotDatas": 3})"}) {
    // Without the reset the second text would see a count of 2 and fail.
    engine::Log::ResetCounts();
    EXPECT_FALSE(ReadLevelData(text).has_value()) << text;
    EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), 1) << text;
  }
}

// Every number of a level file is held to its bound and every enumeration to its members; a refusal names
// the file, the field (with its list index) and the bound, and is logged once.
TEST(LevelDataTest, BoundsTable) {
  engine::Log::SetConsoleOutput(false);
  // Expected texts are only parts of the message, so long member lists can be cut short. The huge
  // x values check that the range test sees the number as written: 18446744073709551615 narrowed
  // to a 32-bit int would become -1, which lies inside -64..64.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"m_slotDatas": [{"m_position": {"x": 100000, "y": -100000}}]})",
       "m_slotDatas[0].m_position.x 100000 is outside -64..64"},
      {R"({"m_slotDatas": [{}, {"m_position": {"x": 0, "y": -65}}]})", "m_slotDatas[1].m_position.y -65 is outside -64..64"},
      {R"({"m_slotDatas": [{"m_position": {"x": 2147483648, "y": 0}}]})", "m_slotDatas[0].m_position.x 2147483648 is outside"},
      {R"({"m_slotDatas": [{"m_position": {"x": 18446744073709551615, "y": 0}}]})", "m_position.x 18446744073709551615 is outside"},
      {R"({"m_slotDatas": [{"m_position": {"x": 1.5, "y": 0}}]})", "m_slotDatas[0].m_position.x is not an integer"},
      {R"({"m_slotDatas": [{"m_supplySourceDirection": 101}]})", "m_supplySourceDirection 101 is outside 0..100"},
      {R"({"m_slotContentDatas": [{"m_color": -1}]})", "m_slotContentDatas[0].m_color -1 is not one of 0, 1, 2, 3, 4, 5, 100, 101"},
      {R"({"m_slotContentDatas": [{"m_type": 99}]})", "m_slotContentDatas[0].m_type 99 is not one of"},
      {R"({"m_slotContentDatas": [{"m_width": 10000}]})", "m_slotContentDatas[0].m_width 10000 is outside 1..4"},
      {R"({"m_slotContentDatas": [{"m_durability": 100}]})", "m_durability 100 is outside -99..99"},
      {R"({"m_slotContentDatas": [{"m_requiredColors": [2, 7]}]})", "m_slotContentDatas[0].m_requiredColors[1] 7 is not one of"},
      {R"({"m_slotContentDatas": [{"m_generatePieceDatas": [{"m_rate": -1}]}]})",
       "m_slotContentDatas[0].m_generatePieceDatas[0].m_rate -1 is outside 0..1000"},
      {R"({"m_moves": 1000})", "m_moves 1000 is outside 0..999"},
      {R"({"m_moves": -1})", "m_moves -1 is outside 0..999"},
      {R"({"m_moves": "ten"})", "m_moves is not an integer"},
      {R"({"m_difficulty": 3})", "m_difficulty 3 is not one of 0, 1, 2"},
      {R"({"m_pieceGenerateSettings": [{"m_appearanceRate": 1e300}]})", "m_pieceGenerateSettings[0].m_appearanceRate"},
      {R"({"m_frontLayerDatas": [{"m_type": 4}]})", "m_frontLayerDatas[0].m_type 4 is not one of 0, 1, 2, 3"},
      {R"({"m_backLayerDatas": [{"m_type": -1}]})", "m_backLayerDatas[0].m_type -1 is not one of"},
      {R"({"m_bottomLayerDatas": [{"m_height": 0}]})", "m_bottomLayerDatas[0].m_height 0 is outside 1..4"},
      {R"({"m_bottomLayerGroupDatas": [{"m_objectNumber": 10000}]})", "m_objectNumber 10000 is outside 0..9999"},
      {R"({"m_slotPartitionDatas": [{"m_type": 4}]})", "m_slotPartitionDatas[0].m_type 4 is not one of"},
      {R"({"m_goalDatas": [{"m_required": 10000}]})", "m_goalDatas[0].m_required 10000 is outside 0..9999"},
      {R"({"m_goalDatas": [{"m_type": 7}]})", "m_goalDatas[0].m_type 7 is not one of"},
      {R"({"m_subtargetDatas": [{"m_rewardType": 4}]})", "m_subtargetDatas[0].m_rewardType 4 is not one of 0, 1, 2, 3"},
      {R"({"m_waveDatas": [{"m_waveNo": 100}]})", "m_waveDatas[0].m_waveNo 100 is outside -1..99"},
      {R"({"m_bannedHelpItemTypes": [1, -2]})", "m_bannedHelpItemTypes[1] -2 is outside 0..9999"},
      {R"({"m_isFixDifficultyPoint": 1})", "m_isFixDifficultyPoint is not true or false"},
      {R"({"m_slotDatas": [5]})", "m_slotDatas[0] is not an object"},
  };
  for (const auto& [text, expected] : cases) {
    engine::Log::ResetCounts();
    // A fresh string for each case, so a message left by the case before cannot satisfy the
    // checks.
    std::string error;
    EXPECT_FALSE(ReadLevelData(text, &error, "LevelDatas/0/level-1.json").has_value()) << text;
    // rfind with position 0 can match only at the start, so this tests that the file name is the
    // prefix.
    EXPECT_EQ(error.rfind("LevelDatas/0/level-1.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
    EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), 1) << text;
  }
  // A list longer than any level needs is refused before its entries are read.
  std::string many = R"({"m_slotDatas": [)";
  // The <= gives one entry more than the bound: i runs from 0 to 4096, which makes 4097. Empty
  // records are valid, so only the count can cause the refusal.
  for (std::size_t i = 0; i <= LevelBounds::kRecords; ++i) many += i ? ",{}" : "{}";
  many += "]}";
  std::string error;
  EXPECT_FALSE(ReadLevelData(many, &error).has_value());
  EXPECT_NE(error.find("m_slotDatas has 4097 entries, more than 4096"), std::string::npos) << error;
  // The bounds themselves are allowed.
  EXPECT_TRUE(ReadLevelData(R"({"m_moves": 999, "m_slotDatas": [{"m_position": {"x": -64, "y": 64}}],
                                "m_slotContentDatas": [{"m_width": 4, "m_durability": 99, "m_color": 101}]})"));
}

// What keeps a level from being a board, named by its list and cell.
TEST(LevelDataTest, LayoutCheck) {
  // These messages are compared whole. The span counts both ends: x from -64 to 64 is 64 + 64 + 1
  // = 129 cells. A record written {} takes the default position, so in the front layer case entry
  // 0 shares the slot's cell and entry 1 is the one named.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"m_moves": 5})", "m_slotDatas: the level has no slot"},
      {R"({"m_slotDatas": [{"m_position": {"x": 1, "y": 1}}, {"m_position": {"x": 1, "y": 1}}]})",
       "m_slotDatas: two slots at (1, 1)"},
      {R"({"m_slotDatas": [{"m_position": {"x": -64, "y": 0}}, {"m_position": {"x": 64, "y": 0}}]})",
       "m_slotDatas: the slots span 129 x 1 cells, more than 64 x 64"},
      // A second slot on a cell is named even when the slots also span too wide.
      {R"({"m_slotDatas": [{"m_position": {"x": -64, "y": 0}}, {"m_position": {"x": 64, "y": 0}},
                           {"m_position": {"x": -64, "y": 0}}]})",
       "m_slotDatas: two slots at (-64, 0)"},
      // A cell inside the slots' box that holds no slot.
      {R"({"m_slotDatas": [{}, {"m_position": {"x": 2, "y": 1}}], "m_slotContentDatas": [{"m_position": {"x": 1, "y": 0}}]})",
       "m_slotContentDatas[0].m_position: no slot at (1, 0)"},
      {R"({"m_slotDatas": [{}], "m_slotContentDatas": [{"m_position": {"x": 3, "y": 0}}]})",
       "m_slotContentDatas[0].m_position: no slot at (3, 0)"},
      {R"({"m_slotDatas": [{}], "m_frontLayerDatas": [{}, {"m_position": {"x": 0, "y": 9}}]})",
       "m_frontLayerDatas[1].m_position: no slot at (0, 9)"},
      {R"({"m_slotDatas": [{}], "m_bottomLayerGroupDatas": [{"m_ID": 1}], "m_bottomLayerDatas": [{"m_groupID": 2}]})",
       "m_bottomLayerDatas[0].m_groupID: no group 2"},
  };
  for (const auto& [text, expected] : cases) {
    auto level = ReadLevelData(text);
    // Every text here must pass the reader, which shows that the fault lies between records and
    // not in a single value.
    ASSERT_TRUE(level) << text;
    auto error = CheckLevelLayout(*level);
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(*error, expected) << text;
  }
  // The widest span allowed: 32 + 31 + 1 = 64 cells. The cells between the two slots may stay
  // without one.
  auto fine = ReadLevelData(R"({"m_slotDatas": [{"m_position": {"x": -31, "y": 0}}, {"m_position": {"x": 32, "y": 0}}]})");
  ASSERT_TRUE(fine);
  EXPECT_FALSE(CheckLevelLayout(*fine));
}

}  // namespace
}  // namespace puzzle::board
