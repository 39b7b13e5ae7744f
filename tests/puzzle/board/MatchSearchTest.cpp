#include <algorithm>
#include <string>
#include <vector>

#include "PlayFixture.h"
#include "puzzle/board/PredictionSlot.h"

namespace puzzle::board {
namespace {

struct SearchCase {
  const char* name;
  const char* board;
  Vector2Int base;
  int pieces;  // 0: no match
  bool square;
  int priority;
};

class MatchSearchTest : public PlayFixture, public ::testing::WithParamInterface<SearchCase> {};

// The search from one slot finds lines, squares and crosses, with the priorities that rank them.
TEST_P(MatchSearchTest, FindsTheShapeThroughTheBase) {
  const auto& c = GetParam();
  ASSERT_TRUE(Build(c.board));
  auto m = play.matches->SearchMatch(At(c.base.x, c.base.y), false, nullptr);
  if (c.pieces == 0) {
    EXPECT_EQ(m, nullptr);
    return;
  }
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(static_cast<int>(m->SlotPositions.size()), c.pieces);
  EXPECT_EQ(m->IsSquare, c.square);
  EXPECT_EQ(MatchManager::GetMatchPriority(m.get()), c.priority);
  EXPECT_TRUE(play.matches->Matches.empty()) << "a trial search stores nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Board, MatchSearchTest,
    ::testing::Values(
        SearchCase{"two_never_match", "R R G B\n", {0, 0}, 0, false, 0},
        SearchCase{"line_of_three", "R R R B\n", {1, 0}, 3, false, 10003},
        SearchCase{"line_of_four", "R R R R\n", {0, 0}, 4, false, 20000},
        SearchCase{"line_of_five_stays_a_line", "G R G G B\nR R R R R\n", {2, 0}, 5, false, 40005},
        // A line of four with a square through the base gives way to the square (with one tail piece).
        SearchCase{"square_beats_four", "R R B G\nR R R R\n", {0, 0}, 5, true, 30005},
        SearchCase{"plain_square", "B R R\nG R R\n", {1, 0}, 4, true, 30004},
        // An L of three and three searched from its corner is one cross of five.
        SearchCase{"l_cross", "R G B\nR B G\nR R R\n", {0, 0}, 5, false, 40005},
        SearchCase{"t_cross_from_crossing", "G R G\nB R B\nR R R\n", {1, 0}, 5, false, 40005}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayFixture, BombJudgeUsesTheFirstFittingRule) {
  auto rules = ReadBombRules(R"({"m_bombGenerateDatasByMatch": [
    {"MatchShapes": ["Vertical", "Horizontal"], "PieceMiniNumber": 5, "GenerateBombType": "MiddleBomb"},
    {"MatchShapes": ["Square"], "PieceMiniNumber": 99, "GenerateBombType": "MissileBomb"},
    {"MatchShapes": ["Horizontal"], "PieceMiniNumber": 5, "GenerateBombType": "ColorSweepBomb"},
    {"MatchShapes": ["Horizontal"], "PieceMiniNumber": 4, "GenerateBombType": 103}]})");
  ASSERT_TRUE(rules);
  play.matches->m_bombGenerateDatasByMatch = *rules;
  struct Case { const char* board; Vector2Int base; PieceType bomb; };
  const Case cases[] = {
      {"R R R B\n", {0, 0}, PieceType::None},                        // three earns nothing
      {"R R R R\n", {0, 0}, PieceType::VerticalBomb},                // horizontal four
      {"R R R R R\n", {0, 0}, PieceType::ColorSweepBomb},            // horizontal five
      {"R G B\nR B G\nR R R\n", {0, 0}, PieceType::MiddleBomb},      // cross: the rule naming both axes
      {"B R R\nG R R\n", {1, 0}, PieceType::MissileBomb},            // square: the count plays no part
      {"R\nR\nR\nR\n", {0, 0}, PieceType::None},                     // vertical four: no vertical rule
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(c.board));
    auto m = play.matches->SearchMatch(At(c.base.x, c.base.y), false, nullptr);
    ASSERT_NE(m, nullptr) << c.board;
    EXPECT_EQ(m->GeneratePieceType, c.bomb) << c.board;
  }
  EXPECT_FALSE(ReadBombRules(R"({"m_bombGenerateDatasByMatch": [{"MatchShapes": ["Round"], "GenerateBombType": 102}]})"));
  EXPECT_FALSE(ReadBombRules("not json"));
}

// Two pending matches share a piece: the stronger keeps all its pieces, the weaker is searched again with
// the winner's cells banned and may leave a smaller match.
TEST_F(PlayFixture, OverlapKeepsTheWinnerAndResearchesTheLoser) {
  ASSERT_TRUE(Build("G B R G\n"
                    "B G R B\n"
                    "R R R R\n"
                    "G B R B\n"));
  auto& mm = *play.matches;
  auto vertical = mm.SearchMatch(At(2, 3), true, nullptr);   // column x = 2: four (20000)
  auto row = std::make_shared<Match>();                        // a weaker three sharing (2, 1)
  row->SlotPositions = {{0, 1}, {1, 1}, {2, 1}};
  row->HorizontalSlotPositions = row->SlotPositions;
  row->SearchBasePosition = {0, 1};
  mm.Matches.push_back(row);
  ASSERT_NE(vertical, nullptr);
  ASSERT_EQ(vertical->SlotPositions.size(), 4u);
  // Hold every activation so the pending list can be inspected after the resolution.
  for (auto& m : mm.Matches) m->ActivateDelay = 10;
  mm.SolveMatchOverlap();
  ASSERT_EQ(mm.Matches.size(), 1u) << "the loser's two leftovers form no line on their own";
  EXPECT_EQ(mm.Matches[0], vertical);
  EXPECT_EQ(mm.Matches[0]->SlotPositions.size(), 4u);
}

// The swap's search never takes the other swapped piece, nor pieces of pending matches.
TEST_F(PlayFixture, SwapSearchExcludesPendingAndTheOtherSwappedPiece) {
  ASSERT_TRUE(Build("B R R R\n"));
  auto pending = std::make_shared<Match>();
  pending->SlotPositions = {{3, 0}};
  pending->ActivateDelay = 10;
  play.matches->Matches.push_back(pending);
  At(1, 0)->GetPiece()->State().TryChangeState(PieceStateType::Swapping);
  At(1, 0)->GetPiece()->State().TryChangeState(PieceStateType::SwapMoveEnd);
  EXPECT_EQ(play.matches->SearchMatch(At(1, 0), false, nullptr), nullptr) << "(3,0) is held by a pending match";
  play.matches->Matches.clear();
  auto m = play.matches->SearchMatch(At(1, 0), false, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->SlotPositions.size(), 3u);
  At(2, 0)->GetPiece()->State().TryChangeState(PieceStateType::Swapping);
  At(2, 0)->GetPiece()->State().TryChangeState(PieceStateType::SwapMoveEnd);
  EXPECT_EQ(play.matches->SearchMatch(At(1, 0), false, nullptr), nullptr) << "a swapped piece never joins";
}

// Activations of one move rise through the cues to the fifth and stay there; a forced one plays none.
TEST_F(PlayFixture, CombosRaiseTheCueUpToTheFifth) {
  ASSERT_TRUE(Build("R G B Y R G B\n"));
  Sound().played.clear();
  for (int i = 0; i < 6; ++i) {
    auto m = std::make_shared<Match>();
    m->SlotPositions = {{i, 0}};
    play.matches->ActivateMatch(m, false);
  }
  const std::vector<std::string_view> expected{"SE_PUZ_RENSA01", "SE_PUZ_RENSA02", "SE_PUZ_RENSA03",
                                          "SE_PUZ_RENSA04", "SE_PUZ_RENSA05", "SE_PUZ_RENSA05"};
  EXPECT_EQ(Sound().played, expected);
  auto held = std::make_shared<Match>();
  held->SlotPositions = {{6, 0}};
  held->ActivateDelay = 5;
  play.matches->Matches.push_back(held);
  EXPECT_FALSE(play.matches->ActivateMatch(held, false)) << "a held match waits";
  Sound().played.clear();
  dynamic_cast<NormalPiece*>(At(6, 0)->GetPiece())->StartDestroy();  // a blast releases the held match
  EXPECT_TRUE(held->IsDone);
  EXPECT_EQ(play.matches->MatchCombo, 7);
  EXPECT_TRUE(Sound().played.empty());
  play.matches->ResetComboNumber();
  EXPECT_EQ(play.matches->MatchCombo, 0);
}

// A held match is released when the board settles, whatever its remaining delay.
TEST_F(PlayFixture, HeldMatchIsReleasedByAStableBoard) {
  ASSERT_TRUE(Build("R R R B\n"));
  auto m = play.matches->SearchMatch(At(0, 0), true, nullptr);
  ASSERT_NE(m, nullptr);
  m->ActivateDelay = 100;
  m->ApplyDelay();
  EXPECT_FLOAT_EQ(m->ActivateDelay, 100) << "a running hold is left alone";
  Board().OnElementUnstable();
  Board().OnElementStable();  // the settling steps start with the pending matches
  EXPECT_TRUE(m->IsDone);
  ASSERT_TRUE(StepUntilStable());
  EXPECT_TRUE(play.matches->Matches.empty());
}

// The match manager rests while no match waits; a match found for the board wakes it, and its physics step
// counts the match's delay down to the activation.
TEST_F(PlayFixture, AWaitingMatchWakesTheMatchManagerForItsDelay) {
  ASSERT_TRUE(Build("R R R B\n"));
  engine.StepFrames(2);
  EXPECT_TRUE(play.matches->IsResting());
  auto m = play.matches->SearchMatch(At(0, 0), true, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(play.matches->IsResting());
  m->ActivateDelay = 0.1f;
  engine.StepFrames(3);
  EXPECT_FALSE(m->IsDone);
  ASSERT_TRUE(engine.StepUntil([&] { return m->IsDone; }, 10));
  ASSERT_TRUE(StepUntilStable());
  engine.StepFrames(2);
  EXPECT_TRUE(play.matches->IsResting());
}

// A match that earns a bomb gathers its pieces to the base slot; each slot is hit when its piece arrives,
// and pieces of a later match keep gathering after an earlier match's have arrived.
TEST_F(PlayFixture, GatheredPiecesAreHitOnArrivalInTheOrderTheyStarted) {
  play.matches->m_bombGenerateDatasByMatch = {{{MatchShape::Horizontal}, 4, PieceType::HorizontalBomb, 0}};
  ASSERT_TRUE(Build("G B G B\n"
                    "R R R R\n"
                    "B G B G\n"
                    "Y Y Y Y\n"));
  auto first = play.matches->SearchMatch(At(0, 0), false, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->GeneratePieceType, PieceType::HorizontalBomb);
  std::vector<Piece*> early, late;
  for (int x = 0; x < 4; ++x) early.push_back(At(x, 0)->GetPiece()), late.push_back(At(x, 2)->GetPiece());
  ASSERT_TRUE(play.matches->ActivateMatch(first, true));
  EXPECT_EQ(play.matches->GatheringCount(), 4u);
  engine.StepFrames(3);
  auto second = play.matches->SearchMatch(At(0, 2), false, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(play.matches->ActivateMatch(second, true));
  EXPECT_EQ(play.matches->GatheringCount(), 8u);
  auto states = [](const std::vector<Piece*>& pieces, PieceStateType state) {
    return std::all_of(pieces.begin(), pieces.end(), [&](Piece* p) { return p->StateType() == state; });
  };
  ASSERT_TRUE(engine.StepUntil([&] { return play.matches->GatheringCount() < 8; }, 60));
  EXPECT_EQ(play.matches->GatheringCount(), 4u) << "the first match's pieces arrive together";
  EXPECT_TRUE(states(early, PieceStateType::Destroying)) << "and each of their slots is hit";
  EXPECT_TRUE(states(late, PieceStateType::GatheringToGenerateBomb)) << "the second match's pieces are on their way";
  ASSERT_TRUE(engine.StepUntil([&] { return play.matches->GatheringCount() == 0; }, 60));
  EXPECT_TRUE(states(late, PieceStateType::Destroying));
}

// A search from a prediction slot reads the predicted pieces through the same tests as the slot interface:
// its lines are those the interface's line search finds, on boards whose gaps move pieces down.
TEST_F(PlayFixture, PredictionSearchFindsTheLinesOfThePredictedBoard) {
  int lines = 0;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) {
    engine.random.InitState(seed);
    std::string text;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) text += std::string(1, "RGB."[engine.random.Range(0, 4)]) + (x < 5 ? " " : "\n");
    ASSERT_TRUE(Build(text));
    PredictionManager::UpdateInfo();
    for (Slot* s : Board().SlotList) {
      PredictionSlot* ps = &s->Prediction();
      auto found = play.matches->SearchPredictionMatch(ps);
      Match vertical, horizontal;
      play.matches->SearchStraightMatch(ps, &vertical, true, nullptr);
      play.matches->SearchStraightMatch(ps, &horizontal, false, nullptr);
      auto line = [](const Match& m) {
        return m.SlotPositions.size() >= 3 ? m.SlotPositions : std::vector<Vector2Int>{};
      };
      if (!found) {
        EXPECT_TRUE(line(vertical).empty() && line(horizontal).empty()) << text;
        continue;
      }
      if (found->IsSquare) continue;
      ++lines;
      EXPECT_EQ(found->VerticalSlotPositions, line(vertical)) << text << s->Position.x << "," << s->Position.y;
      EXPECT_EQ(found->HorizontalSlotPositions, line(horizontal)) << text << s->Position.x << "," << s->Position.y;
    }
  }
  EXPECT_GT(lines, 30) << "the predicted boards hold lines";
}

}  // namespace
}  // namespace puzzle::board
