// A swap may take its partner from beyond the current wave's edge; the match search then reads that
// slot's prediction view, which must show the board as it is (a stale view used to turn every such swap
// back, and the automatic player repeated it for ever).
#include "FlowFixture.h"
#include "puzzle/board/PredictionSlot.h"

namespace puzzle::flow {
namespace {

TEST(WaveEdge, PredictionBeyondTheWaveShowsTheBoard) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  engine.random.InitState(7);
  LevelSession session;
  // Two waves of 9 rows on a board of 3 columns and 18 rows: rows 0-8 and 9-17.
  std::string text;
  const char* rows[3] = {"R G B\n", "G B R\n", "B R G\n"};
  for (int r = 0; r < 18; ++r) text += rows[r % 3];
  auto parsed = board::ParseBoardText(text);
  ASSERT_TRUE(parsed);
  board::LevelData level = *parsed;
  level.m_moves = 10;
  level.m_waveDatas = {{0, {1, 4}}, {1, {1, 13}}};
  level.m_goalDatas = {{0, board::TargetType::DestroyColoredPiece, 1, ColorLabel::Red},
                       {1, board::TargetType::DestroyColoredPiece, 1, ColorLabel::Red}};
  session.Start(level);
  ASSERT_TRUE(engine.StepUntil([&] { return !session.flow->startScreen.IsShown && session.scene.board->IsBoardStable(); },
                               3000, 1.0 / 30.0));
  auto& board = *session.scene.board;
  board::Slot* beyond = board.GetSlot({1, 9});  // the second wave's bottom row, outside the first wave
  board::Slot* inside = board.GetSlot({1, 8});
  ASSERT_NE(beyond, nullptr);
  ASSERT_FALSE(board.IsSlotInCurrentWave(beyond));
  beyond->Prediction().m_piece = inside->GetPiece();  // what an earlier wave's prediction left behind
  board::PredictionManager::UpdateInfo();
  EXPECT_EQ(beyond->Prediction().m_piece, beyond->GetPiece());
  EXPECT_EQ(inside->Prediction().m_piece, inside->GetPiece());
}

}  // namespace
}  // namespace puzzle::flow
