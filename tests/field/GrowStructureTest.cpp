/*
 * Checks how stage numbers turn into times on a 40 second timeline, and how playback halts at the
 * end of each ten second section. GrowStructure moves the director, whose control clip passes the
 * time on to TimeLinePause on the same object; that component notes the section and pauses the
 * director near its end. The last test leaves the director out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/TimeControl.h"
#include "engine/anim/Timeline.h"
#include "field/GrowStructure.h"

namespace fieldtest {
namespace {

class GrowStructureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    auto asset = std::make_shared<engine::TimelineAsset>();
    asset->fixedDuration = 40;
    // The clip spans the whole timeline, so the pause component is driven in all four sections.
    // The binding below has to use the same track name.
    asset->AddTrack("Control").AddClip("Pause", 0, 40, engine::MakeTimeControlClip());
    go = engine::GameObject::Create("House");
    director = go->AddComponent<engine::TimelineDirector>();
    director->extrapolationMode = engine::DirectorWrapMode::Hold;
    director->SetAsset(asset);
    director->SetGenericBinding("Control", go);
    pause = go->AddComponent<field::TimeLinePause>();
    structure = go->AddComponent<field::GrowStructure>();
  }
  engine::Engine engine;
  engine::GameObject* go = nullptr;
  engine::TimelineDirector* director = nullptr;
  field::TimeLinePause* pause = nullptr;
  field::GrowStructure* structure = nullptr;
};

// Jump(n) goes to 10n, limited to 39.9. Init(n) goes one second before the section's end: 10 - 1 =
// 9 for stage 0, but 39.9 - 1 = 38.9 for the last. Negative stages become 0, and the largest int
// must not overflow on the way.
TEST_F(GrowStructureTest, StageOperationsSetTheSectionTimes) {
  struct Case {
    const char* what;
    double before;
    std::function<void(field::GrowStructure&)> op;
    double time;
  };
  const Case cases[] = {
      {"Init(0)", 0, [](auto& s) { s.Init(0); }, 9.0},
      {"Init(2)", 0, [](auto& s) { s.Init(2); }, 29.0},
      {"Jump(2)", 0, [](auto& s) { s.Jump(2); }, 20.0},
      {"Next() at 25", 25, [](auto& s) { s.Next(); }, 30.0},
      {"Next() at 9.99", 9.99, [](auto& s) { s.Next(); }, 10.0},
      {"Jump(4): the end", 0, [](auto& s) { s.Jump(4); }, 39.9},
      {"Jump(9): past the end", 0, [](auto& s) { s.Jump(9); }, 39.9},
      {"Init(3): the last stage settled", 0, [](auto& s) { s.Init(3); }, 38.9},
      {"Next() in the last stage", 35, [](auto& s) { s.Next(); }, 39.9},
      {"Init(largest)", 0, [](auto& s) { s.Init(std::numeric_limits<int>::max()); }, 38.9},
      {"Jump(negative)", 12, [](auto& s) { s.Jump(-3); }, 0.0},
  };
  for (const auto& c : cases) {
    // Stopped first, so that a playing director afterwards is the operation's own doing.
    director->Stop();
    director->SetTime(c.before);
    c.op(*structure);
    EXPECT_NEAR(director->time(), c.time, 1e-9) << c.what;
    EXPECT_TRUE(director->IsPlaying()) << c.what;
    EXPECT_EQ(structure->Condition(), 0) << c.what << ": only SetCondition stores a stage";
  }
  director->SetTime(25);
  // GetIndex is worked out from the time, 25 lying in section 2, while Condition returns the
  // number last stored.
  EXPECT_EQ(structure->GetIndex(), 2);
  structure->SetCondition(3);
  EXPECT_EQ(structure->Condition(), 3);
  EXPECT_DOUBLE_EQ(director->time(), 30.0);
}

TEST_F(GrowStructureTest, APlayedStageHaltsAtTheEndOfItsSectionAndNextMovesOn) {
  structure->Jump(1);
  // Twelve seconds are more than a section: without the halt, playback from 10 would reach 22.
  engine.StepFrames(60 * 12);
  EXPECT_EQ(director->state(), engine::PlayState::Paused);
  EXPECT_GE(director->time(), 19.9);
  EXPECT_LT(director->time(), 20.0);
  EXPECT_EQ(structure->GetIndex(), 1);
  EXPECT_EQ(pause->currentSection, 1);
  structure->Next();
  EXPECT_DOUBLE_EQ(director->time(), 20.0);
  engine.StepFrames(60 * 12);
  EXPECT_EQ(structure->GetIndex(), 2);
  EXPECT_EQ(director->state(), engine::PlayState::Paused);
}

// The halt zone is the last 0.1 second of a section: 19.85 plays on, 19.95 and 9.9 pause.
TEST_F(GrowStructureTest, ThePauseClipHaltsOnlyInTheLastTenthOfASection) {
  const struct {
    double t;
    bool paused;
    int section;
  } cases[] = {{19.95, true, 1}, {19.85, false, 1}, {9.9, true, 0}, {0.0, false, 0}, {35.0, false, 3}};
  for (const auto& c : cases) {
    director->Stop();
    // Started again for each case, or a pause from the previous one would carry over.
    director->Play();
    pause->SetTime(c.t);
    EXPECT_EQ(director->state() == engine::PlayState::Paused, c.paused) << c.t;
    EXPECT_EQ(pause->currentSection, c.section) << c.t;
  }
  auto* lonePause = engine::GameObject::Create("LonePause")->AddComponent<field::TimeLinePause>();
  lonePause->SetTime(19.95);  // no director above: only the section is noted
  EXPECT_EQ(lonePause->currentSection, 1);
}

TEST(GrowStructureAlone, WithoutADirectorEveryStageOperationIsIgnored) {
  engine::Engine engine;
  auto* structure = engine::GameObject::Create("Rock")->AddComponent<field::GrowStructure>();
  structure->Jump(2);
  structure->Init(1);
  structure->Next();
  structure->SetCondition(4);
  // SetCondition still stores its number without a director; only the move in time is dropped, so
  // GetIndex stays 0.
  EXPECT_EQ(structure->Condition(), 4);
  EXPECT_EQ(structure->GetIndex(), 0);
  EXPECT_EQ(structure->ConvTime(3), 0);
  EXPECT_EQ(structure->Director(), nullptr);
}

}  // namespace
}  // namespace fieldtest
