/*
 * Runs river slides on small boards and compares the text board before and after. Spending a move
 * makes the river owe one slide, counted in SlideCount; while it is owed swaps are refused, and
 * the count returns to 0 once the slide is done. The remaining tests cover the tile pictures and a
 * river without a head.
 */
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/RiverBackLayer.h"

namespace puzzle::gimmicks {
namespace {

// `tiles` is only the JSON list, which the test wraps in m_backLayerDatas. `after` has the form of
// Text(): rows from the top, each ended by a newline.
struct RiverCase {
  const char* name;
  const char* board;
  // Back-layer records of the river tiles (type 3 the head, 4 a tile; m_direction the source side).
  const char* tiles;
  const char* after;
};

// Directions: 2 Bottom, 4 Left, 6 Right, 8 Top, 100 Null.
const RiverCase kCases[] = {
    {"Straight", "W K R B",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4},
        {"m_type":4,"m_position":{"x":2,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":3,"y":0},"m_direction":4}])",
     "K R B W\n"},
    {"Gap", "W . R B",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4},
        {"m_type":4,"m_position":{"x":2,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":3,"y":0},"m_direction":4}])",
     ". R B W\n"},
    {"Loop", "K R\nW B",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":2},{"m_type":4,"m_position":{"x":0,"y":1},"m_direction":4},
        {"m_type":4,"m_position":{"x":1,"y":1},"m_direction":8},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":6}])",
     "R B\nK W\n"},
    {"HeadWithoutDirection", "W K",
     R"([{"m_type":3,"m_position":{"x":0,"y":0}},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4}])", "W K\n"},
    {"TileWithoutDirection", "W K R",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0}},
        {"m_type":4,"m_position":{"x":2,"y":0},"m_direction":4}])",
     "K W R\n"},
    {"CycleAwayFromTheHead", "W K R",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4},
        {"m_type":4,"m_position":{"x":2,"y":0},"m_direction":6}])",
     "K R W\n"},
    {"PathLeavesTheRiver", "W K R",
     R"([{"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4}])",
     "K W R\n"},
};

class RiverTest : public LayerFixture, public testing::WithParamInterface<RiverCase> {};

// A tile receives the piece that enters it moving in m_direction. In Straight every direction is
// 4, so K, R and B each move one cell left and W goes from the head to the far end. The path is
// followed from the head and stops at a tile without direction, a tile already visited or a cell
// outside the river: in TileWithoutDirection only W and K change places and R stays.
TEST_P(RiverTest, OneSlidePerSpentMove) {
  const auto& c = GetParam();
  ASSERT_TRUE(BuildWith(c.board, std::string(R"({"m_backLayerDatas":)") + c.tiles + "}"));
  engine.StepFrames(2);
  EXPECT_TRUE(layers->IsResting()) << "no slide owed: the physics step has nothing to wait for";
  Services::LevelFlow().ConsumeMove();
  EXPECT_EQ(layers->river.SlideCount, 1);
  // No swap is taken while a slide is owed.
  Swap(0, 0, 1, 0);
  EXPECT_FALSE(play.swap->IsSwapping());
  // The owed slide must be used up even when nothing can move, as in HeadWithoutDirection, or
  // swaps would stay refused.
  ASSERT_TRUE(engine.StepUntil([&] { return layers->river.SlideCount == 0; }, 600));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Text(), c.after);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rivers, RiverTest, testing::ValuesIn(kCases), [](const auto& info) { return info.param.name; });

TEST_F(LayerFixture, RiverTilePictures) {
  ASSERT_TRUE(BuildWith("W K\nR B", R"({"m_backLayerDatas":[
      {"m_type":3,"m_position":{"x":0,"y":0},"m_direction":4},{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":2},
      {"m_type":4,"m_position":{"x":1,"y":1},"m_direction":6},{"m_type":4,"m_position":{"x":0,"y":1},"m_direction":100}]})"));
  EXPECT_EQ(Back<RiverBackLayer>(0, 0)->Sprite, "horizontal");
  EXPECT_EQ(Back<RiverBackLayer>(1, 0)->Sprite, "DR");  // from above, on to the left
  EXPECT_EQ(Back<RiverBackLayer>(1, 1)->Sprite, "UR");  // from the left, down
  EXPECT_EQ(Back<RiverBackLayer>(0, 1)->Sprite, "");    // no source: no pair
}

// Without a head a spent move owes nothing, unlike a head without direction, which still counts
// one slide.
TEST_F(LayerFixture, NoHeadNoSlides) {
  ASSERT_TRUE(BuildWith("W K", R"({"m_backLayerDatas":[{"m_type":4,"m_position":{"x":1,"y":0},"m_direction":4}]})"));
  Services::LevelFlow().ConsumeMove();
  EXPECT_EQ(layers->river.SlideCount, 0);
}

}  // namespace
}  // namespace puzzle::gimmicks
