// The match search answers a square's side cells from the lines it has already walked when a slot's full
// test is costly, and tests them again when it reads the colour snapshot: both must find the same match
// with the same draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlayFixture.h"

namespace puzzle::board {
namespace {

std::string Describe(const std::shared_ptr<Match>& m) {
  if (!m) return "-";
  std::string out = m->IsSquare ? "sq" : "ln";
  out += " b" + std::to_string(static_cast<int>(m->GeneratePieceType));
  auto cells = [&](const char* tag, const std::vector<Vector2Int>& list) {
    out += tag;
    for (auto p : list) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  };
  cells(" all", m->SlotPositions);
  cells(" v", m->VerticalSlotPositions);
  cells(" h", m->HorizontalSlotPositions);
  return out;
}

// Dense boards of three colours (many lines, squares, fifth cells and long runs), every slot searched
// with and without the snapshot from the same random state.
TEST_F(PlayFixture, SearchFindsTheSameMatchWithAndWithoutSnapshot) {
  const char colors[3] = {'R', 'G', 'B'};
  int squares = 0, lines = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine.random.InitState(seed);
    std::string text;
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 7; ++x) {
        text += colors[engine.random.Range(0, 3)];
        text += x < 6 ? " " : "\n";
      }
    }
    ASSERT_TRUE(Build(text));
    for (Slot* s : Board().SlotList) {
      auto search = [&](bool snapshot) {
        engine.random.InitState(seed * 100 + static_cast<std::uint64_t>(s->Position.x * 7 + s->Position.y));
        ColorSnapshotScope scope(snapshot ? play.matches : nullptr);
        auto m = play.matches->SearchMatch(s, false, nullptr);
        return Describe(m) + " next " + std::to_string(engine.random.NextUInt64());
      };
      const std::string direct = search(true);
      EXPECT_EQ(search(false), direct) << text << "at " << s->Position.x << "," << s->Position.y;
      squares += direct.rfind("sq", 0) == 0;
      lines += direct.rfind("ln", 0) == 0;
    }
  }
  EXPECT_GT(squares, 20) << "the boards hold squares";
  EXPECT_GT(lines, 100) << "and lines";
}

}  // namespace
}  // namespace puzzle::board
