#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/DestroyInterceptor.h"

namespace puzzle::gimmicks {
namespace {

class InterceptorTest : public LayerFixture {
 protected:
  DestroyableInterceptor* Wall() {
    for (SlotPartition* p : Board().SlotPartitions)
      if (auto* w = dynamic_cast<DestroyableInterceptor*>(p)) return w;
    return nullptr;
  }
};

TEST_F(InterceptorTest, BlastBreaksTheWallAndPiecesFallThroughInTheSameStep) {
  ASSERT_TRUE(BuildWith("R\n.", R"({"m_slotPartitionDatas":[{"m_type":1,"m_position":{"x":0,"y":1}}]})"));
  auto* wall = Wall();
  ASSERT_TRUE(wall);
  EXPECT_FALSE(wall->IsVertical);
  engine.StepFrames(10);
  Piece* piece = At(0, 1)->GetPiece();
  ASSERT_TRUE(piece);  // held back
  wall->ReactToExplosion();
  EXPECT_TRUE(Board().SlotPartitions.empty());
  EXPECT_NE(piece->StateType(), PieceStateType::Stable);  // already on its way down
  EXPECT_FALSE(Board().IsBoardStable());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(At(0, 0)->GetPiece(), piece);
  EXPECT_FALSE(At(0, 1)->GetPiece());
}

TEST_F(InterceptorTest, WallRefusesSwapsUntilBlasted) {
  // Swapping (0,0) and (1,0) makes G G G on the row; a wall on that edge stops it.
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    ASSERT_TRUE(BuildWith("Y B Y B\nG R G G", R"({"m_slotPartitionDatas":[{"m_type":)" + std::to_string(type) +
                                                  R"(,"m_isVertical":true,"m_position":{"x":1,"y":0}}]})"));
    const std::string before = Text();
    Swap(0, 0, 1, 0);
    EXPECT_FALSE(play.swap->IsSwapping());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Text(), before);
    if (type == 3) {
      EXPECT_FALSE(dynamic_cast<IReactiveToExplosion*>(Board().SlotPartitions[0]));
      continue;
    }
    Wall()->ReactToExplosion();
    ASSERT_TRUE(Settle());
    Swap(0, 0, 1, 0);
    ASSERT_TRUE(Settle());
    EXPECT_NE(Text(), before);
  }
}

TEST_F(InterceptorTest, WallInTheMiddleOfALineDoesNotStopTheMatch) {
  // A wall between (0,1) and (0,2); moving R into (0,0) lines up three reds across it.
  ASSERT_TRUE(BuildWith("R\nR\nG R", R"({"m_slotPartitionDatas":[{"m_type":3,"m_position":{"x":0,"y":2}}]})"));
  Swap(1, 0, 0, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Text(), ". #\n. #\n. G\n");
}

TEST_F(InterceptorTest, HitWhileBreakingIsNotTakenAgain) {
  ASSERT_TRUE(BuildWith("R\nG", R"({"m_slotPartitionDatas":[{"m_type":1,"m_position":{"x":0,"y":1}}]})"));
  auto* wall = Wall();
  int damage = 0;
  auto sub = wall->OnDamageObservable().Subscribe([&](const Unit&) { ++damage; });
  // A listener that hits the wall again while it breaks (a second blast in the same step).
  auto again = wall->OnStartDestroyObservable().Subscribe([&](const Unit&) { wall->ReactToExplosion(); });
  wall->ReactToExplosion();
  EXPECT_EQ(damage, 1);
  ASSERT_TRUE(Settle());
}

}  // namespace
}  // namespace puzzle::gimmicks
