#include <algorithm>

#include "BoardFixture.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Match.h"

namespace puzzle::board {
namespace {

using S = PieceStateType;

// A piece enters the same state object again on each change to its kind: a second landing must start
// with the full landing time, as a fresh one would.
TEST_F(BoardFixture, ALandingEnteredAgainStartsWithTheFullTime) {
  ASSERT_TRUE(Build("R\n"));
  Piece* piece = PieceAt(0, 0);
  auto land = [&] {
    piece->State().TryChangeState(S::Falling);
    piece->State().TryChangeState(S::FallMoveEnd);
    piece->State().TryChangeState(S::Landing);
    ASSERT_EQ(piece->StateType(), S::Landing);
  };
  land();
  auto* landing = dynamic_cast<LandingPieceState*>(&piece->State());
  ASSERT_NE(landing, nullptr);
  const float full = Services::Settings().LandingDuration;
  EXPECT_EQ(landing->LandingDuration, full);
  landing->Update(full / 2);
  EXPECT_LT(landing->LandingDuration, full);
  land();
  landing = dynamic_cast<LandingPieceState*>(&piece->State());
  ASSERT_NE(landing, nullptr);
  EXPECT_EQ(landing->LandingDuration, full);
}

// Reports that would not change the piece's stability are left out; the board's count of unstable
// elements and the reports it sees must still follow every real change.
TEST_F(BoardFixture, StabilityIsReportedOncePerRealChange) {
  ASSERT_TRUE(Build("R\n"));
  Piece* piece = PieceAt(0, 0);
  int unstable = 0, stable = 0;
  auto u = piece->OnBecomeUnstableObservable().Subscribe([&](const Unit&) { ++unstable; });
  auto s = piece->OnBecomeStableObservable().Subscribe([&](const Unit&) { ++stable; });
  for (S next : {S::Falling, S::FallMoveEnd, S::Landing, S::Stable, S::Stable, S::Falling}) piece->State().TryChangeState(next);
  EXPECT_EQ(unstable, 2);
  EXPECT_EQ(stable, 1);
  EXPECT_FALSE(piece->IsStable());
  EXPECT_EQ(Board().UnstableElementCount(), 1);
}

// The base of a match whose choice depends on the wave's order (two cells equally near the middle of a
// line of four) is the first of them in that order; a line of five takes its middle cell.
TEST_F(BoardFixture, BaseSlotTiesGoToTheFirstCellOfTheWave) {
  ASSERT_TRUE(Build("R\nR\nR\nR\nR\n"));
  const auto& wave = Board().CurrentWaveSlots();
  auto waveIndex = [&](Vector2Int p) {
    return std::find(wave.begin(), wave.end(), Board().GetSlot(p)) - wave.begin();
  };
  const Vector2Int expected = waveIndex({0, 1}) < waveIndex({0, 2}) ? Vector2Int{0, 1} : Vector2Int{0, 2};
  // Listed both ways round, so the cells' own order cannot stand in for the wave's.
  for (const std::vector<Vector2Int>& cells : {std::vector<Vector2Int>{{0, 0}, {0, 1}, {0, 2}, {0, 3}},
                                               std::vector<Vector2Int>{{0, 3}, {0, 2}, {0, 1}, {0, 0}}}) {
    Match four;
    four.SlotPositions = four.VerticalSlotPositions = cells;
    ASSERT_TRUE(four.DecideBaseSlot());
    EXPECT_EQ(four.BaseSlotPosition, expected);
  }

  Match five;
  five.SlotPositions = five.VerticalSlotPositions = {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}};
  ASSERT_TRUE(five.DecideBaseSlot());
  EXPECT_EQ(five.BaseSlotPosition, (Vector2Int{0, 2}));

  // A piece just back from a swap is the base wherever it stands.
  PieceAt(0, 3)->State().TryChangeState(S::Swapping);
  PieceAt(0, 3)->State().TryChangeState(S::SwapMoveEnd);
  ASSERT_TRUE(five.DecideBaseSlot());
  EXPECT_EQ(five.BaseSlotPosition, (Vector2Int{0, 3}));
}

}  // namespace
}  // namespace puzzle::board
