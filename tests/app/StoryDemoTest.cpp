// The story demo: the first chapter of the game's own scripts through the real bridge, talk and balloons,
// advanced by clicks as a player does.
#include <gtest/gtest.h>

#include "app/demos/StoryDemo.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"
#include "script/Balloon.h"
#include "script/Talk.h"

namespace {

// Without a balloon manager the list is empty, the same as when no balloon is open, so callers can
// poll it at any moment. Texts come in the pool's order.
std::vector<std::string> OpenBalloonTexts() {
  std::vector<std::string> texts;
  if (auto* manager = script::BalloonManager::Instance())
    for (const auto& h : manager->Pool().Balloons())
      if (h && h->IsOpen()) texts.push_back(h->TextMsg());
  return texts;
}

// Press and release get a frame each, so the game sees the button down before it sees it up. The
// point is the centre of the 1280x720 screen the test sets.
void Click(engine::Engine& eng) {
  engine::Input::InjectMouseButton(0, true, {640, 360});
  eng.StepFrames(1);
  engine::Input::InjectMouseButton(0, false, {640, 360});
  eng.StepFrames(1);
}

TEST(StoryDemoTest, TheFirstChapterSpeaksInBalloonsAndClicksAdvanceIt) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine eng;
  engine::Screen::SetSize(1280, 720);
  demos::RegisterStoryDemo(MT_CONTENT_DIR, 0);
  ASSERT_TRUE(eng.LoadScene(demos::StoryDemoScene));
  const std::string first = "ここはどこ？ 門がつるでおおわれている…";
  // The whole list is compared, so the wait ends only when this text is the one open balloon,
  // within 600 frames.
  ASSERT_TRUE(eng.StepUntil([&] { return OpenBalloonTexts() == std::vector<std::string>{first}; }, 600));
  EXPECT_EQ(script::Talk::Instance()->Mode(), script::TalkMode::Talk);
  eng.StepFrames(30);
  EXPECT_EQ(OpenBalloonTexts(), std::vector<std::string>{first});  // waits for the player

  Click(eng);
  const std::vector<std::string> two{"だれかいるのかな…", "目がさめたのね！ この庭にはあなたの力が必要なの。"};
  // One click leads to two balloons open together; the expected order is the pool's.
  ASSERT_TRUE(eng.StepUntil([&] { return OpenBalloonTexts() == two; }, 120));

  Click(eng);
  const std::string last = "同じ色を三つそろえて、つるを消してね。さあ、最初のパズルへ！";
  ASSERT_TRUE(eng.StepUntil([&] { return OpenBalloonTexts() == std::vector<std::string>{last}; }, 120));
  Click(eng);
  ASSERT_TRUE(eng.StepUntil([&] { return script::Talk::Instance()->Mode() == script::TalkMode::Tweet; }, 120));
  // The mode can change before the balloons have closed, so they get 20 more frames.
  eng.StepFrames(20);
  EXPECT_TRUE(OpenBalloonTexts().empty());
  eng.DestroyAll();
}

}  // namespace
