// Edge cases of blasts: which pieces a blast pushes and how hard, bombs that a blast passes while they do
// not react, a flying missile inside a blast, an empty cell's back layer, and the one-shot effects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Transform.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/gimmicks/ExplosionImpact.h"
#include "puzzle/gimmicks/SingleParticleSystem.h"
#include "tests/puzzle/gimmicks/GimmickFixture.h"

namespace puzzle::gimmicks {
namespace {

using board::PieceStateType;
using board::PieceType;

// A normal piece with hit points, standing in for the durable special pieces.
class ToughPiece : public board::NormalPiece, public board::IDurable {
 public:
  int GetDurability() const override { return durability; }
  void SetDurability(int value) override { durability = value; }
  bool IsDecreasingDurability() const override { return false; }
  void SetIsDecreasingDurability(bool) override {}
  int durability = 1;
};

class MainTargetLevel : public IGimmickLevel {
 public:
  bool IsMainTargetPiece(const board::Piece* p) const override { return p == target; }
  const board::Piece* target = nullptr;
};

class BombEdgeTest : public GimmickFixture {
 protected:
  // Replaces the piece of a cell by a tough piece.
  ToughPiece* Tough(int x, int y, int durability) {
    board::Slot* slot = Board().GetSlot({x, y});
    board::Piece* old = slot->GetPiece();
    slot->ReleasePiece();
    Board().RemoveBoardElement(old, false);
    auto* p = engine::GameObject::Create("tough")->AddComponent<ToughPiece>();
    p->SetColor(board::ColorLabel::Red);
    p->Initialize();
    p->durability = durability;
    Board().Pieces.push_back(p);
    slot->SetPiece(p, false);
    p->transform()->SetLocalPosition({});
    return p;
  }
  // The push speeds of a piece, signed along x (0 when it took none).
  std::vector<float> Pushes(board::Piece* p) {
    std::vector<float> out;
    if (auto* gaps = p->gameObject()->GetComponent<PieceImpactGaps>())
      for (const auto& g : gaps->BombExplosionImpactGaps) out.push_back(g.Velocity.x);
    return out;
  }
};

TEST_F(BombEdgeTest, PushFallsOffWithDistanceAndSkipsPiecesThatTakeNone) {
  auto level = std::make_shared<MainTargetLevel>();
  engine.SetService<IGimmickLevel>(level);
  auto& s = GimmickSettings::Instance();
  s.ExplosionImpactPowers[BombExplosionType::Middle] = 3.5f;
  s.ExplosionImpactPowerRate = 0.1f;
  s.ExplosionImpactVelocityAttenuationLevelPerFrame = 0.4f;
  board::Services::Settings().m_explosionImpactPowerAttenuationLevelPerSlot = 1.0f;
  // One row, the blast at (5,0); three tiles out the power is down to 0.5, four tiles out it is gone.
  ASSERT_TRUE(Build(PlainBoard(11, 1)));
  Place(5, 0, PieceType::MiniCrossAndMissileBomb);
  Cover<TestFrontLayer>(6, 0);
  PieceOn(7, 0)->State().TryChangeState(PieceStateType::Destroying);
  Tough(3, 0, 2);
  level->target = Tough(8, 0, 1);
  Tough(2, 0, 1);
  struct Case {
    int x;
    std::vector<float> speed;
    const char* why;
  };
  const Case cases[] = {
      {5, {}, "a missile bomb"},
      {4, {-0.25f}, "one tile left: 3.5 - 1"},
      {3, {}, "durable with two hit points"},
      {2, {-0.05f}, "durable with one hit point, not a target: 3.5 - 3"},
      {1, {}, "four tiles: nothing left"},
      {6, {}, "under a front layer"},
      {7, {}, "destroying"},
      {8, {}, "a durable main target"},
  };
  AddImpactToPieces(BombExplosionType::Middle, Board().GetSlot({5, 0})->transform()->position());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const auto got = Pushes(PieceOn(c.x, 0));
    ASSERT_EQ(got.size(), c.speed.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.speed[i], 1e-5f);
  }
  // A second blast adds a second push; the pushes end with the piece back home.
  AddImpactToPieces(BombExplosionType::Middle, Board().GetSlot({5, 0})->transform()->position());
  EXPECT_EQ(Pushes(PieceOn(4, 0)).size(), 2u);
  engine.StepFrames(60);
  EXPECT_TRUE(Pushes(PieceOn(4, 0)).empty());
}

// A piece at the blast's very centre gets a push with no direction: it ends at the next step.
TEST_F(BombEdgeTest, PushWithoutDirectionEndsAtOnce) {
  auto& s = GimmickSettings::Instance();
  s.ExplosionImpactPowers[BombExplosionType::Middle] = 3.5f;
  s.ExplosionImpactPowerRate = 0.1f;
  board::Services::Settings().m_explosionImpactPowerAttenuationLevelPerSlot = 1.0f;
  ASSERT_TRUE(Build(PlainBoard(3, 1)));
  AddImpactToPieces(BombExplosionType::Middle, Board().GetSlot({1, 0})->transform()->position());
  ASSERT_EQ(Pushes(PieceOn(1, 0)), std::vector<float>{0.0f});
  engine.StepFrames(2);
  EXPECT_TRUE(Pushes(PieceOn(1, 0)).empty());
  EXPECT_FALSE(Pushes(PieceOn(0, 0)).empty()) << "the push beside it still runs its course";
}

TEST_F(BombEdgeTest, BlastPassesABombThatDoesNotReactAndALaterOneSetsItOff) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* carried = dynamic_cast<Bomb*>(Place(4, 4, PieceType::VerticalBomb));
  carried->State().TryChangeState(PieceStateType::HelpItemSwapping);
  ASSERT_EQ(carried->StateType(), PieceStateType::HelpItemSwapping);
  dynamic_cast<Bomb*>(Place(0, 4, PieceType::HorizontalBomb))->Detonate();
  engine.StepFrames(90);
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("VerticalBomb"), 0);
  carried->State().TryChangeState(PieceStateType::HelpItemSwappingEnd);
  carried->State().TryChangeState(PieceStateType::Landing);
  ASSERT_EQ(carried->StateType(), PieceStateType::Landing);
  dynamic_cast<Bomb*>(Place(8, 4, PieceType::HorizontalBomb))->Detonate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("VerticalBomb"), 1);
}

TEST_F(BombEdgeTest, FlyingMissileInABlastIsNotHitAndLeavesTheCellListed) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  auto* manager = BombExplosionManager::Instance();
  engine.StepFrames(2);
  EXPECT_TRUE(manager->IsResting()) << "no blast to step";
  auto* blast = manager->GenerateBombExplosion(BombExplosionType::Middle);
  ASSERT_TRUE(blast);
  EXPECT_FALSE(manager->IsResting()) << "a new blast wakes it";
  const engine::Vector3 at = Board().GetSlot({4, 4})->transform()->position();
  blast->Initialize(at, {4, 4});
  board::PieceInfo info;
  info.pieceType = PieceType::MiniCrossAndMissileBomb;
  auto* flying = Board().GeneratePiece(info, false);
  flying->State().TryChangeState(PieceStateType::Destroying);
  ASSERT_EQ(flying->StateType(), PieceStateType::Destroying);
  flying->transform()->SetPosition(Board().GetSlot({4, 5})->transform()->position());
  blast->OnContactPiece(flying);
  EXPECT_EQ(std::count(blast->TargetPiecePositions.begin(), blast->TargetPiecePositions.end(), Vector2Int{4, 5}), 1);
  EXPECT_EQ(flying->StateType(), PieceStateType::Destroying);
  board::Piece* below = PieceOn(4, 5);
  blast->OnContactPiece(below);
  EXPECT_EQ(std::count(blast->TargetPiecePositions.begin(), blast->TargetPiecePositions.end(), Vector2Int{4, 5}), 0);
  EXPECT_EQ(below->StateType(), PieceStateType::Destroying);
  Board().RemoveBoardElement(flying, false);
  ASSERT_TRUE(Settle());
  engine.StepFrames(2);
  EXPECT_TRUE(manager->BombExplosions().empty());
  EXPECT_TRUE(manager->IsResting());
}

TEST_F(BombEdgeTest, EmptyCellInABlastHasItsBackLayerHitThroughTheSlot) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  // The top row, so nothing falls into the emptied cell.
  board::Slot* slot = Board().GetSlot({4, 8});
  board::Piece* old = slot->GetPiece();
  slot->ReleasePiece();
  Board().RemoveBoardElement(old, false);
  auto* back = Under(4, 8);
  dynamic_cast<Bomb*>(Place(4, 7, PieceType::MiddleBomb))->Detonate();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(back->hits, 1);
}

// A piece half-way down from (4,6) to (4,5) stands over the cell it left: the blast takes it for that
// cell's piece, so a front layer on it shields the back layer of the cell it left.
TEST_F(BombEdgeTest, PieceHalfWayOverACellShieldsThatCellsBackLayer) {
  ASSERT_TRUE(Build(PlainBoard(9, 9)));
  board::Slot* left = Board().GetSlot({4, 6});
  board::Slot* into = Board().GetSlot({4, 5});
  board::Piece* moving = left->GetPiece();
  board::Piece* gone = into->GetPiece();
  into->ReleasePiece();
  Board().RemoveBoardElement(gone, false);
  left->ReleasePiece();
  into->SetPiece(moving, true);
  ASSERT_EQ(moving->GetIntPosition(), (Vector2Int{4, 6}));
  auto* tape = Cover<TestFrontLayer>(4, 5);
  auto* back = Under(4, 6);
  auto* backInto = Under(4, 5);
  dynamic_cast<Bomb*>(Place(4, 4, PieceType::MiddleBomb))->Detonate();
  engine.StepFrames(2);
  EXPECT_EQ(tape->hits, 1);
  EXPECT_EQ(back->hits, 0);
  EXPECT_EQ(backInto->hits, 1);  // no piece stands over (4,5): its back layer is hit through the slot
  ASSERT_TRUE(Settle());
}

class EffectTest : public GimmickFixture {};

TEST_F(EffectTest, OneShotEffectsReturnWhenTheirParticlesDie) {
  ASSERT_TRUE(Build(PlainBoard(3, 3)));
  auto* pools = board::ObjectPoolManager::Instance();
  // Dead on arrival: back at the first check.
  auto* dead = pools->Rent<SingleParticleSystem>(ObjectType::MissileHitEffect);
  ASSERT_TRUE(dead);
  dead->ParticleSystem().duration = 0;
  engine.StepFrames(1);
  EXPECT_FALSE(dead->gameObject()->activeSelf());
  // A looping one stays until it stops looping.
  auto* looping = pools->Rent<SingleParticleSystem>(ObjectType::MissileHitEffect);
  looping->ParticleSystem().loop = true;
  engine.StepFrames(600);
  EXPECT_TRUE(looping->gameObject()->activeSelf());
  looping->ParticleSystem().loop = false;
  engine.StepFrames(600);
  EXPECT_FALSE(looping->gameObject()->activeSelf());
}

TEST_F(EffectTest, SweepBurstFollowsItsPieceUntilThePieceLeavesTheBoard) {
  ASSERT_TRUE(Build(PlainBoard(3, 3)));
  auto* burst = board::ObjectPoolManager::Instance()->Rent<ColorSweepDestroyEffect>(
      ObjectType::NormalPieceDestroyEffectByColorSweepBomb);
  ASSERT_TRUE(burst);
  burst->ParticleSystem().loop = true;
  board::Piece* piece = PieceOn(1, 1);
  burst->FollowPiece(piece);
  EXPECT_EQ(burst->transform()->position(), piece->transform()->position());
  piece->transform()->SetPosition(piece->transform()->position() + engine::Vector3{0.5f, 0, 0});
  engine.StepFrames(1);
  EXPECT_EQ(burst->transform()->position(), piece->transform()->position());
  const engine::Vector3 last = burst->transform()->position();
  board::Slot* slot = Board().GetSlot({1, 1});
  slot->ReleasePiece();
  Board().RemoveBoardElement(piece, false);
  // The pooled piece object moves on in its next life; the burst stays where it was.
  piece->transform()->SetPosition(last + engine::Vector3{3, 0, 0});
  engine.StepFrames(1);
  EXPECT_EQ(burst->transform()->position(), last);
}

}  // namespace
}  // namespace puzzle::gimmicks
