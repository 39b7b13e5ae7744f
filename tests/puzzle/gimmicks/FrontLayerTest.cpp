#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/BoxFrontLayer.h"

namespace puzzle::gimmicks {
namespace {

class FrontLayerTest : public LayerFixture {};

// The swap of (2,0) and (3,0) makes an L of red: the row y=0 and the column x=2; the box at (1,1) stands
// beside two of its cells.
constexpr const char* kLBoard =
    "Y G R B\n"
    "K Y R G\n"
    "R R G R\n";

TEST_F(FrontLayerTest, BoxBesideTwoCellsOfOneMatchLosesOnePoint) {
  ASSERT_TRUE(BuildWith(kLBoard, R"({"m_frontLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":1},"m_durability":3}]})"));
  auto* box = Top<BoxFrontLayer>(1, 1);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->SpriteIndex(), 2);
  Swap(2, 0, 3, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(box->GetDurability(), 2);
  EXPECT_EQ(box->SpriteIndex(), 1);
  EXPECT_EQ(Played("SE_PUZ_DAMAGE01"), 1);
  // The covered piece stayed where it was.
  EXPECT_EQ(Top<BoxFrontLayer>(1, 1), box);
}

TEST_F(FrontLayerTest, DamageCycleAndInvincibleTime) {
  ASSERT_TRUE(BuildWith("R G B", R"({"m_frontLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":0},"m_durability":8}]})"));
  auto* box = Top<BoxFrontLayer>(0, 0);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->SpriteIndex(), 5);  // seven or more points show the picture for six
  engine.StepFrames(2);
  EXPECT_TRUE(box->IsResting()) << "an untouched layer leaves the frame loop";
  box->ReactToExplosion();
  EXPECT_FALSE(box->IsResting()) << "its invincible time is waited on";
  EXPECT_EQ(box->State().StateType(), FrontLayerStateType::Damaging);
  EXPECT_FALSE(Board().IsBoardStable());
  box->ReactToExplosion();  // inside the invincible time
  EXPECT_EQ(box->GetDurability(), 7);
  PastInvincible();
  EXPECT_EQ(box->State().StateType(), FrontLayerStateType::Stable);
  EXPECT_TRUE(Board().IsBoardStable());
  engine.StepFrames(2);
  EXPECT_TRUE(box->IsResting());
  box->Damage();
  EXPECT_EQ(box->GetDurability(), 6);
  EXPECT_EQ(box->SpriteIndex(), 5);
}

TEST_F(FrontLayerTest, LastHitRemovesTheLayerAndFreesThePiece) {
  struct Case {
    int type;
    int durability;
  };
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{3, 0}, Case{2, -2}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " durability " << c.durability);
    ASSERT_TRUE(BuildWith("R\n.", R"({"m_frontLayerDatas":[{"m_type":)" + std::to_string(c.type) +
                                     R"(,"m_position":{"x":0,"y":1},"m_durability":)" + std::to_string(c.durability) + "}]}"));
    Piece* piece = At(0, 1)->GetPiece();
    ASSERT_TRUE(piece->TopFrontLayer());
    engine.StepFrames(5);
    EXPECT_EQ(At(0, 1)->GetPiece(), piece);  // pinned: no fall into the empty slot below
    Board().DamageToSlotSurface(At(0, 1));
    EXPECT_EQ(piece->StateType(), PieceStateType::Stable);  // the layer took the hit, not the piece
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(piece->TopFrontLayer());
    EXPECT_EQ(At(0, 0)->GetPiece(), piece);  // free again, it fell
  }
}

TEST_F(FrontLayerTest, TapeUnderBoxTakesNoHitUntilTheBoxIsGone) {
  ASSERT_TRUE(BuildWith("R\n.", R"({"m_frontLayerDatas":[
      {"m_type":2,"m_position":{"x":0,"y":1},"m_durability":2},
      {"m_type":1,"m_position":{"x":0,"y":1},"m_durability":1}]})"));
  Piece* piece = At(0, 1)->GetPiece();
  auto* tape = dynamic_cast<TapeFrontLayer*>(piece->FrontLayers()[0]);
  ASSERT_TRUE(tape);
  EXPECT_TRUE(tape->IsUpperStripShown());
  Board().DamageToSlotSurface(At(0, 1));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(piece->TopFrontLayer(), tape);
  EXPECT_EQ(tape->GetDurability(), 2);
  EXPECT_EQ(At(0, 1)->GetPiece(), piece);  // still pinned by the tape
  Board().DamageToSlotSurface(At(0, 1));
  EXPECT_FALSE(tape->IsUpperStripShown());
  EXPECT_EQ(tape->GetDurability(), 1);
}

}  // namespace
}  // namespace puzzle::gimmicks
