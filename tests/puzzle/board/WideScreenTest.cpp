// The board is shown a little smaller on screens at least 2436 pixels wide.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Screen.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardScene.h"

namespace puzzle::board {
namespace {

TEST(WideScreenTest, BoardElementsAreScaledOnWideScreensOnly) {
  engine::Log::SetConsoleOutput(false);
  struct Case {
    int width;
    float scale;
  };
  // 2435 and 2436 sit on either side of the threshold, so an off-by-one in the comparison fails
  // here: the first must keep 1.0 and the second give 0.9.
  const Case cases[] = {{1280, 1.0f}, {2435, 1.0f}, {2436, 0.9f}, {3200, 0.9f}};
  for (const auto& c : cases) {
    engine::Engine e;
    // Set before BoardScene::Create, because the scale is read straight after it with no frame
    // stepped in between.
    engine::Screen::SetSize(c.width, 1125);
    auto scene = BoardScene::Create();
    const auto scale = scene.board->m_boardElementParent->localScale();
    EXPECT_FLOAT_EQ(scale.x, c.scale) << c.width;
    EXPECT_FLOAT_EQ(scale.y, c.scale) << c.width;
    EXPECT_FLOAT_EQ(scale.z, 1.0f) << c.width;
  }
}

}  // namespace
}  // namespace puzzle::board
