// Bonus time picks the bomb to set off next from a random order of the wave's slots, drawn on every ask
// whether a bomb stands or not. Without two bombs to choose from the order is not built, only drawn: the pick
// and the draws must be those of the full order.
#include <numeric>

#include "FlowFixture.h"
#include "puzzle/flow/BonusTime.h"

namespace puzzle::flow {
namespace {

using board::PieceType;

class BonusPick : public BonusFixture {
 protected:
  void Check(const std::vector<engine::Vector2Int>& bombs) {
    BeginBonus("R G B R\nG B R G\nB R G B\n", 0);
    if (HasFatalFailure()) return;
    for (auto p : bombs) ASSERT_NE(FlowContext::ReplacePiece(Board().GetSlot(p), PieceType::HorizontalBomb), nullptr);
    // The board's count of its bombs lets the pick skip the slots when there is none.
    ASSERT_EQ(Board().ListedBombCount(), static_cast<int>(bombs.size()));
    const auto& slots = Flow().waves.CurrentWave ? Flow().waves.CurrentWave->Slots : Board().SlotList;
    ASSERT_EQ(slots.size(), 12u);
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      // The full order, then the first bomb in it.
      E().random.InitState(seed);
      std::vector<int> order(slots.size());
      ShuffleIndices(order);
      board::Piece* expected = nullptr;
      for (int i : order)
        if (board::Piece* p = slots[static_cast<std::size_t>(i)]->GetPiece(); p && p->Bomb()) {
          expected = p;
          break;
        }
      const std::uint64_t after = E().random.NextUInt64();
      E().random.InitState(seed);
      EXPECT_EQ(Flow().bonusTime.GetDetonatablePiece(), expected) << seed;
      EXPECT_EQ(E().random.NextUInt64(), after) << "the same draws, seed " << seed;
      EXPECT_EQ(expected != nullptr, !bombs.empty());
    }
  }
};

TEST_F(BonusPick, NoBombDrawsTheOrder) { Check({}); }
TEST_F(BonusPick, OneBombIsPickedAfterTheOrderIsDrawn) { Check({{2, 1}}); }
TEST_F(BonusPick, OfSeveralBombsTheFirstInTheOrderIsPicked) { Check({{0, 0}, {3, 1}, {1, 2}}); }

// A bomb replaced by a plain piece leaves the board's count: the pick then finds none and still draws the order.
TEST_F(BonusPick, ABombReplacedLeavesTheCount) {
  BeginBonus("R G B R\nG B R G\nB R G B\n", 0);
  if (HasFatalFailure()) return;
  board::Slot* slot = Board().GetSlot({2, 1});
  ASSERT_NE(FlowContext::ReplacePiece(slot, PieceType::HorizontalBomb), nullptr);
  ASSERT_EQ(Board().ListedBombCount(), 1);
  ASSERT_NE(FlowContext::ReplacePiece(slot, PieceType::NormalPiece), nullptr);
  EXPECT_EQ(Board().ListedBombCount(), 0);
  const std::size_t n = (Flow().waves.CurrentWave ? Flow().waves.CurrentWave->Slots : Board().SlotList).size();
  E().random.InitState(3);
  std::vector<int> order(n);
  ShuffleIndices(order);
  const std::uint64_t after = E().random.NextUInt64();
  E().random.InitState(3);
  EXPECT_EQ(Flow().bonusTime.GetDetonatablePiece(), nullptr);
  EXPECT_EQ(E().random.NextUInt64(), after);
}

}  // namespace
}  // namespace puzzle::flow
