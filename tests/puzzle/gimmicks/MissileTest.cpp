// Where a missile aims, that two missiles never share a cell, and that every missile lands.
#include <gtest/gtest.h>

#include <set>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/gimmicks/MiniCrossAndMissileBomb.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::ColorLabel;
using board::ObjectType;
using board::PieceType;
using Phase = MiniCrossAndMissileBomb::MissilePhase;

class FakeLevel : public IGimmickLevel {
 public:
  std::vector<MissileTargetData> OpenMainTargets() const override { return targets; }
  float MissileAimAtNormalPieceTargetProbability() const override { return probability; }
  std::vector<MissileTargetData> targets;
  float probability = 1;
};

class MissileTest : public GimmickFixture {
 protected:
  MiniCrossAndMissileBomb* Missile(int x, int y) {
    return dynamic_cast<MiniCrossAndMissileBomb*>(Place(x, y, PieceType::MiniCrossAndMissileBomb));
  }
  // Detonates and steps until the missile has chosen its target.
  void Launch(MiniCrossAndMissileBomb* m) {
    m->Detonate();
    engine.StepUntil([m] { return m->Phase != Phase::LiftoffAnimation; }, 120);
  }
  FakeLevel* InstallLevel() {
    auto level = std::make_shared<FakeLevel>();
    engine.SetService<IGimmickLevel>(level);
    return level.get();
  }
};

TEST_F(MissileTest, AimsAtAnUncoveredPieceOfTheTargetColour) {
  auto* level = InstallLevel();
  level->targets = {{DestroyColoredPieceTargetType, TargetRoughType::DestroyPiece, ObjectType::NormalPiece, ColorLabel::Red, 1}};
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // Every red piece but one is under tape.
  board::Vector2Int open{6, 7};
  for (board::Slot* s : Board().SlotList)
    if (auto* n = dynamic_cast<board::NormalPiece*>(s->GetPiece()); n && n->GetColor() == ColorLabel::Red && s->Position != open)
      Cover<TestFrontLayer>(s->Position.x, s->Position.y);
  ASSERT_EQ(dynamic_cast<board::NormalPiece*>(PieceOn(open.x, open.y))->GetColor(), ColorLabel::Red);
  auto* m = Missile(1, 1);
  Launch(m);
  EXPECT_TRUE(m->IsSetTarget);
  EXPECT_EQ(m->TargetIntPosition, open);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(PieceOn(open.x, 8), nullptr);  // the column fell by one
}

TEST_F(MissileTest, TwoMissilesOfOneChainNeverShareACell) {
  auto* level = InstallLevel();
  level->targets = {{DestroyColoredPieceTargetType, TargetRoughType::DestroyPiece, ObjectType::NormalPiece, ColorLabel::Green, 1}};
  ASSERT_TRUE(Build(PlainBoard(8, 1)));  // R G B Y R G B Y: green at 1 and 5, out of the lift-off blasts
  auto* a = Missile(3, 0);
  auto* b = Missile(7, 0);
  a->Detonate();
  b->Detonate();
  engine.StepUntil([&] { return a->Phase != Phase::LiftoffAnimation && b->Phase != Phase::LiftoffAnimation; }, 120);
  std::set<int> aimed{a->TargetIntPosition.x, b->TargetIntPosition.x};
  EXPECT_EQ(aimed, (std::set<int>{1, 5}));
  ASSERT_TRUE(Settle());
}

TEST_F(MissileTest, SeededSearchIsRepeatable) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* m = Missile(4, 4);
  m->Detonate();
  engine.random.InitState(99);
  m->SearchTarget();
  const auto first = m->TargetIntPosition;
  engine.random.InitState(99);
  m->SearchTarget();
  EXPECT_EQ(m->TargetIntPosition, first);
  ASSERT_TRUE(Settle());
}

TEST_F(MissileTest, EveryHeadingLands) {
  // Heading up at the first turning step; targets ahead, behind, to each side and on the spot.
  const std::pair<const char*, engine::Vector3> cases[] = {
      {"ahead", {0, 3, 0}}, {"behind", {0, -3, 0}}, {"left", {-3, 0, 0}}, {"right", {3, 0, 0}}, {"here", {0, 0, 0}}};
  for (const auto& [name, offset] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Build(PlainBoard(9, 9)));
    auto* m = Missile(4, 4);
    Launch(m);
    ASSERT_EQ(m->Phase, Phase::Rotation);
    m->SetZRotation(0);
    m->TargetPosition = m->transform()->position() + offset;
    int frames = 0;
    while (m->Phase != Phase::End && frames < 600) {
      engine.Step(1.0 / 60);
      ++frames;
    }
    EXPECT_EQ(m->Phase, Phase::End);
    EXPECT_LT(frames, 120);
    ASSERT_TRUE(Settle());
  }
}

// A target dead ahead at the first turning step needs no turn: straight flight from the next step on, and
// one to the side turns towards it first.
TEST_F(MissileTest, TargetDeadAheadSkipsTheTurn) {
  const std::pair<engine::Vector3, Phase> cases[] = {{{0, 3, 0}, Phase::Straight}, {{3, 0, 0}, Phase::Rotation}};
  for (const auto& [offset, phase] : cases) {
    ASSERT_TRUE(Build(PlainBoard(9, 9)));
    auto* m = Missile(4, 4);
    Launch(m);
    ASSERT_EQ(m->Phase, Phase::Rotation);
    m->SetZRotation(0);  // the nose points up
    m->TargetPosition = m->transform()->position() + offset;
    engine.Step(engine::Time::Get().fixedDeltaTime);
    EXPECT_EQ(m->Phase, phase);
    EXPECT_EQ(m->IsCheckTurnDirection, true);
    if (phase == Phase::Straight) {
      EXPECT_EQ(m->ZRotation(), 0);
    } else {
      EXPECT_FALSE(m->IsTurnRight);  // clockwise, towards +x
      EXPECT_LT(m->ZRotation(), 0);
    }
    ASSERT_TRUE(Settle());
  }
}

TEST_F(MissileTest, WithEverySlotReservedItLandsOnItsLaunchCell) {
  ASSERT_TRUE(Build(PlainBoard(2, 1)));
  auto* parked = Missile(0, 0);
  parked->IsSetTarget = true;
  parked->TargetIntPosition = {1, 0};
  board::PieceInfo info;
  info.pieceType = PieceType::MiniCrossAndMissileBomb;
  auto* other = dynamic_cast<MiniCrossAndMissileBomb*>(Board().GeneratePiece(info, false));
  other->IsSetTarget = true;
  other->TargetIntPosition = {0, 0};
  auto* m = Missile(1, 0);
  Launch(m);
  EXPECT_EQ(m->TargetIntPosition, (board::Vector2Int{1, 0}));
  engine.StepUntil([m] { return m->Phase == Phase::End; }, 300);
  EXPECT_EQ(m->Phase, Phase::End);
}

TEST_F(MissileTest, PooledMissileStartsOnTheBoardWithoutTarget) {
  ASSERT_TRUE(Build(PlainBoard(5, 5)));
  auto* m = Missile(2, 2);
  Launch(m);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(m->gameObject()->activeSelf());
  auto* again = Missile(2, 2);
  ASSERT_EQ(again, m);
  EXPECT_EQ(again->Phase, Phase::Default);
  EXPECT_FALSE(again->IsSetTarget);
  EXPECT_EQ(again->GetComboID(), 0);
}

}  // namespace
}  // namespace puzzle::gimmicks
