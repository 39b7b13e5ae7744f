/*
 * Checks two timeline helpers inside a running engine: a loop clip that sends its director back,
 * and a component that binds a track to a tagged object. Both tests build an asset in memory and
 * give it to a director on a new object. The first then steps frames and reads the director's
 * time; the second reads the binding or the log after the component is enabled.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/anim/Timeline.h"
#include "foundation/presentation/TimelineClips.h"
#include "TestSupport.h"

namespace {

class TimelineClipsTest : public test::EngineTest {
 protected:
  engine::TimelineDirector* Director(std::shared_ptr<engine::TimelineAsset> asset) {
    auto* d = engine::GameObject::Create("Director")->AddComponent<engine::TimelineDirector>();
    d->SetAsset(asset);
    return d;
  }
};

TEST_F(TimelineClipsTest, LoopClipSendsTheDirectorBack) {
  auto asset = std::make_shared<engine::TimelineAsset>();
  asset->AddTrack("Control").AddClip("Loop", 8, 2, std::make_shared<foundation::LoopDirectorBehaviour>());
  asset->fixedDuration = 20;
  auto* d = Director(asset);
  d->Play();
  eng().StepFrames(101, 0.1);  // 10.1 s: the clip ended at 10
  eng().Step(0.1);
  // 102 steps of 0.1 without the jump would give about 10.2, still short of the asset's 20.
  EXPECT_LT(d->time(), 10.0);
  EXPECT_GE(d->time(), 8.0);
}

TEST_F(TimelineClipsTest, BindTaggedObject) {
  auto asset = std::make_shared<engine::TimelineAsset>();
  asset->AddTrack("Actor");
  auto* actor = engine::GameObject::Create("Hero");
  actor->SetTag("Player");
  auto* d = Director(asset);
  auto* bind = d->gameObject()->AddComponent<foundation::BindTaggedObjectToTimeline>();
  // The names are set while the component is off, since the result is expected at the enabling
  // itself, with no frame stepped.
  bind->SetEnabled(false);
  bind->m_trackName = "Actor";
  bind->m_tagName = "Player";
  bind->SetEnabled(true);
  EXPECT_EQ(d->GetGenericBinding(0), actor);

  bind->SetEnabled(false);
  bind->m_tagName = "Nobody";
  bind->SetEnabled(true);
  EXPECT_TRUE(log.Contains("BindTaggedObjectToTimeline:failure. tagged object 'Nobody' isnot found."));
  bind->SetEnabled(false);
  bind->m_tagName = "Player";
  bind->m_trackName = "Missing";
  bind->SetEnabled(true);
  EXPECT_TRUE(log.Contains("BindTaggedObjectToTimeline:TrackName 'Missing' isnot found."));
}

}  // namespace
