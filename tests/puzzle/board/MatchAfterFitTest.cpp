#include "PlayFixture.h"

namespace puzzle::board {
namespace {

struct AfterFitCase {
  const char* name;
  const char* board;
  Vector2Int landed;
  std::vector<Vector2Int> destroyed;  // the cells of the one match that goes
  std::vector<Vector2Int> kept;       // pieces that stay
};

class MatchAfterFitTest : public PlayFixture, public ::testing::WithParamInterface<AfterFitCase> {};

// A piece coming to rest is searched from, then from the match's other cells: those follow-ups find the same
// cells again (one activation, one cue) or a larger shape through them, which wins over the first find.
TEST_P(MatchAfterFitTest, FollowUpsActivateOneMatch) {
  const auto& c = GetParam();
  ASSERT_TRUE(Build(c.board));
  auto& mm = *play.matches;
  const long long before = mm.TotalActivations;
  Sound().played.clear();
  mm.SearchMatchAfterFit(At(c.landed.x, c.landed.y));
  EXPECT_EQ(mm.TotalActivations, before + 1);
  EXPECT_EQ(Sound().played, std::vector<std::string_view>{"SE_PUZ_RENSA01"});
  EXPECT_TRUE(mm.Matches.empty());
  for (auto p : c.destroyed) {
    Piece* piece = At(p.x, p.y)->GetPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->StateType(), PieceStateType::Destroying) << p.x << "," << p.y;
  }
  for (auto p : c.kept) EXPECT_NE(At(p.x, p.y)->GetPiece()->StateType(), PieceStateType::Destroying) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Board, MatchAfterFitTest,
    ::testing::Values(
        AfterFitCase{"same_line_from_every_cell", "G B G B\nR R R B\n", {0, 0}, {{0, 0}, {1, 0}, {2, 0}},
                     {{3, 0}, {0, 1}, {1, 1}}},
        // Landing at the row's end finds the row; the follow-up from its middle finds the T through it.
        AfterFitCase{"crossing_follow_up_wins", "G R G\nB R B\nR R R\n", {2, 0},
                     {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}, {{0, 1}, {2, 1}, {0, 2}, {2, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puzzle::board
