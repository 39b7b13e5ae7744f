/*
 * Drives a TimelineDirector through an Engine in fixed frames and checks what its clips are told
 * and where its play head ends up. A test builds an asset of tracks and clips, hands it to the
 * director, plays it, and steps the engine; clip behaviours answer through callbacks, or by moving
 * or pausing the director themselves. Expected times are exact because the frame length is a power
 * of two.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/anim/Timeline.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.125f;

// Sends the director back by the clip's length when the clip stops near its end: the stretch repeats.
class LoopBack : public ClipBehaviour {
 public:
  void OnPause(const ClipFrame& f) override {
    // Near the end means the last tenth: for a clip of 2 the bar is 1.8, so an end at local time 2
    // sends a director at 10 back to 8, while a stop early in the clip leaves the time alone.
    if (f.localTime >= 0.9 * f.clip->duration) f.director->SetTime(f.director->time() - f.clip->duration);
  }
};

// Pauses the director on the second processed frame inside the clip.
class PauseHere : public ClipBehaviour {
 public:
  void ProcessFrame(const ClipFrame& f) override {
    // The first frame sees 0 and passes, the second sees 1 and pauses. Setting the count back to 0
    // makes a resumed director run two more frames before the next pause.
    if (count++ >= 1) {
      f.director->Pause();
      count = 0;
    }
  }
  int count = 0;
};

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    go = GameObject::Create("director");
    director = go->AddComponent<TimelineDirector>();
  }
  void Step(float seconds) {
    // The small slack keeps rounding from adding a frame. A span that is no multiple of the frame
    // is rounded up.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine.Step(kFrame);
  }
  Engine engine;
  GameObject* go = nullptr;
  TimelineDirector* director = nullptr;
};

TEST_F(TimelineTest, ClipsAreToldWhenThePlayHeadEntersAndLeavesAndSeekingMovesThem) {
  auto asset = std::make_shared<TimelineAsset>();
  std::vector<std::string> log;
  auto cb = std::make_shared<CallbackClipBehaviour>();
  cb->onPlay = [&](const ClipFrame& f) { log.push_back("play@" + std::to_string(f.localTime)); };
  cb->onPause = [&](const ClipFrame& f) { log.push_back("pause@" + std::to_string(f.localTime)); };
  int frames = 0;
  cb->onFrame = [&](const ClipFrame&) { ++frames; };
  asset->AddTrack("Main").AddClip("a", 1, 2, cb);
  // Outlasts the clip, which ends at 3, so the director is still playing when the test seeks back.
  asset->fixedDuration = 4;
  director->SetAsset(asset);
  director->Play();
  Step(0.875f);
  EXPECT_TRUE(log.empty());
  engine.Step(kFrame);  // t = 1
  EXPECT_EQ(log, (std::vector<std::string>{"play@0.000000"}));
  Step(2.0f);  // t = 3: past the end
  EXPECT_EQ(log.back(), "pause@2.000000");
  // Frames at 1 through 2.875 count, 2 / 0.125 = 16; the one at 3 brings the pause instead.
  EXPECT_EQ(frames, 16);

  log.clear();
  director->SetTime(1.5);  // seek back in while playing
  // A step of zero length lets the director act on the seek without moving past 1.5, hence local
  // time 0.5.
  engine.Step(0);
  EXPECT_EQ(log, (std::vector<std::string>{"play@0.500000"}));
  director->Stop();
  EXPECT_EQ(log.back(), "pause@0.500000");
  EXPECT_EQ(director->time(), 0);
  EXPECT_EQ(director->state(), PlayState::Stopped);
}

TEST_F(TimelineTest, TimeControlClipsLoopAndPauseTheDirector) {
  auto asset = std::make_shared<TimelineAsset>();
  asset->AddTrack("Control").AddClip("loop", 8, 2, std::make_shared<LoopBack>());
  asset->fixedDuration = 20;
  director->SetAsset(asset);
  director->Play();
  Step(9.875f);
  EXPECT_DOUBLE_EQ(director->time(), 9.875);
  engine.Step(kFrame);  // t = 10: the clip ends and sends the director back by its length
  EXPECT_DOUBLE_EQ(director->time(), 8.0);
  // Sixteen frames run from 8 to 10, where the clip ends again and the jump lands back on 8.
  Step(2.0f);
  EXPECT_DOUBLE_EQ(director->time(), 8.0);  // and again, a loop every two seconds

  auto pausing = std::make_shared<TimelineAsset>();
  auto pause = std::make_shared<PauseHere>();
  pausing->AddTrack("Control").AddClip("pause", 1, 1, pause);
  director->SetAsset(pausing);
  director->Play();
  Step(1.0f);  // first frame inside the clip
  EXPECT_TRUE(director->IsPlaying());
  engine.Step(kFrame);
  EXPECT_EQ(director->state(), PlayState::Paused);
  // The pause came at 1.125, and these eight frames must not add to it.
  Step(1.0f);
  EXPECT_DOUBLE_EQ(director->time(), 1.125);
  director->Resume();
  Step(0.25f);
  EXPECT_EQ(director->state(), PlayState::Paused);  // paused again two frames later
}

TEST_F(TimelineTest, BindingsWrapModesAndADeadBinding) {
  auto asset = std::make_shared<TimelineAsset>();
  asset->AddTrack("Show", MakeActivationMixer()).AddClip("on", 0.5, 0.5);
  asset->fixedDuration = 1;
  auto* shown = GameObject::Create("shown");
  director->SetAsset(asset);
  director->SetGenericBinding("Show", shown);
  EXPECT_EQ(director->GetGenericBinding(0), shown);
  director->extrapolationMode = DirectorWrapMode::Loop;
  director->Play();
  engine.Step(kFrame);
  EXPECT_FALSE(shown->activeSelf());
  Step(0.5f);
  EXPECT_TRUE(shown->activeSelf());
  // From 0.625 the time reaches 1.125, which wraps over the length of 1 to 0.125, before the
  // clip's start at 0.5.
  Step(0.5f);  // wrapped to the start
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_TRUE(director->IsPlaying());
  EXPECT_DOUBLE_EQ(director->time(), 0.125);

  Destroy(shown);
  Step(1.0f);  // nothing to drive any more; must not touch the dead object
  EXPECT_EQ(director->GetGenericBinding(0), nullptr);

  director->extrapolationMode = DirectorWrapMode::None;
  int stops = 0;
  auto sub = director->stopped().Subscribe([&](const Unit&) { ++stops; });
  // The end comes after seven of these eight frames; the last one must not raise the event again.
  Step(1.0f);
  EXPECT_EQ(director->state(), PlayState::Stopped);
  EXPECT_EQ(stops, 1);
  director->extrapolationMode = DirectorWrapMode::Hold;
  director->Play();
  // Twice the asset's length: Hold keeps the time at the end and the director still counts as
  // playing.
  Step(2.0f);
  EXPECT_TRUE(director->IsPlaying());
  EXPECT_DOUBLE_EQ(director->time(), 1.0);
}

}  // namespace
