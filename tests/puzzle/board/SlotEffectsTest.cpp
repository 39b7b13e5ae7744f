// A slot's own pictures: the collector mark, turned towards the supply side, and the highlight and shine,
// which a slot makes when first asked for them.
#include "BoardFixture.h"
#include "engine/TemplateDecorations.h"
#include "engine/anim/Animator.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/SlotEffects.h"

namespace puzzle::board {
namespace {

class SlotEffectsTest : public BoardFixture {
 protected:
  // A 3x3 board whose bottom row collects; its supply sides as given (ten-key numbers).
  bool BuildCollectors(int left, int middle, int right) {
    auto parsed = ParseBoardText("R G B\nG B R\nB R G\n");
    if (!parsed) return false;
    level = *parsed;
    const int sides[] = {left, middle, right};
    for (auto& s : level.m_slotDatas)
      if (s.m_position.y == 0) {
        s.m_isCollector = true;
        s.m_supplySourceDirection = sides[s.m_position.x];
      }
    return scene.StartLevel(level);
  }
};

TEST_F(SlotEffectsTest, ACollectorsMarkFacesItsSupplySideWithItsPartAtTheFarEdge) {
  struct Case {
    const char* name;
    int side;  // ten-key number
    float degrees;
  };
  // Upright for pieces from the top; a side fed from the left turns it a quarter counter-clockwise.
  const Case cases[] = {{"top", 8, 0}, {"left", 4, -270}, {"right", 6, -90}, {"bottom", 2, -180},
                        {"top left", 7, -315}, {"top right", 9, -45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BuildCollectors(c.side, 8, 8));
    Slot* slot = Board().GetSlot({0, 0});
    CollectorSlotEffect* mark = slot->GetCollectorSlotEffect();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->transform()->parent(), slot->transform());
    EXPECT_NEAR(engine::Mathf::DeltaAngle(mark->transform()->localEulerAngles().z, c.degrees), 0, 1e-3f);
    ASSERT_NE(mark->m_child, nullptr);
    EXPECT_NEAR(mark->m_child->localPosition().y, -0.5f * scene.grid->TileSize(), 1e-5f);
    EXPECT_NEAR(mark->m_child->localPosition().x, 0, 1e-6f);
    // Half a tile away from the supply side: the child's world offset points against the supply vector.
    const auto offset = mark->m_child->position() - slot->transform()->position();
    const auto supply = Direction::GetVector(Direction::GetDirection(c.side));
    EXPECT_LT(offset.x * static_cast<float>(supply.x) + offset.y * static_cast<float>(supply.y), 0);
  }
}

TEST_F(SlotEffectsTest, OnlyCollectorsHaveAMarkAndMarksGoBackToTheirPoolWithTheBoard) {
  ASSERT_TRUE(BuildCollectors(8, 8, 8));
  for (Slot* s : Board().SlotList) EXPECT_EQ(s->GetCollectorSlotEffect() != nullptr, s->Position.y == 0) << s->Position.x << "," << s->Position.y;
  auto* pool = scene.pools->Pool(ObjectType::CollectorSlotEffect);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->CreatedCount(), 3u);
  // A retry builds the board again: the same three marks come back from the pool.
  ASSERT_TRUE(BuildCollectors(8, 8, 8));
  EXPECT_EQ(pool->CreatedCount(), 3u);
  EXPECT_EQ(pool->IdleCount(), 0u);
  auto plain = ParseBoardText("R G B\nG B R\nB R G\n");
  ASSERT_TRUE(plain);
  level = *plain;
  ASSERT_TRUE(scene.StartLevel(level));
  EXPECT_EQ(pool->IdleCount(), 3u);
  for (Slot* s : Board().SlotList) EXPECT_EQ(s->GetCollectorSlotEffect(), nullptr);
}

TEST_F(SlotEffectsTest, EverySlotStartsWithItsHighlightHiddenAndItsShineAtRest) {
  ASSERT_TRUE(Build("R G\nG R\n"));
  Slot* slot = Board().GetSlot({1, 1});
  ASSERT_NE(slot->ExplosionRangeEffect(), nullptr);
  slot->ExplosionRangeEffect()->SetActive(true);
  ASSERT_TRUE(Build("R G\nG R\n"));  // initialised again, as a retry does
  for (Slot* s : Board().SlotList) EXPECT_FALSE(s->ExplosionRangeEffect()->activeSelf());
  SlotShine* shine = slot->GetSlotShine();
  ASSERT_NE(shine, nullptr);
  ASSERT_NE(shine->m_animator, nullptr);
  EXPECT_TRUE(shine->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  shine->StartShineAnimation();
  EXPECT_TRUE(shine->m_animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::SlotShine));
  for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // half a second: the shine has played out
  EXPECT_TRUE(shine->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(SlotEffectsTest, AShineAndAHighlightAreMadeOnFirstUseDressedOnceAndKeptAcrossARetry) {
  auto* decorations = engine.SetService(std::make_shared<engine::TemplateDecorations>());
  std::vector<engine::GameObject*> dressedShines, dressedRanges;
  decorations->Set(Slot::kShineDecorationName, [&](engine::GameObject* go) { dressedShines.push_back(go); });
  decorations->Set(Slot::kExplosionRangeDecorationName, [&](engine::GameObject* go) { dressedRanges.push_back(go); });
  ASSERT_TRUE(Build("R G\nG R\n"));
  for (Slot* s : Board().SlotList) {
    EXPECT_EQ(s->ExplosionRangeEffectIfMade(), nullptr);
    EXPECT_EQ(s->transform()->Find("SlotShine"), nullptr);
  }
  Slot* slot = Board().GetSlot({1, 1});
  SlotShine* shine = slot->GetSlotShine();
  ASSERT_NE(shine, nullptr);
  EXPECT_EQ(slot->GetSlotShine(), shine);
  EXPECT_EQ(shine->transform()->parent(), slot->transform());
  EXPECT_EQ(dressedShines, std::vector<engine::GameObject*>{shine->gameObject()});
  ASSERT_NE(shine->m_animator, nullptr);
  EXPECT_TRUE(shine->m_animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  engine::GameObject* range = slot->ExplosionRangeEffect();
  ASSERT_NE(range, nullptr);
  EXPECT_FALSE(range->activeSelf());
  EXPECT_EQ(slot->ExplosionRangeEffect(), range);
  EXPECT_EQ(slot->ExplosionRangeEffectIfMade(), range);
  EXPECT_EQ(dressedRanges, std::vector<engine::GameObject*>{range});
  range->SetActive(true);
  // A retry: the slots come back from their pool with what they made, the highlight hidden again.
  ASSERT_TRUE(Build("R G\nG R\n"));
  std::vector<engine::GameObject*> ranges;
  for (Slot* s : Board().SlotList)
    if (s->ExplosionRangeEffectIfMade()) ranges.push_back(s->ExplosionRangeEffectIfMade());
  EXPECT_EQ(ranges, std::vector<engine::GameObject*>{range});
  EXPECT_FALSE(range->activeSelf());
  EXPECT_EQ(dressedShines.size(), 1u);
  EXPECT_EQ(dressedRanges.size(), 1u);
}

}  // namespace
}  // namespace puzzle::board
