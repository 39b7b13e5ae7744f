// The predicted board: pieces run down their supply lines over as many passes as the lines need, whether
// the supplier of a slot comes before it in the slot list or after it.
#include <algorithm>
#include <string>

#include "BoardFixture.h"
#include "puzzle/board/PredictionSlot.h"

namespace puzzle::board {
namespace {

using PredictionPassesTest = BoardFixture;

// The slots of column x from top to bottom, with the piece each is predicted to hold.
std::string PredictedColumn(BoardManager& board, int x, int height) {
  std::string out;
  for (int y = height - 1; y >= 0; --y) {
    Piece* p = board.GetSlot({x, y})->Prediction().m_piece;
    out += p ? 'P' : '.';
  }
  return out;
}

TEST_F(PredictionPassesTest, PiecesRunToTheEndOfTheirLinesInEitherListOrder) {
  struct Case {
    const char* board;
    int x;
    const char* expected;
  };
  // Slots are listed from the top row down: a downward line meets its suppliers first (each fall waits for
  // the next pass), an upward one ('v') meets them last.
  const Case cases[] = {
      {"R G\n. G\n. .\n. .\n", 0, "...P"},
      {"R G\n. G\n. .\n. .\n", 1, "..PP"},
      {".v G\n.v G\nRv G\n", 0, "P.."},
      {".v G\nBv G\n.v G\nRv G\n", 0, "PP.."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.board);
    ASSERT_TRUE(Build(c.board));
    const int height = static_cast<int>(std::count(c.board, c.board + std::char_traits<char>::length(c.board), '\n'));
    PredictionManager::UpdateInfo();
    EXPECT_EQ(PredictedColumn(Board(), c.x, height), c.expected);
    for (Slot* s : Board().SlotList) EXPECT_TRUE(s->Prediction().IsChecked) << s->Position.x << "," << s->Position.y;
  }
}

// Pieces come back from the pools again and again; the board lists each live piece once.
TEST_F(PredictionPassesTest, RefilledBoardListsEveryPieceOnce) {
  ASSERT_TRUE(Build("R*  G*  B*\nG   B   R\nR   G   B\n"));
  for (int round = 0; round < 3; ++round) {
    Destroy(0, 0);
    Destroy(1, 1);
    stableCount = 0;
    ASSERT_TRUE(StepUntilStable());
  }
  std::vector<Piece*> listed = Board().Pieces;
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(std::adjacent_find(listed.begin(), listed.end()), listed.end());
  std::size_t held = 0;
  for (Slot* s : Board().SlotList)
    if (Piece* p = s->GetPiece()) {
      ++held;
      EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), p));
    }
  EXPECT_EQ(listed.size(), held);
}

}  // namespace
}  // namespace puzzle::board
