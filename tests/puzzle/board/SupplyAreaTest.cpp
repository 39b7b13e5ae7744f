#include <climits>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/PieceGenerator.h"

namespace puzzle::board {
namespace {

using SupplyMarks = std::vector<std::pair<bool, int>>;

SupplyMarks Marks(const BoardManager& board) {
  SupplyMarks out;
  for (Slot* s : board.SlotList) out.emplace_back(s->IsOnSupplyPath, s->SupplySourcePriority);
  return out;
}

// The full supply walk lets every slot spread once; it must mark the board as one walk per generator,
// each starting from the generators alone, does (blocking pieces, side gravities and a wall included).
TEST_F(BoardFixture, FullSupplyWalkMarksTheBoardAsOneWalkPerGenerator) {
  ASSERT_TRUE(Build("R* G* B* Y*\n"
                    "R  E  B< Y\n"
                    "G  B  E  R>\n"
                    "Bv Y  R  G\n"
                    "E  R> G  B\n"
                    "wall 2 1 v\n"));
  FallPathManager::UpdateAllSupplyArea();
  const SupplyMarks full = Marks(Board());

  for (Slot* s : Board().SlotList) {
    const bool gen = s->IsPieceGenerator();
    s->IsOnSupplyPath = gen;
    s->SupplySourcePriority = gen ? INT_MAX : 0;
  }
  for (Slot* s : Board().SlotList)
    if (s->IsPieceGenerator()) FallPathManager::UpdateSupplyArea(s);
  EXPECT_EQ(full, Marks(Board()));

  // The walk is not fooled by the marks of an earlier one.
  for (Slot* s : Board().SlotList) {
    s->IsOnSupplyPath = true;
    s->SupplySourcePriority = 1;
  }
  FallPathManager::UpdateAllSupplyArea();
  EXPECT_EQ(full, Marks(Board()));

  int off = 0, sideOnly = 0;
  for (const auto& [onPath, priority] : full) {
    off += onPath ? 0 : 1;
    sideOnly += onPath && priority == 1 ? 1 : 0;
  }
  EXPECT_GT(off, 0);
  EXPECT_GT(sideOnly, 0);
}

// The marks one walk per generator leaves, each starting from the generators alone.
SupplyMarks MarksWalkedPerGenerator(BoardManager& board) {
  for (Slot* s : board.SlotList) {
    const bool gen = s->IsPieceGenerator();
    s->IsOnSupplyPath = gen;
    s->SupplySourcePriority = gen ? INT_MAX : 0;
  }
  for (Slot* s : board.SlotList)
    if (s->IsPieceGenerator()) FallPathManager::UpdateSupplyArea(s);
  return Marks(board);
}

// A board without walls keeps its last full walk while nothing the walk reads changes; a new generator, a
// fresh board or marks changed by hand must each be walked again.
TEST_F(BoardFixture, AKeptSupplyWalkIsWalkedAgainWhenItsInputsChange) {
  ASSERT_TRUE(Build("R* G  B\n"
                    "G  B  R\n"
                    "B  R  G>\n"));
  FallPathManager::UpdateAllSupplyArea();
  const SupplyMarks first = Marks(Board());
  FallPathManager::UpdateAllSupplyArea();
  EXPECT_EQ(first, Marks(Board()));

  Slot* fresh = nullptr;
  for (Slot* s : Board().SlotList)
    if (!s->IsPieceGenerator() && (!fresh || s->Position.x > fresh->Position.x ||
                                   (s->Position.x == fresh->Position.x && s->Position.y > fresh->Position.y)))
      fresh = s;
  ASSERT_NE(fresh, nullptr);
  fresh->EnsurePieceGenerator().NormalPieceGenerator = std::make_unique<NormalPieceGenerator>();
  FallPathManager::UpdateAllSupplyArea();
  const SupplyMarks second = Marks(Board());
  EXPECT_NE(first, second);
  EXPECT_TRUE(fresh->IsOnSupplyPath);
  EXPECT_EQ(fresh->SupplySourcePriority, INT_MAX);
  EXPECT_EQ(second, MarksWalkedPerGenerator(Board()));

  fresh->SupplySourcePriority = 0;
  FallPathManager::UpdateAllSupplyArea();
  EXPECT_EQ(second, Marks(Board()));

  // The same cells again, every slot fed from the left now.
  ASSERT_TRUE(Build("R*> G>  B>\n"
                    "G>  B>  R>\n"
                    "B>  R>  G>\n"));
  FallPathManager::UpdateAllSupplyArea();
  EXPECT_EQ(Marks(Board()), MarksWalkedPerGenerator(Board()));
}

// A generator piece whose list is emptied starts no supply: the kept walk must not outlive it.
TEST_F(BoardFixture, AKeptSupplyWalkIsWalkedAgainWhenAGeneratorPieceRunsDry) {
  ASSERT_TRUE(Build("R  P  B\n"
                    "G  B  R\n"
                    "B  R  G\n"
                    "emit R G B\n"));
  PieceGeneratorPiece* gen = nullptr;
  for (Slot* s : Board().SlotList)
    if (auto* p = dynamic_cast<PieceGeneratorPiece*>(s->GetPiece())) gen = p;
  ASSERT_NE(gen, nullptr);
  FallPathManager::UpdateAllSupplyArea();
  const SupplyMarks fed = Marks(Board());
  std::vector<PieceInfoData> none;
  gen->InitializePieceList(none, nullptr);
  FallPathManager::UpdateAllSupplyArea();
  EXPECT_NE(fed, Marks(Board()));
  EXPECT_EQ(Marks(Board()), MarksWalkedPerGenerator(Board()));
}

// A blocking piece moved anywhere, on the supply's path or beyond its reach, leaves the board marked as a
// fresh walk marks it, whether the kept walk is walked again or kept.
TEST_F(BoardFixture, AKeptSupplyWalkFollowsEveryMoveOfABlockingPiece) {
  ASSERT_TRUE(Build("R* G* B* Y\n"
                    "R  E  B  Y\n"
                    "G  B  E  R\n"
                    "B  Y  R  G\n"
                    "E  R  G  B\n"
                    "wall 3 1 v\n"
                    "wall 3 2 v\n"
                    "wall 3 3 v\n"));
  FallPathManager::UpdateAllSupplyArea();
  ASSERT_EQ(Marks(Board()), MarksWalkedPerGenerator(Board()));
  std::vector<Slot*> blocking;
  for (Slot* s : Board().SlotList)
    if (FallPathManager::BearsOnSupply(s->GetPiece())) blocking.push_back(s);
  ASSERT_EQ(blocking.size(), 3u);
  int changed = 0, kept = 0;
  for (Slot* from : blocking)
    for (Slot* to : Board().SlotList) {
      if (to == from || FallPathManager::BearsOnSupply(to->GetPiece())) continue;
      FallPathManager::UpdateAllSupplyArea();
      const SupplyMarks before = Marks(Board());
      Board().ExchangePieces(from, to, false);
      FallPathManager::UpdateAllSupplyArea();
      const SupplyMarks moved = Marks(Board());
      EXPECT_EQ(moved, MarksWalkedPerGenerator(Board())) << "blocking piece moved to (" << to->Position.x << ", "
                                                          << to->Position.y << ")";
      (moved != before ? changed : kept) += 1;
      Board().ExchangePieces(from, to, false);
    }
  // Some moves open or close the supply somewhere, and some change nothing it reads.
  EXPECT_GT(changed, 0);
  EXPECT_GT(kept, 0);
}

}  // namespace
}  // namespace puzzle::board
