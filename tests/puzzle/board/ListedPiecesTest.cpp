#include <gtest/gtest.h>

#include <string>

#include "BoardFixture.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {
namespace {

// A 9x9 level whose every slot lists a plain piece of random colour, in three colours (the tightest case).
std::string RandomListedLevel() {
  std::string slots, contents;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const std::string pos = "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
      slots += (slots.empty() ? "" : ",") + std::string("{\"m_position\":") + pos + ",\"m_supplySourceDirection\":8}";
      contents += (contents.empty() ? "" : ",") + std::string("{\"m_position\":") + pos + ",\"m_type\":10,\"m_color\":101}";
    }
  return "{\"m_slotDatas\":[" + slots + "],\"m_slotContentDatas\":[" + contents +
         "],\"m_pieceGenerateSettings\":[{\"m_color\":1,\"m_appearanceRate\":1.0},{\"m_color\":2,\"m_appearanceRate\":1.0},"
         "{\"m_color\":3,\"m_appearanceRate\":1.0}]}";
}

class ListedPiecesTest : public BoardFixture, public ::testing::WithParamInterface<int> {};

// A ready-made line on the starting board is never cleared and blocks every swap that would extend it.
TEST_P(ListedPiecesTest, RandomListedPiecesNeverStartInALine) {
  engine.random.InitState(static_cast<std::uint64_t>(GetParam()));
  auto parsed = ReadLevelData(RandomListedLevel());
  ASSERT_TRUE(parsed);
  level = *parsed;
  ASSERT_TRUE(scene.StartLevel(level));
  auto color = [&](int x, int y) {
    auto* p = PieceAt(x, y);
    return p ? static_cast<int>(p->GetColor()) : -1;
  };
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const int c = color(x, y);
      ASSERT_GE(c, 0);
      if (x + 2 < 9) {
        EXPECT_FALSE(c == color(x + 1, y) && c == color(x + 2, y)) << "row line at " << x << "," << y;
      }
      if (y + 2 < 9) {
        EXPECT_FALSE(c == color(x, y + 1) && c == color(x, y + 2)) << "column line at " << x << "," << y;
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ListedPiecesTest, ::testing::Values(1, 7, 42, 1234));

}  // namespace
}  // namespace puzzle::board
