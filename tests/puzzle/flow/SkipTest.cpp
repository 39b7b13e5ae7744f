// The exact skip of bonus time: the rest of bonus time replayed on the slots' skip views. A test bomb blasts
// its two side neighbours; boards have no generators, so what falls is what is there.
#include "FlowFixture.h"
#include "puzzle/board/SkipSlot.h"
#include "puzzle/flow/BonusTime.h"

namespace puzzle::flow {
namespace {

using board::PieceType;
using board::TargetType;

class ExactSkip : public BonusFixture {
 protected:
  void Begin(const std::string& text, int moves) {
    BeginBonus(text, moves);
    if (HasFatalFailure()) return;
    m_exit = Flow().bonusTime.OnExitObservable().Subscribe([this](const engine::Unit&) { ++exits; });
  }
  void Bomb(int x, int y) { ASSERT_NE(FlowContext::ReplacePiece(Board().GetSlot({x, y}), PieceType::HorizontalBomb), nullptr); }
  // Bonus time as it runs when the skip button is pressed (no step of its own has run yet).
  int RunSkip() {
    Flow().bonusTime.IsActive = true;
    return SkipManager(Flow().ctx, Flow().moves, Flow().bonusTime, Flow().coins).Skip();
  }
  int exits = 0;

 private:
  engine::Subscription m_exit;
};

struct SkipCase {
  const char* name;
  const char* board;
  std::vector<engine::Vector2Int> bombs;
  int moves;
  int comets;
  int reported;
};

class ExactSkipArithmetic : public ExactSkip, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(ExactSkipArithmetic, ReportsEveryPlainPieceTheRestWouldDestroy) {
  const auto& c = GetParam();
  Begin(c.board, c.moves);
  for (auto b : c.bombs) Bomb(b.x, b.y);
  Flow().bonusTime.GenerateBombCometCount = c.comets;
  const int before = Flow().bonusTime.CollectedPieces;
  EXPECT_EQ(RunSkip(), c.reported) << c.name;
  EXPECT_EQ(Flow().bonusTime.CollectedPieces - before, c.reported) << c.name;
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  // The replay leaves the board itself alone.
  EXPECT_EQ(CountPieces(PieceType::HorizontalBomb), static_cast<int>(c.bombs.size())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shadow, ExactSkipArithmetic,
    ::testing::Values(
        SkipCase{"a bomb in the middle of a row", "R G B R G\n", {{2, 0}}, 0, 0, 2},
        SkipCase{"a bomb at the end of a row", "R G B R G\n", {{0, 0}}, 0, 0, 1},
        SkipCase{"a bomb sets off its neighbour", "R G B R G\n", {{1, 0}, {2, 0}}, 0, 0, 2},
        SkipCase{"a move left becomes a bomb on the first plain piece", "R G B R G\n", {}, 1, 0, 1},
        SkipCase{"a comet in flight is a move again", "R G B R G\n", {}, 0, 1, 1},
        // The blast empties (0,0) and (2,0); the row above falls and makes G G G with (3,0).
        SkipCase{"pieces fall and match", "B G G Y\nR G B G\n", {{1, 0}}, 0, 0, 5}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Nothing to blast, match or turn into a bomb: nothing is reported, collecting stops, and bonus time ends
// with "skip" then "bonusTimeEnd" and its exit (the clear sequence goes on).
TEST_F(ExactSkip, NothingLeftEndsBonusTime) {
  Begin("R G B\nG B R\n", 0);
  EXPECT_EQ(RunSkip(), 0);
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_TRUE(Flow().bonusTime.IsFinishedCollect);
  EXPECT_EQ(exits, 1);
  auto skip = std::find(Sent().begin(), Sent().end(), "onTrigger(\"skip\")");
  auto end = std::find(Sent().begin(), Sent().end(), "onTrigger(\"bonusTimeEnd\")");
  ASSERT_NE(skip, Sent().end());
  ASSERT_NE(end, Sent().end());
  EXPECT_LT(skip - Sent().begin(), end - Sent().begin());
  // Pieces destroyed afterwards are not collected.
  const int collected = Flow().bonusTime.CollectedPieces;
  Flow().bonusTime.OnDestroyedNormalPiece();
  EXPECT_EQ(Flow().bonusTime.CollectedPieces, collected);
}

// Switched to the exact skip, the skip button hands the replay's pieces to the coin manager's count.
TEST_F(ExactSkip, TheSkipButtonPaysTheReplayWhenSwitchedToIt) {
  Begin("R G B R G\n", 0);
  Flow().ctx.settings.isExactSkip = true;
  Bomb(2, 0);
  Flow().ctx.settings.destroyNormalPieceCountToGainCoin = 2;
  Flow().coins.Setup(board::LevelDifficulty::Normal);
  Flow().bonusTime.IsActive = true;
  Flow().bonusTime.SkipButton();
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_EQ(Flow().bonusTime.CollectedPieces, 2);
  EXPECT_EQ(Flow().coins.DestroyedNormalPieceCount, 2);
}

}  // namespace
}  // namespace puzzle::flow
