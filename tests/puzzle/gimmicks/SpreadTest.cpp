#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/SpiderwebFrontLayer.h"
#include "puzzle/gimmicks/WeedBackLayer.h"

namespace puzzle::gimmicks {
namespace {

// Swapping (2,0) and (2,1) lines up three greens on the bottom row, away from the obstacle at (3,2).
constexpr const char* kBoard =
    "B Y K W\n"
    "K W G B\n"
    "G G Y R\n";

class SpreadTest : public LayerFixture, public testing::WithParamInterface<bool> {
 protected:
  bool IsWeed() const { return GetParam(); }
  int Count() {
    int n = 0;
    for (Slot* s : Board().SlotList) {
      if (IsWeed() && dynamic_cast<WeedBackLayer*>(s->m_backLayer)) ++n;
      if (!IsWeed() && s->GetPiece() && dynamic_cast<SpiderwebFrontLayer*>(s->GetPiece()->TopFrontLayer())) ++n;
    }
    return n;
  }
  bool Place(int x, int y, int durability) {
    const std::string list = IsWeed() ? "m_backLayerDatas" : "m_frontLayerDatas";
    const std::string type = IsWeed() ? "1" : "3";
    return BuildWith(kBoard, "{\"" + list + "\":[{\"m_type\":" + type + ",\"m_position\":{\"x\":" + std::to_string(x) +
                                 ",\"y\":" + std::to_string(y) + "},\"m_durability\":" + std::to_string(durability) + "}]}");
  }
};

TEST_P(SpreadTest, OneSpreadsAfterAMoveThatHitNone) {
  ASSERT_TRUE(Place(3, 2, 1));
  Swap(2, 0, 2, 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(), 2);
  // A later stable board with no move spreads nothing more.
  Unsettle();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Played(IsWeed() ? "se_puz_bubble01" : "se_puz_spider01"), 1);
}

TEST_P(SpreadTest, NoneSpreadsAfterAMoveThatHitOne) {
  // Two obstacles: the move's match hits the one on (1,0); the other does not spread either.
  const std::string list = IsWeed() ? "m_backLayerDatas" : "m_frontLayerDatas";
  const std::string type = IsWeed() ? "1" : "3";
  ASSERT_TRUE(BuildWith(kBoard, "{\"" + list + "\":[{\"m_type\":" + type + ",\"m_position\":{\"x\":3,\"y\":2}}," +
                                    "{\"m_type\":" + type + ",\"m_position\":{\"x\":1,\"y\":0},\"m_durability\":2}]}"));
  Swap(2, 0, 2, 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(), 2);
}

TEST_P(SpreadTest, NoneSpreadsAfterAHelpItemHit) {
  ASSERT_TRUE(Place(3, 2, 1));
  Board().DamageToSlotSurface(At(0, 2));  // a hit that spends no move
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(WebAndWeed, SpreadTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Weed" : "Spiderweb"; });

class SpreadTargetTest : public LayerFixture {};

TEST_F(SpreadTargetTest, RefusedNeighbours) {
  // A covered piece, a slot with a back layer and an empty slot, for both kinds.
  ASSERT_TRUE(BuildWith("R G .\nB Y R", R"({"m_frontLayerDatas":[{"m_type":2,"m_position":{"x":0,"y":1}}],
    "m_backLayerDatas":[{"m_type":2,"m_position":{"x":1,"y":0}}]})"));
  EXPECT_FALSE(SpiderwebMultiplyer::IsMultiplyable(At(0, 1)));
  EXPECT_FALSE(WeedMultiplyer::IsMultiplyTarget(At(0, 1)));
  EXPECT_FALSE(WeedMultiplyer::IsMultiplyTarget(At(1, 0)));
  EXPECT_TRUE(SpiderwebMultiplyer::IsMultiplyable(At(1, 0)));  // a web goes on the piece, not the slot
  EXPECT_FALSE(SpiderwebMultiplyer::IsMultiplyable(At(2, 1)));  // no piece
  EXPECT_TRUE(WeedMultiplyer::IsMultiplyTarget(At(2, 1)));      // an empty slot takes weed
  EXPECT_FALSE(WeedMultiplyer::IsMultiplyTarget(nullptr));
}

class WeedTest : public LayerFixture {};

TEST_F(WeedTest, UntouchedWeedRestsAndEachHitWakesIt) {
  ASSERT_TRUE(BuildWith(kBoard, R"({"m_backLayerDatas":[{"m_type":1,"m_position":{"x":3,"y":2},"m_durability":2}]})"));
  auto* weed = Back<WeedBackLayer>(3, 2);
  ASSERT_NE(weed, nullptr);
  int ended = 0;
  auto sub = weed->OnDestroyEndObserver().Subscribe([&](const Unit&) { ++ended; });
  engine.Step(1.0 / 60);
  EXPECT_TRUE(weed->IsResting());
  weed->Damage();
  EXPECT_FALSE(weed->IsResting());
  EXPECT_FALSE(weed->IsDamageable());
  PastInvincible();
  EXPECT_TRUE(weed->IsDamageable());
  EXPECT_TRUE(weed->IsResting());
  weed->Damage();  // the last hit point: the destroy animation's wait wakes it again
  EXPECT_FALSE(weed->IsResting());
  engine.Step(LayerSettings::Instance().BackLayerDestroyDuration + 0.05);
  EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace puzzle::gimmicks
