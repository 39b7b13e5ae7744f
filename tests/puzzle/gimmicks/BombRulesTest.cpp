// Which cells each bomb kind reaches, and which bomb a finished match earns under a rule table.
#include <gtest/gtest.h>

#include <set>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "puzzle/board/Match.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/gimmicks/Bomb.h"

namespace puzzle::gimmicks {
namespace {

using board::PieceType;

// One bomb kind with the size of its reach and samples from both ends of the offset list. Offsets
// are relative to the bomb's own cell.
struct TargetCase {
  PieceType type;
  std::size_t count;
  std::vector<Vector2Int> head;  // the first offsets, in order
  Vector2Int last;
};

// The counts follow from the shapes. Three rows and three columns of 23 share a 3x3 centre, so the
// triple cross has 69 + 69 - 9 = 129 cells. The middle blast is a 5x5 square without its four
// corners, 25 - 4 = 21.
TEST(BombTargetPositions, CountsOrderAndNoDuplicates) {
  const TargetCase cases[] = {
      {PieceType::HorizontalBomb, 23, {{-11, 0}, {-10, 0}}, {11, 0}},
      {PieceType::VerticalBomb, 23, {{0, -11}, {0, -10}}, {0, 11}},
      {PieceType::TripleCrossLineBomb, 129, {{-1, -11}, {-1, -10}}, {11, 1}},
      {PieceType::MiddleBomb, 21, {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}}, {1, 2}},
      {PieceType::LargeBomb, 37, {{-1, -3}, {0, -3}, {1, -3}, {-2, -2}}, {1, 3}},
      {PieceType::MiniCrossAndMissileBomb, 5, {{0, 0}, {0, 1}, {0, -1}, {-1, 0}}, {1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    const auto& t = BombTargetPositions(c.type);
    // Asserted rather than expected, because the loop below indexes the list and would read past
    // the end of a short one.
    ASSERT_EQ(t.size(), c.count);
    for (std::size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(t[i], c.head[i]);
    EXPECT_EQ(t.back(), c.last);
    // A repeated offset would keep the count right only if another cell were missing, so
    // uniqueness is checked apart from the size.
    std::set<std::pair<int, int>> unique;
    for (auto p : t) unique.insert({p.x, p.y});
    EXPECT_EQ(unique.size(), t.size());
  }
  EXPECT_TRUE(BombTargetPositions(PieceType::ColorSweepBomb).empty());
}

// A match drawn as cells: `vertical` and `horizontal` lines, or a square.
board::Match MakeMatch(int vertical, int horizontal, bool square) {
  board::Match m;
  if (square) {
    m.IsSquare = true;
    m.SlotPositions = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    return m;
  }
  for (int i = 0; i < vertical; ++i) m.VerticalSlotPositions.push_back({0, i});
  for (int i = 0; i < horizontal; ++i) m.HorizontalSlotPositions.push_back({i, 0});
  m.SlotPositions = m.VerticalSlotPositions;
  // Both arms start at (0,0), so the shared corner is added only once: MakeMatch(3, 3, false)
  // gives 5 slot positions, not 6.
  for (auto p : m.HorizontalSlotPositions)
    if (std::find(m.SlotPositions.begin(), m.SlotPositions.end(), p) == m.SlotPositions.end()) m.SlotPositions.push_back(p);
  return m;
}

TEST(BombJudge, RuleTables) {
  using S = board::MatchShape;
  using R = board::BombGenerateDataByMatch;
  // Row order matters because the first fitting row decides. Seven down fits both vertical rows,
  // and the row for 4 stands before the one for 6, so it earns a HorizontalBomb. The square row
  // asks for 9 cells although a square has 4, which shows that its count is not used.
  const std::vector<R> table = {
      {{S::Horizontal}, 4, PieceType::VerticalBomb, 0},
      {{S::Vertical, S::Horizontal}, 5, PieceType::MiddleBomb, 0},
      {{S::Square}, 9, PieceType::MiniCrossAndMissileBomb, 0},
      {{S::Vertical}, 4, PieceType::HorizontalBomb, 0},
      {{S::Vertical}, 6, PieceType::ColorSweepBomb, 0},
  };
  struct Case {
    const char* name;
    std::vector<R> rules;
    board::Match match;
    PieceType expected;
  };
  const Case cases[] = {
      {"three in a row never", table, MakeMatch(0, 3, false), PieceType::None},
      {"four across", table, MakeMatch(0, 4, false), PieceType::VerticalBomb},
      {"four down", table, MakeMatch(4, 0, false), PieceType::HorizontalBomb},
      {"first fitting row wins", table, MakeMatch(7, 0, false), PieceType::HorizontalBomb},
      {"L of five skips the across-only row", table, MakeMatch(3, 3, false), PieceType::MiddleBomb},
      {"L below the count", {{{S::Vertical, S::Horizontal}, 6, PieceType::MiddleBomb, 0}}, MakeMatch(3, 3, false),
       PieceType::None},
      {"square ignores the count", table, MakeMatch(0, 0, true), PieceType::MiniCrossAndMissileBomb},
      {"empty table", {}, MakeMatch(0, 5, false), PieceType::None},
  };
  engine::Engine engine;
  auto* manager = engine::GameObject::Create("m")->AddComponent<board::MatchManager>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    manager->m_bombGenerateDatasByMatch = c.rules;
    EXPECT_EQ(manager->GudgeBombType(c.match), c.expected);
  }
}

TEST(BombJudge, ContentRulesNameBombsThatHavePieces) {
  auto rules = board::LoadBombRulesFile(std::string(MT_SOURCE_DIR) + "/content/board/bomb_rules.json");
  ASSERT_TRUE(rules.has_value());
  // With an empty rule list the loop below would check nothing and still pass.
  ASSERT_FALSE(rules->empty());
  for (const auto& r : *rules) {
    const int t = static_cast<int>(r.GenerateBombType);
    // 102 to 107 are the line, blast, missile and triple cross bombs, and 150 is the colour sweep
    // bomb. A rule naming another number fails and prints it.
    EXPECT_TRUE((t >= 102 && t <= 107) || t == 150) << t;
  }
}

}  // namespace
}  // namespace puzzle::gimmicks
