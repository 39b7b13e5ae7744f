// What a blast lists and hits, how it travels, and the push it gives the pieces around it.
#include <gtest/gtest.h>

#include <set>

#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/SlotPartition.h"
#include "puzzle/gimmicks/ExplosionImpact.h"
#include "puzzle/gimmicks/GimmickCapabilities.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::PieceType;
using T = BombExplosionType;

// The three counts are the lengths of the lists of cells, of walls crossed sideways and of walls
// crossed up or down. firstCells pins only the start of the cell order and may be empty.
struct ListCase {
  const char* name;
  T type;
  Vector2Int cell;
  Vector2Int direction;
  std::size_t cells, vertical, horizontal;
  std::vector<Vector2Int> firstCells;
};

TEST(ExplosionTargets, CellsAndWallsAtCentreAndEdge) {
  // A 9x9 board with slots at 0..8.
  auto hasSlot = [](Vector2Int p) { return p.x >= 0 && p.x < 9 && p.y >= 0 && p.y < 9; };
  // Cells without a slot are dropped, except for the missile, but walls are listed without asking
  // for a slot. Middle is a 5x5 square less its corners: rows of 3, 5, 5, 5 and 3 make 21 cells,
  // with 2+4+4+4+2 = 16 vertical walls between them. In the board's corner 3*3-1 = 8 cells remain,
  // yet still 16 walls. Large has rows of 3, 5, 7, 7, 7, 5 and 3, so 37 cells and 30 walls each
  // way.
  const ListCase cases[] = {
      {"line right, centre", T::Line, {4, 4}, {1, 0}, 5, 12, 0, {{4, 4}, {5, 4}}},
      {"line left, centre", T::Line, {4, 4}, {-1, 0}, 5, 5, 0, {{4, 4}, {3, 4}}},
      {"line top, centre", T::Line, {4, 4}, {0, 1}, 5, 0, 10, {{4, 4}, {4, 5}}},
      {"line bottom, centre", T::Line, {4, 4}, {0, -1}, 5, 0, 5, {{4, 4}, {4, 3}}},
      {"line left, left edge", T::Line, {0, 4}, {-1, 0}, 1, 1, 0, {{0, 4}}},
      {"line right, right edge", T::Line, {8, 4}, {1, 0}, 1, 12, 0, {{8, 4}}},
      {"line from outside the board", T::Line, {4, -1}, {1, 0}, 0, 12, 0, {}},
      {"middle, centre", T::Middle, {4, 4}, {}, 21, 16, 16, {{3, 2}, {4, 2}, {5, 2}, {2, 3}}},
      {"middle, corner", T::Middle, {0, 0}, {}, 8, 16, 16, {{0, 0}, {1, 0}, {2, 0}, {0, 1}}},
      {"large, centre", T::Large, {4, 4}, {}, 37, 30, 30, {{3, 1}, {4, 1}, {5, 1}}},
      {"large, edge", T::Large, {4, 0}, {}, 22, 30, 30, {{1, 0}, {2, 0}}},
      {"mini cross, centre", T::MiniCross, {4, 4}, {}, 5, 2, 2, {{4, 4}, {4, 5}, {4, 3}, {3, 4}, {5, 4}}},
      {"mini cross, corner", T::MiniCross, {0, 0}, {}, 3, 2, 2, {{0, 0}, {0, 1}, {1, 0}}},
      {"missile, off the board", T::Missile, {-3, -3}, {}, 1, 0, 0, {{-3, -3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto t = MakeExplosionTargets(c.type, c.cell, c.direction, hasSlot);
    EXPECT_EQ(t.TargetPiecePositions.size(), c.cells);
    EXPECT_EQ(t.TargetBackLayerPositions, t.TargetPiecePositions);
    EXPECT_EQ(t.TargetVerticalPartitionPositions.size(), c.vertical);
    EXPECT_EQ(t.TargetHorizontalPartitionPositions.size(), c.horizontal);
    // The second bound keeps a list that came out too short from being read past its end; the
    // count check above already reports it.
    for (std::size_t i = 0; i < c.firstCells.size() && i < t.TargetPiecePositions.size(); ++i)
      EXPECT_EQ(t.TargetPiecePositions[i], c.firstCells[i]) << i;
  }
  // The wall lists keep their two forms: relative towards Right/Top, absolute down to 0 towards Left/Bottom.
  const auto right = MakeExplosionTargets(T::Line, {2, 3}, {1, 0}, hasSlot);
  // A vertical wall carries the position of the cell on its right. Towards the right the list runs
  // from x+1 to x+12, past the board's edge: 3 to 14 from x = 2. Towards the left it starts at the
  // cell's own x and ends at 0.
  EXPECT_EQ(right.TargetVerticalPartitionPositions.front(), (Vector2Int{3, 3}));
  EXPECT_EQ(right.TargetVerticalPartitionPositions.back(), (Vector2Int{14, 3}));
  const auto left = MakeExplosionTargets(T::Line, {2, 3}, {-1, 0}, hasSlot);
  EXPECT_EQ(left.TargetVerticalPartitionPositions, (std::vector<Vector2Int>{{2, 3}, {1, 3}, {0, 3}}));
}

TEST(ExplosionImpact, PushSequenceReturnsHome) {
  engine::Engine engine;
  auto& s = GimmickSettings::Instance();
  s.ExplosionImpactPowerRate = 0.1f;
  s.ExplosionImpactVelocityAttenuationLevelPerFrame = 0.4f;
  // Level 1.5 to the right: out at 0.15 a step, pulled back by 0.04 a step, done when it passes home.
  BombExplosionImpactGap gap({3, 0, 0}, 1.5f);
  // The velocity starts at 1.5 * 0.1 = 0.15 and loses 0.4 * 0.1 = 0.04 after each step: 0.15, then
  // 0.15 + 0.11 = 0.26, and so on to 0.08. The ninth step would give 0.08 - 0.17 = -0.09, past
  // home, so the push ends there with the offset at exactly 0. The direction passed in has length
  // 3, which does not change the result.
  const float expected[] = {0.15f, 0.26f, 0.33f, 0.36f, 0.35f, 0.30f, 0.21f, 0.08f};
  for (float x : expected) {
    gap.UpdatePerFrame();
    ASSERT_FALSE(gap.IsDone);
    EXPECT_NEAR(gap.Offset.x, x, 1e-5f);
    EXPECT_NEAR(gap.Offset.y, 0, 1e-6f);
  }
  gap.UpdatePerFrame();
  EXPECT_TRUE(gap.IsDone);
  EXPECT_EQ(gap.Offset.x, 0);
  gap.UpdatePerFrame();  // a finished push stays at rest
  EXPECT_EQ(gap.Velocity.x, 0);
}

class BlastTest : public GimmickFixture {};

TEST_F(BlastTest, HorizontalBombClearsItsRowAndTheRestFalls) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* bomb = dynamic_cast<Bomb*>(Place(4, 4, PieceType::HorizontalBomb));
  ASSERT_NE(bomb, nullptr);
  bomb->Detonate();
  // Detonating makes one blast each way at once, before any frame has run.
  EXPECT_EQ(BombExplosionManager::Instance()->BombExplosions().size(), 2u);
  ASSERT_TRUE(Settle());
  // The bomb goes with its row: 81 - 9 = 72. There is no refill, so the four rows above drop by
  // one and leave row 8 empty.
  EXPECT_EQ(CountPieces(), 72);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(PieceOn(x, 8), nullptr) << x;
  EXPECT_TRUE(BombExplosionManager::Instance()->BombExplosions().empty());
  EXPECT_EQ(Board().UnstableElementCount(), 0);
}

TEST_F(BlastTest, CoveredPieceOnlyLosesItsLayer) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  board::Piece* covered = PieceOn(4, 6);
  // The cell lies two above the bomb, inside the large blast. The test layer only counts hits and
  // stays on, so its piece remains pinned even when cells below it empty.
  auto* box = Cover<TestBoxLayer>(4, 6);
  auto* weedUnderBox = Under(4, 6);
  auto* weedOpen = Under(3, 4);
  dynamic_cast<Bomb*>(Place(4, 4, PieceType::LargeBomb))->Detonate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(box->hits, 1);
  // The box takes the hit for the whole cell, so the back layer beneath it gets none.
  EXPECT_EQ(weedUnderBox->hits, 0);
  EXPECT_GE(weedOpen->hits, 1);
  EXPECT_EQ(PieceOn(4, 6), covered);
}

TEST_F(BlastTest, TripleCrossInACornerMakesAllTwelveLines) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  dynamic_cast<Bomb*>(Place(0, 0, PieceType::TripleCrossLineBomb))->Detonate();
  // Three rows and three columns, each with a blast both ways, make 12. The lines at -1 lie off
  // the board and list no cells, but they still count as blasts.
  EXPECT_EQ(BombExplosionManager::Instance()->BombExplosions().size(), 12u);
  ASSERT_TRUE(Settle());
  // Rows 0 and 1 and columns 0 and 1 are gone: 81 - (2*9 + 2*9 - 4) = 49 pieces.
  EXPECT_EQ(CountPieces(), 49);
}

// Row 4 carries the blast of h to v, and column 5 carries the blast of v to m, so all three
// detonate under one id.
TEST_F(BlastTest, BlastReachingABombHandsOnItsComboAndSetsItOffOnce) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* h = dynamic_cast<Bomb*>(Place(1, 4, PieceType::HorizontalBomb));
  auto* v = dynamic_cast<Bomb*>(Place(5, 4, PieceType::VerticalBomb));
  auto* m = dynamic_cast<Bomb*>(Place(5, 7, PieceType::MiddleBomb));
  h->SetComboID(BombComboManager::Instance()->GetNewComboID());
  h->Detonate();
  std::set<int> telops;
  // The loop stops as soon as the third bomb is counted, because a settled board empties the combo
  // table. Telops are gathered frame by frame, since each goes back to its pool when its animation
  // ends.
  for (int i = 0; i < 120 && !Board().IsBoardStable(); ++i) {
    engine.Step(1.0 / 60);
    for (auto* t : engine.FindObjectsOfType<ComboTelop>()) telops.insert(t->Number());
    if (BombComboManager::Instance()->GetComboNumber(1) == 3) break;
  }
  EXPECT_EQ(BombComboManager::Instance()->GetComboNumber(1), 3);
  EXPECT_EQ(v->GetComboID(), 1);
  EXPECT_EQ(m->GetComboID(), 1);
  ASSERT_TRUE(Settle());
  for (auto* t : engine.FindObjectsOfType<ComboTelop>()) telops.insert(t->Number());
  // Three detonations give two telops: the first of a chain shows none, the second shows 1 and the
  // third 2.
  EXPECT_EQ(telops, (std::set<int>{1, 2}));
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("VerticalBomb"), 1);
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("MiddleBomb"), 1);
  // The settled board forgets the chain: the next one starts at 1.
  EXPECT_TRUE(BombComboManager::Instance()->ComboTable.empty());
  EXPECT_EQ(BombComboManager::Instance()->GetNewComboID(), 1);
}

}  // namespace
}  // namespace puzzle::gimmicks

namespace puzzle::gimmicks {
namespace {

// A piece that stops a travelling line blast (the tub does).
class LineStopper : public board::NormalPiece, public IInterceptLineBombExplosion {};

TEST_F(BlastTest, LineBlastStopsAtAPieceThatInterceptsIt) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  board::Slot* slot = Board().GetSlot({3, 4});
  board::Piece* old = slot->GetPiece();
  slot->ReleasePiece();
  Board().RemoveBoardElement(old, false);
  auto* stopper = engine::GameObject::Create("stopper")->AddComponent<LineStopper>();
  stopper->SetColor(board::ColorLabel::Red);
  stopper->Initialize();
  // The stopper is put in by hand, so it has to enter both the board's list of pieces and the
  // slot; setting the slot alone would leave it out of the list.
  Board().Pieces.push_back(stopper);
  slot->SetPiece(stopper, false);
  std::vector<board::Piece*> behind;
  // Noted before the blast: columns 4 to 8 lose nothing, so the very same objects must still be
  // there afterwards.
  for (int x = 4; x < 9; ++x) behind.push_back(PieceOn(x, 4));
  board::Piece* before = PieceOn(1, 4);
  dynamic_cast<Bomb*>(Place(0, 4, PieceType::HorizontalBomb))->Detonate();
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60);
  // The stopper and the cells before it were hit and have left the board.
  EXPECT_FALSE(stopper->gameObject()->activeSelf());
  EXPECT_FALSE(before->gameObject()->activeSelf());
  for (int x = 4; x < 9; ++x) EXPECT_EQ(PieceOn(x, 4), behind[static_cast<std::size_t>(x - 4)]) << x;
  EXPECT_TRUE(BombExplosionManager::Instance()->BombExplosions().empty());
}

TEST(GimmickSettingsFile, BrokenInputsAreRejected) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  // A wrong kind of value, an unknown name, a missing power or a number out of range rejects the
  // whole text instead of falling back to a default. Absent top-level keys are no error, as the
  // accepted texts below show.
  const char* broken[] = {
      "",
      "[]",
      "{\"m_turnSpeed\": \"fast\"}",
      "{\"m_explosionImpactDatas\": {}}",
      "{\"m_explosionImpactDatas\": [{\"m_explosionType\": \"Huge\", \"m_impactPower\": 1}]}",
      "{\"m_explosionImpactDatas\": [{\"m_explosionType\": \"Line\"}]}",
      "{\"m_cometEasing\": \"Wobbly\"}",
      "{\"m_initialSpeed\": 0}",
      // Counts past what an int holds.
      "{\"m_middleComboCount\": 1e10}",
      "{\"m_highComboCount\": -9223372036854775808}",
      "{\"m_highComboCount\": 18446744073709551615}",
  };
  for (const char* text : broken) EXPECT_FALSE(ReadGimmickSettings(text).has_value()) << text;
  // A type may be given by name or by number. Both rows here mean Line, so the second power
  // replaces the first; a type without a row has power 0.
  auto ok = ReadGimmickSettings(
      "{\"m_explosionImpactDatas\": [{\"m_explosionType\": \"Line\", \"m_impactPower\": 1}, "
      "{\"m_explosionType\": 7, \"m_impactPower\": 2.5}], \"m_turnSpeed\": 20}");
  ASSERT_TRUE(ok.has_value());
  EXPECT_FLOAT_EQ(ok->ImpactPower(BombExplosionType::Line), 2.5f);  // the later row wins
  EXPECT_FLOAT_EQ(ok->ImpactPower(BombExplosionType::Large), 0.0f);
  EXPECT_FLOAT_EQ(ok->m_turnSpeed, 20.0f);
  // A count written as 6.0 is accepted, since it is a whole number that an int can hold.
  auto counts = ReadGimmickSettings("{\"m_middleComboCount\": 4, \"m_highComboCount\": 6.0}");
  ASSERT_TRUE(counts.has_value());
  EXPECT_EQ(counts->m_middleComboCount, 4);
  EXPECT_EQ(counts->m_highComboCount, 6);
  EXPECT_TRUE(LoadGimmickSettingsFile(std::string(MT_SOURCE_DIR) + "/content/board/bomb_settings.json"));
  EXPECT_FALSE(LoadGimmickSettingsFile("/nonexistent/bomb_settings.json"));
}

}  // namespace
}  // namespace puzzle::gimmicks

namespace puzzle::gimmicks {
namespace {

// A wall that counts the blasts that hit it.
class CountingWall : public board::InterceptorSlotPartition, public board::IReactiveToExplosion {
 public:
  CountingWall() : InterceptorSlotPartition(board::SlotPartitionType::DestroyableInterceptor) {}
  // The wall stays standing after a hit, so a second hit by the same blast would show in the
  // count.
  void ReactToExplosion() override { ++hits; }
  int hits = 0;
};

TEST_F(BlastTest, BlastsHitOnlyTheWallsInTheirLists) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto wall = [&](int x, int y, bool vertical) {
    auto* w = engine::GameObject::Create("wall")->AddComponent<CountingWall>();
    // A wall belongs to the cell on its right or above it: Left of (3,2) is the edge between (2,2)
    // and (3,2).
    w->Initialize({x, y}, vertical ? board::Direction::Type::Left : board::Direction::Type::Bottom);
    Board().SlotPartitions.push_back(w);
    return w;
  };
  auto* inRow = wall(3, 2, true);       // crossed by the line blast of row 2
  auto* otherRow = wall(3, 3, true);    // beside the row, never listed
  auto* inArea = wall(6, 6, true);      // between (5,6) and (6,6) inside the middle blast at (6,6)
  auto* areaEdge = wall(4, 6, true);    // the outer edge of that blast
  auto* areaTop = wall(6, 8, false);    // between (6,7) and (6,8)
  dynamic_cast<Bomb*>(Place(0, 2, PieceType::HorizontalBomb))->Detonate();
  // This blast spans 4 to 8 both ways, less the corners. It does not reach (3,3), and the left
  // edge of (4,6) is its border, while only walls between two of its cells are listed.
  dynamic_cast<Bomb*>(Place(6, 6, PieceType::MiddleBomb))->Detonate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(inRow->hits, 1);
  EXPECT_EQ(otherRow->hits, 0);
  EXPECT_EQ(inArea->hits, 1);
  EXPECT_EQ(areaEdge->hits, 0);
  EXPECT_EQ(areaTop->hits, 1);
  for (auto* w : {inRow, otherRow, inArea, areaEdge, areaTop}) std::erase(Board().SlotPartitions, w);
}

TEST_F(BlastTest, WallsChangedWhileABlastPlaysAreMetWhereTheyStandNow) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Unlike the helper of the test before, this one leaves the wall out of the board's list, so the
  // test decides when it appears.
  auto wall = [&](int x, int y, bool vertical) {
    auto* w = engine::GameObject::Create("wall")->AddComponent<CountingWall>();
    w->Initialize({x, y}, vertical ? board::Direction::Type::Left : board::Direction::Type::Bottom);
    return w;
  };
  dynamic_cast<Bomb*>(Place(6, 6, PieceType::MiddleBomb))->Detonate();
  auto* blasts = BombExplosionManager::Instance();
  // Waits for the blast to be listed; the extra step after the loop lets it play a frame, so that
  // the walls arrive when it is already under way.
  for (int i = 0; i < 60 && blasts->BombExplosions().empty(); ++i) engine.Step(1.0 / 60);
  ASSERT_FALSE(blasts->BombExplosions().empty());
  engine.Step(1.0 / 60);
  // Both come while the blast plays: one on an edge it lists, one far from it that then moves to another
  // listed edge, the board still listing the same walls.
  auto* late = wall(6, 6, true);
  auto* moved = wall(1, 1, true);
  Board().SlotPartitions.push_back(late);
  Board().SlotPartitions.push_back(moved);
  engine.Step(1.0 / 60);
  ASSERT_FALSE(blasts->BombExplosions().empty());
  EXPECT_EQ(late->hits, 1);
  EXPECT_EQ(moved->hits, 0);
  // The board's list stays the same here and only the wall's own place changes, so walls looked up
  // once and kept until the list changes would miss this move.
  moved->Initialize({6, 8}, board::Direction::Type::Bottom);
  engine.Step(1.0 / 60);
  ASSERT_FALSE(blasts->BombExplosions().empty());
  EXPECT_EQ(moved->hits, 1);
  ASSERT_TRUE(Settle());
  // The blast goes on after the first hit with both edges still listed, yet it hits each wall
  // once.
  EXPECT_EQ(late->hits, 1);
  EXPECT_EQ(moved->hits, 1);
  for (auto* w : {late, moved}) std::erase(Board().SlotPartitions, w);
}

TEST_F(BlastTest, PieceStayingInsideAnAreaBlastIsNotHitAgainButOneComingInIs) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Two top-row cells of the blast at (4, 7) stay listed: they are empty when it goes off, and nothing falls
  // into them.
  auto empty = [&](Vector2Int c) {
    board::Slot* slot = Board().GetSlot(c);
    board::Piece* p = slot->GetPiece();
    slot->ReleasePiece();
    return p;
  };
  // The blast at (4,7) covers x 2 to 6 in rows 6 to 8, so (4,8) and (6,8) are listed while (7,8)
  // lies just outside.
  Board().RemoveBoardElement(empty({4, 8}), false);
  Board().RemoveBoardElement(empty({6, 8}), false);
  // Two loose pieces: one over (4, 6), behind that cell's own piece in board order, so the cell is spent
  // before the blast comes to it; one just outside the area, over (7, 8).
  auto* grid = board::BoardGrid::Instance();
  auto loose = [&](Vector2Int from, Vector2Int at) {
    board::Piece* p = empty(from);
    std::erase(Board().Pieces, p);
    // Moving the piece to the end of the list makes the blast meet the cell's own piece first. A
    // loose piece is held by no slot, so its transform alone says where it is.
    Board().Pieces.push_back(p);
    p->transform()->SetPosition(grid->GetTilemapPosition(at));
    return p;
  };
  board::Piece* inside = loose({0, 8}, {4, 6});
  board::Piece* outside = loose({8, 8}, {7, 8});
  board::Piece* own = PieceOn(4, 6);
  dynamic_cast<Bomb*>(Place(4, 7, PieceType::MiddleBomb))->Detonate();
  for (int i = 0; i < 5 && own->StateType() != board::PieceStateType::Destroying; ++i) engine.Step(1.0 / 60);
  ASSERT_EQ(own->StateType(), board::PieceStateType::Destroying);
  // The piece must have been touched by the blast and spared, or the check after its move would
  // prove nothing.
  ASSERT_NE(inside->StateType(), board::PieceStateType::Destroying);
  // Both step into a listed cell; only the one that was not touching the blast already is hit.
  inside->transform()->SetPosition(grid->GetTilemapPosition({4, 8}));
  outside->transform()->SetPosition(grid->GetTilemapPosition({6, 8}));
  for (int i = 0; i < 5 && outside->StateType() != board::PieceStateType::Destroying; ++i) engine.Step(1.0 / 60);
  EXPECT_NE(inside->StateType(), board::PieceStateType::Destroying);
  EXPECT_EQ(outside->StateType(), board::PieceStateType::Destroying);
}

TEST_F(BlastTest, TwoBlastsReachingABombAtOnceSetItOffOnce) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Both bombs stand four cells from (4,4), so their blasts reach it together.
  dynamic_cast<Bomb*>(Place(0, 4, PieceType::HorizontalBomb))->Detonate();
  dynamic_cast<Bomb*>(Place(8, 4, PieceType::HorizontalBomb))->Detonate();
  // Placed after the detonations but before a frame runs, so the bomb is there when the blasts
  // arrive.
  Place(4, 4, PieceType::VerticalBomb);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("VerticalBomb"), 1);
  // The horizontal bombs lie in each other's row, and still each counts once.
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("HorizontalBomb"), 2);
}

}  // namespace
}  // namespace puzzle::gimmicks
