#include <functional>
#include <vector>

#include "BoardFixture.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {
namespace {

// Board text round trip: what is built is what is printed.
TEST_F(BoardFixture, TextFormBuildsAndPrintsTheSameBoard) {
  ASSERT_TRUE(Build("R G #\n"
                    ". B Y\n"));
  EXPECT_EQ(Text(), "R G #\n. B Y\n");
  EXPECT_EQ(Board().BoardRect, (RectInt{0, 0, 3, 2}));
  EXPECT_EQ(Board().UnstableElementCount(), 0);
}

// Compares printed boards; "?" in the expected text stands for any colour.
bool SameBoard(const std::string& expected, const std::string& actual) {
  if (expected.size() != actual.size()) return false;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == '?' && std::string("WKRBGY").find(actual[i]) != std::string::npos) continue;
    if (expected[i] != actual[i]) return false;
  }
  return true;
}

struct RefillCase {
  const char* name;
  const char* before;
  std::vector<Vector2Int> destroyed;
  const char* after;
};

class RefillTest : public BoardFixture, public ::testing::WithParamInterface<RefillCase> {};

// Pieces above a gap fall along the fall paths; generators refill the top; the stable event fires once
// when the last piece has landed.
TEST_P(RefillTest, DestroyedPiecesAreRefilledAlongTheFallPaths) {
  const auto& c = GetParam();
  ASSERT_TRUE(Build(c.before));
  for (auto p : c.destroyed) Destroy(p.x, p.y);
  ASSERT_TRUE(StepUntilStable()) << Text();
  engine.StepFrames(30);  // nothing more moves once the board has rested
  EXPECT_EQ(stableCount, 1);
  EXPECT_EQ(Board().UnstableElementCount(), 0);
  EXPECT_TRUE(SameBoard(c.after, Text())) << "expected\n" << c.after << "got\n" << Text();
}

INSTANTIATE_TEST_SUITE_P(
    Board, RefillTest,
    ::testing::Values(
        // Straight down: the column drops by one, the generator on top makes the next colour of the pattern.
        RefillCase{"straight",
                   "R* G*\n"
                   "B  Y\n"
                   "K  W\n",
                   {{0, 0}},
                   "? G\nR Y\nB W\n"},
        // A cell with no slot above is fed diagonally by the generator beside it.
        RefillCase{"diagonal_supply",
                   "R* #\n"
                   "B  .\n",
                   {{0, 0}},
                   "? #\nR ?\n"},
        // Round a wall: the piece above cannot cross the wall under it, the neighbour supplies diagonally.
        RefillCase{"round_partition",
                   "R G\n"
                   "B Y\n"
                   "wall 1 1 h\n",
                   {{1, 0}},
                   ". G\nB R\n"},
        // Through a warp gate: the bottom of (1, 1) leads into the top of (0, 0).
        RefillCase{"warp_gate",
                   "# R\n"
                   "B #\n"
                   "gate 0 1 bottom 1\n"
                   "gate 1 1 top 1\n",
                   {{0, 0}},
                   "# .\nR #\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardFixture, GeneratorColoursFollowThePattern) {
  ASSERT_TRUE(Build("R*\nB\n"));
  const ColorLabel next = scene.colorRates->ColorPattern()[static_cast<std::size_t>(scene.colorRates->ColorPatternIndex % 50)];
  Destroy(0, 0);
  ASSERT_TRUE(StepUntilStable());
  ASSERT_NE(PieceAt(0, 1), nullptr);
  EXPECT_EQ(PieceAt(0, 1)->GetColor(), next);
  EXPECT_EQ(PieceAt(0, 0)->GetColor(), ColorLabel::Red);
}

TEST_F(BoardFixture, DuplicateSlotPositionRejectsTheLevel) {
  LevelData bad;
  bad.m_pieceGenerateSettings.emplace_back(ColorLabel::Red, 1.0f);
  bad.m_slotDatas.push_back({{0, 0}, 8, false, false, false});
  bad.m_slotDatas.push_back({{0, 0}, 8, true, false, false});
  EXPECT_FALSE(scene.StartLevel(bad));
  EXPECT_TRUE(Board().SlotList.empty());
  EXPECT_TRUE(Board().Slots.empty());
  EXPECT_GE(engine::Log::CountOf(engine::LogLevel::Error), 1);
}

TEST_F(BoardFixture, ClearDuringRefillCancelsPendingWorkAndIgnoresLateReports) {
  ASSERT_TRUE(Build("R* G*\nB Y\n"));
  Destroy(0, 0);
  engine.StepFrames(20);  // destroy animation over, the slot is in its empty wait
  Board().Clear();
  EXPECT_EQ(Board().UnstableElementCount(), 0);
  Board().OnElementStable();  // a late report with nothing counted
  EXPECT_EQ(Board().UnstableElementCount(), 0);
  EXPECT_EQ(stableCount, 0);
  engine.StepFrames(120);
  EXPECT_EQ(stableCount, 0);
  EXPECT_EQ(Board().Pieces.size(), 0u);
  // The pooled objects are reused by the next level.
  const auto made = scene.pools->Pool(ObjectType::NormalPiece)->CreatedCount();
  ASSERT_TRUE(Build("R G\nB Y\n"));
  EXPECT_EQ(scene.pools->Pool(ObjectType::NormalPiece)->CreatedCount(), made);
}

TEST_F(BoardFixture, UnstableReportsAreCountedOncePerElement) {
  ASSERT_TRUE(Build("R\n"));
  Slot* slot = Board().GetSlot({0, 0});
  int unstableEvents = 0;
  auto sub = Board().OnBoardUnstableObservable().Subscribe([&](const engine::Unit&) { ++unstableEvents; });
  slot->OnBecomeUnstableObserver().OnNext({});
  slot->OnBecomeUnstableObserver().OnNext({});
  EXPECT_EQ(Board().UnstableElementCount(), 1);
  Board().OnElementUnstable();
  EXPECT_EQ(unstableEvents, 2);  // every increment raises the event
  slot->OnBecomeStableObserver().OnNext({});
  slot->OnBecomeStableObserver().OnNext({});
  EXPECT_EQ(Board().UnstableElementCount(), 1);
  EXPECT_EQ(stableCount, 0);
  Board().OnElementStable();
  EXPECT_EQ(stableCount, 1);
}

// A slot's own reports reach the board straight while it is the streams' only follower, and through the
// streams beside other followers, in the order they were linked; either way each change counts once, and a
// slot the board let go of with the level counts nothing.
TEST_F(BoardFixture, StabilityPushesReachTheBoardOnceAloneOrBesideOtherFollowers) {
  ASSERT_TRUE(Build("R\n"));
  Slot* slot = Board().GetSlot({0, 0});
  slot->PushBecameUnstable();
  slot->PushBecameUnstable();
  EXPECT_EQ(Board().UnstableElementCount(), 1);
  slot->PushBecameStable();
  EXPECT_EQ(Board().UnstableElementCount(), 0);
  EXPECT_EQ(stableCount, 1);
  // A follower linked after the board hears after it.
  int countSeen = -1;
  auto later = slot->OnBecomeUnstableObservable().Subscribe([&](const Unit&) { countSeen = Board().UnstableElementCount(); });
  slot->PushBecameUnstable();
  EXPECT_EQ(countSeen, 1);
  EXPECT_EQ(Board().UnstableElementCount(), 1);
  later.Dispose();
  slot->PushBecameStable();
  EXPECT_EQ(stableCount, 2);
  Board().Clear();
  slot->PushBecameUnstable();
  EXPECT_EQ(Board().UnstableElementCount(), 0);
}

// A landing's end reaches the slots that held the piece as the report began, after the stream's own
// subscribers: a slot that lets go of the piece or takes it anew during the report is not told, as a
// stream's push skips a follower unlinked or linked during it. A told slot settles the piece.
TEST_F(BoardFixture, ALandingIsToldToTheSlotsHoldingThePieceAsItEnds) {
  struct Case {
    const char* name;
    bool twoHolders;
    std::function<void(Slot* a, Slot* b, Slot* c, Piece* p)> duringReport;
    bool told;
  };
  const std::vector<Case> cases = {
      {"held", false, [](Slot*, Slot*, Slot*, Piece*) {}, true},
      {"let go", false, [](Slot* a, Slot*, Slot*, Piece*) { a->ReleasePiece(); }, false},
      {"moved to another slot", false, [](Slot* a, Slot*, Slot* c, Piece* p) { a->ReleasePiece(); c->SetPiece(p, false); }, false},
      {"taken anew", false, [](Slot* a, Slot*, Slot*, Piece* p) { a->ReleasePiece(); a->SetPiece(p, false); }, false},
      {"two holders", true, [](Slot*, Slot*, Slot*, Piece*) {}, true},
      {"two holders, the first lets go", true, [](Slot* a, Slot*, Slot*, Piece*) { a->ReleasePiece(); }, true},
      {"two holders, both let go", true, [](Slot* a, Slot* b, Slot*, Piece*) { a->ReleasePiece(); b->ReleasePiece(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The piece lands on the bottom row, beside two slots left empty for the cases to use.
    ASSERT_TRUE(Build("R . .\n"));
    Slot* a = Board().GetSlot({0, 0});
    Slot* b = Board().GetSlot({1, 0});
    Slot* spare = Board().GetSlot({2, 0});
    ASSERT_NE(b, nullptr);
    ASSERT_NE(spare, nullptr);
    NormalPiece* p = PieceAt(0, 0);
    ASSERT_NE(p, nullptr);
    if (c.twoHolders) b->SetPiece(p, false);
    // A landing follows a fall.
    p->State().TryChangeState(PieceStateType::Falling);
    p->State().TryChangeState(PieceStateType::FallMoveEnd);
    p->CommonStartLanding();
    ASSERT_EQ(p->StateType(), PieceStateType::Landing);
    PieceStateType seen = PieceStateType::Stable;
    auto sub = p->Fallable()->OnLandingEndObserver().Subscribe([&](const engine::Unit&) {
      seen = p->StateType();
      c.duringReport(a, b, spare, p);
    });
    p->OnLandingEnd();
    EXPECT_EQ(seen, PieceStateType::Landing) << "the stream's subscribers hear first";
    EXPECT_EQ(p->StateType(), c.told ? PieceStateType::Stable : PieceStateType::Landing);
    sub.Dispose();
    for (Slot* s : {a, b, spare}) s->ReleasePiece();
  }
}


TEST_F(BoardFixture, SetPieceOnAnOccupiedSlotReleasesTheOldPiece) {
  ASSERT_TRUE(Build("R B\n"));
  Slot* left = Board().GetSlot({0, 0});
  NormalPiece* old = PieceAt(0, 0);
  NormalPiece* other = PieceAt(1, 0);
  Board().GetSlot({1, 0})->ReleasePiece();
  left->SetPiece(other, false);
  old->StartDestroy();  // the old piece's end of destruction must not empty the slot
  engine.StepFrames(10);
  EXPECT_EQ(left->GetPiece(), other);
  EXPECT_FALSE(left->IsEmptyWait());
}

}  // namespace
}  // namespace puzzle::board
