// The match search answers a square's side cells from the lines it has already walked when a slot's full
// test is costly, and tests them again when it reads the colour snapshot: both must find the same match
// with the same draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// A square board of `size` cells a side, each of one of `colors` drawn from `random`.
std::string RandomBoard(engine::Random& random, std::string_view colors, int size) {
  std::string text;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      text += colors[static_cast<std::size_t>(random.Range(0, static_cast<int>(colors.size())))];
      text += x < size - 1 ? " " : "\n";
    }
  return text;
}

// Dense boards of three colours (many lines, squares, fifth cells and long runs), every slot searched
// with and without the snapshot from the same random state.
TEST_F(PlayFixture, SearchFindsTheSameMatchWithAndWithoutSnapshot) {
  int squares = 0, lines = 0;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    engine.random.InitState(seed);
    const std::string text = RandomBoard(engine.random, "RGB", 7);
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

std::string Describe(const std::unique_ptr<Reach>& r) {
  if (!r) return "-";
  std::string out = "p" + std::to_string(r->Priority) + " d" + std::to_string(static_cast<int>(r->SwapDirection));
  for (Slot* s : r->Slots) out += " " + std::to_string(s->Position.x) + "," + std::to_string(s->Position.y);
  return out;
}

// The boards the reach scans are tried on: full ones, and ones with cells without a slot ("#") and empty slots
// ("."), inside the board and on its edge, where the snapshot's scan finds no neighbour or one without a piece.
struct ScanBoards {
  const char* cells;
  int reaches;  // found over the thirty boards at least
};
constexpr ScanBoards kScanBoards[] = {{"RGBY", 100}, {"RGBY#", 60}, {"RGB#.", 40}};

// A reach scan on the snapshot tries each swap on its cells alone: every slot's reach and the draws after it
// are those of the trial exchanges of the slots' pieces.
TEST_F(PlayFixture, ReachScanFindsTheSameReachWithAndWithoutSnapshot) {
  for (const auto& boards : kScanBoards) {
    SCOPED_TRACE(boards.cells);
    int found = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      engine.random.InitState(seed);
      const std::string text = RandomBoard(engine.random, boards.cells, 6);
      ASSERT_TRUE(Build(text));
      auto scan = [&](bool snapshot) {
        engine.random.InitState(seed);
        ColorSnapshotScope scope(snapshot ? play.matches : nullptr);
        std::string out;
        for (Slot* s : Board().SlotList) out += Describe(play.reach->DetectReach(s)) + ";";
        return out + " next " + std::to_string(engine.random.NextUInt64());
      };
      const std::string direct = scan(true);
      EXPECT_EQ(scan(false), direct) << text;
      EXPECT_EQ(Text(), text) << "the scans leave the board as it was";
      found += static_cast<int>(std::count(direct.begin(), direct.end(), 'p'));
    }
    EXPECT_GT(found, boards.reaches) << "the boards hold reaches";
  }
}

// What a scan learns of its neighbours holds for one snapshot only: a slot that stops being a swap target
// between two scans is not swapped with by the second.
TEST_F(PlayFixture, ReachScanAsksSwapTargetsAgainUnderANewSnapshot) {
  ASSERT_TRUE(Build("B G B B\n"
                    "R R G R\n"
                    "G B Y G\n"));
  {
    ColorSnapshotScope scope(play.matches);
    auto r = play.reach->DetectReach(At(3, 1));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->SwapDirection, Direction::Type::Left);
  }
  At(2, 1)->SetEmptyWait(true);
  {
    ColorSnapshotScope scope(play.matches);
    EXPECT_EQ(play.reach->DetectReach(At(3, 1)), nullptr);
  }
  At(2, 1)->SetEmptyWait(false);
}

// The auto player's scan of the whole wave finds the reach that asking each slot in turn and keeping the first
// of the highest priority finds, with the same draws; slots in an empty wait (swappable, yet no swap target)
// check that the abilities a scan keeps per cell answer each question apart.
TEST_F(PlayFixture, WaveScanFindsTheBestReachOfEachSlotInTurn) {
  for (const auto& boards : kScanBoards) {
    SCOPED_TRACE(boards.cells);
    int found = 0;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
      engine.random.InitState(seed);
      const std::string text = RandomBoard(engine.random, boards.cells, 6);
      ASSERT_TRUE(Build(text));
      for (Slot* s : Board().SlotList) s->SetEmptyWait(engine.random.Range(0, 5) == 0);
      auto bySlot = [&] {
        engine.random.InitState(seed);
        ColorSnapshotScope scope(play.matches);
        std::unique_ptr<Reach> best;
        for (Slot* s : Board().CurrentWaveSlots())
          if (auto r = play.reach->DetectReach(s); r && (!best || r->Priority > best->Priority)) best = std::move(r);
        return Describe(best) + " next " + std::to_string(engine.random.NextUInt64());
      };
      auto byScan = [&] {
        engine.random.InitState(seed);
        ColorSnapshotScope scope(play.matches);
        Reach r;
        const bool any = play.reach->DetectBestReach(Board().CurrentWaveSlots(), r);
        return Describe(any ? std::make_unique<Reach>(r) : nullptr) + " next " +
               std::to_string(engine.random.NextUInt64());
      };
      const std::string expected = bySlot();
      EXPECT_EQ(byScan(), expected) << text;
      found += expected[0] == 'p';
      for (Slot* s : Board().SlotList) s->SetEmptyWait(false);
    }
    EXPECT_GT(found, boards.reaches / 5) << "the boards hold reaches";
  }
}

// The stalemate check and the auto player's scan that follows share one snapshot while the board rests
// unchanged; any change to what it read, or a new settling, makes the next hold read the board again, and
// every scan answers as a scan without the snapshot does.
TEST_F(PlayFixture, KeptSnapshotServesOnlyAnUnchangedBoard) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool reread;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, false},
      {"colour", [&] { At(0, 1)->GetPiece()->Colored()->SetColor(ColorLabel::Green); }, true},
      {"pieces exchanged", [&] { Board().ExchangePieces(At(1, 0), At(1, 1), false); }, true},
      {"refill wait", [&] { At(2, 1)->SetEmptyWait(true); }, true},
      {"state", [&] { At(0, 0)->GetPiece()->State().TryChangeState(PieceStateType::Swapping); }, true},
      {"new settling", [&] { play.matches->ActivateWaitingMatches(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Build("B G B B\n"
                      "R R G R\n"
                      "G B Y G\n"));
    auto scan = [&](bool snapshot) {
      engine.random.InitState(7);
      ColorSnapshotScope scope(snapshot ? play.matches : nullptr);
      std::string out;
      for (Slot* s : Board().SlotList) out += Describe(play.reach->DetectReach(s)) + ";";
      return out + " next " + std::to_string(engine.random.NextUInt64());
    };
    scan(true);
    const unsigned taken = play.matches->SnapshotGeneration();
    c.change();
    const std::string held = scan(true);
    EXPECT_EQ(play.matches->SnapshotGeneration() != taken, c.reread);
    EXPECT_EQ(held, scan(false));
  }
}

// The snapshot's box and slot table serve again only while the board has the same slots at the same cells:
// a board rebuilt in another shape (its pooled slots coming back at other cells) is laid out anew, and every
// cell's slot is the one a lookup finds.
TEST_F(PlayFixture, SnapshotFollowsABoardRebuiltInAnotherShape) {
  const char* boards[] = {"R G B\nG B R\nB R G\n", "# G B\nG B R\nR R #\n", "R G B R\nG B # G\n",
                          "R G B\nG B R\nB R G\n"};
  for (const char* text : boards) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(Build(text));
    ColorSnapshotScope scope(play.matches);
    for (int y = -1; y <= 3; ++y)
      for (int x = -1; x <= 4; ++x) {
        const int cell = play.matches->SnapshotCell({x, y});
        Slot* found = cell >= 0 ? play.matches->SnapshotSlot(cell) : nullptr;
        EXPECT_EQ(found, Board().GetSlot({x, y})) << x << "," << y;
        Piece* p = found ? found->GetPiece() : nullptr;
        EXPECT_EQ(cell >= 0 ? play.matches->SnapshotKey(cell) : -1,
                  p && p->IsMatchable() ? static_cast<int>(p->Colored()->GetColor()) : -1)
            << x << "," << y;
      }
  }
}

// A wall between two cells takes the swap across it out of every scan; the snapshot's scan asks the wall only
// of trials with a matching side, and must answer and draw as the scan without it does.
TEST_F(PlayFixture, ReachScanLeavesOutSwapsAcrossAWall) {
  struct Case {
    const char* walls;
    bool leftSwap;  // (3,1) reaches by a swap with its left neighbour
  };
  const Case cases[] = {{"", true}, {"wall 3 1 v\n", false}, {"wall 3 1 v\nwall 2 1 v\nwall 1 2 h\n", false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(std::string("B G B B\n"
                                  "R R G R\n"
                                  "G B Y G\n") +
                      c.walls));
    auto scan = [&](bool snapshot) {
      engine.random.InitState(11);
      ColorSnapshotScope scope(snapshot ? play.matches : nullptr);
      std::string out;
      for (Slot* s : Board().SlotList) out += Describe(play.reach->DetectReach(s)) + ";";
      return out + " next " + std::to_string(engine.random.NextUInt64());
    };
    EXPECT_EQ(scan(true), scan(false)) << c.walls;
    ColorSnapshotScope scope(play.matches);
    auto r = play.reach->DetectReach(At(3, 1));
    EXPECT_EQ(r && r->SwapDirection == Direction::Type::Left, c.leftSwap) << c.walls;
  }
}

}  // namespace
}  // namespace puzzle::board
