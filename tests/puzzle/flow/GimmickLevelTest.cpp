// Levels with their gimmicks installed: blockers that a move breaks count for the main target that names
// them, and a level of blockers plays to its result.
#include "FlowFixture.h"
#include "puzzle/board/SwapManager.h"

namespace puzzle::flow {
namespace {

using board::TargetType;


struct BlockerCase {
  const char* name;
  bool front;  // a front layer (on the piece) or a back layer (under it)
  int layerType;
  engine::Vector2Int cell;
  TargetType target;
};

class BlockerTarget : public FlowFixture, public ::testing::WithParamInterface<BlockerCase> {};

TEST_P(BlockerTarget, ABrokenBlockerCounts) {
  const auto& c = GetParam();
  ASSERT_TRUE(Make(kTwoLines, 5));
  if (c.front) level.m_frontLayerDatas.push_back({static_cast<board::FrontLayerType>(c.layerType), c.cell, 1});
  else level.m_backLayerDatas.push_back({static_cast<board::BackLayerType>(c.layerType), c.cell, 1});
  level.m_goalDatas.push_back({0, c.target, 1, ColorLabel::None});
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Yellow});
  Start();
  ASSERT_TRUE(Playable());
  ASSERT_EQ(Flow().waves.TargetIcons.front().Number(), 1);
  session->play.swap->RegisterBoth(Board().GetSlot({1, 0}), Board().GetSlot({1, 1}));
  ASSERT_TRUE(StepUntil([this] {
    return Board().IsBoardStable() && !session->play.swap->IsSwapping() && Flow().waves.FlyingElements() == 0;
  }));
  EXPECT_TRUE(Flow().waves.Waves.front()->MainTargets.front()->IsAchieved) << c.name;
  EXPECT_EQ(Flow().waves.TargetIcons.front().Number(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Layers, BlockerTarget,
    ::testing::Values(BlockerCase{"weed under a matched piece", false, 1, {0, 0}, TargetType::DestroyWeedBackLayer},
                      BlockerCase{"box beside the match", true, 1, {0, 1}, TargetType::DestroyBoxFrontLayer},
                      BlockerCase{"tape on a matched piece", true, 2, {0, 0}, TargetType::DestroyTapeFrontLayer},
                      BlockerCase{"spiderweb on a matched piece", true, 3, {0, 0}, TargetType::DestroySpiderwebFrontLayer}),
    [](const auto& info) { return std::string(info.param.front ? "Front" : "Back") + std::to_string(info.param.layerType); });

}  // namespace
}  // namespace puzzle::flow
