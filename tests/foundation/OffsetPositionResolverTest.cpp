// Following a scene object through two cameras, by reference and by a name that may appear later.
#include <gtest/gtest.h>

#include "FakeServices.h"
#include "TestSupport.h"
#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "foundation/presentation/OffsetPositionResolver.h"

namespace {

using engine::Vector3;
using foundation::OffsetPositionResolver;

constexpr int kTargetLayer = 8;

// Each test starts with a fake finder registered as a service, one camera for the target's layer,
// one for layer 0, and a resolver on "Marker" whose callback appends each position to received.
class OffsetPositionResolverTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because eng() refers to the engine created there.
    EngineTest::SetUp();
    auto fake = std::make_shared<test::FakeTransformFinder>();
    finder = fake.get();
    eng().SetService<foundation::ITransformFinder>(fake);
    // The world of the target at 72 pixels a unit, the follower's at 36: one target unit is two own units.
    MakeCamera("TargetCamera", 1u << kTargetLayer, 5);
    MakeCamera("OwnCamera", 1u << 0, 10);
    auto* go = engine::GameObject::Create("Marker");
    resolver = go->AddComponent<OffsetPositionResolver>();
    resolver->Init([this](Vector3 p) { received.push_back(p); });
  }
  void MakeCamera(const char* name, unsigned mask, float size) {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->cullingMask = mask;
    cam->orthographicSize = size;
  }
  engine::Transform* MakeTarget(const char* name, Vector3 at) {
    auto* go = engine::GameObject::Create(name);
    go->SetLayer(kTargetLayer);
    go->transform()->SetPosition(at);
    return go->transform();
  }
  // Compares x and y only; z is left out of the check.
  static void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
  }

  test::FakeTransformFinder* finder = nullptr;
  OffsetPositionResolver* resolver = nullptr;
  std::vector<Vector3> received;
};

TEST_F(OffsetPositionResolverTest, FollowsThroughTheTwoCamerasWithBothOffsets) {
  engine::Transform* target = MakeTarget("Puppet", {1, 1, 0});
  resolver->SetOffset(target, {0.5f, 0, 0}, {0, 1, 0});
  eng().Step(1.0 / 60);
  ASSERT_FALSE(received.empty());
  ExpectNear(received.back(), {2.5f, 4, 0});  // (1, 2) in the target's world is (2, 4) here, plus 0.5
  target->SetPosition({-1, 0, 0});
  eng().Step(1.0 / 60);
  // (-1, 0) plus the target-side offset (0, 1) is (-1, 1), doubled to (-2, 2), and 0.5 on this
  // side gives (-1.5, 2).
  ExpectNear(received.back(), {-1.5f, 2, 0});
  EXPECT_TRUE(resolver->IsValid());

  engine::Destroy(target->gameObject());
  eng().StepFrames(2);
  // Counted two frames after the destruction, so a call made while it takes effect does not fail
  // the test.
  const auto count = received.size();
  eng().StepFrames(5);
  EXPECT_EQ(received.size(), count);  // a dead target is followed no more
  EXPECT_FALSE(resolver->IsValid());
}

TEST_F(OffsetPositionResolverTest, DisablingStopsFollowingUnlessAlwaysFollow) {
  for (bool always : {false, true}) {
    received.clear();
    // Both rounds share one resolver and the first leaves it disabled, so it has to be switched on
    // again.
    resolver->SetEnabled(true);
    resolver->AlwaysFollow = always;
    resolver->SetOffset(MakeTarget(always ? "B" : "A", {0, 0, 0}));
    eng().StepFrames(2);
    resolver->SetEnabled(false);
    eng().StepFrames(2);
    const auto count = received.size();
    eng().StepFrames(3);
    // With AlwaysFollow the count must grow over the three frames after disabling; without it the
    // count must stand still.
    EXPECT_EQ(received.size() > count, always) << always;
    EXPECT_EQ(resolver->IsValid(), always);
  }
}

TEST_F(OffsetPositionResolverTest, ANameThatAppearsLaterIsFollowedAfterOneWarning) {
  resolver->SetOffsetByName("Late");
  StepSeconds(2, 0.1);
  EXPECT_TRUE(received.empty());
  MakeTarget("Late", {1, 0, 0});
  StepSeconds(0.2, 0.1);
  ASSERT_FALSE(received.empty());
  ExpectNear(received.back(), {2, 0, 0});
  // Six more seconds go past the point where an unresolved name times out, so a single warning in
  // the log shows that finding the object ended the wait.
  StepSeconds(6, 0.5);
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Marker.SetOffsetByName(Late): reserved."});
}

TEST_F(OffsetPositionResolverTest, ANameNeverFoundOrFoundTwiceTimesOut) {
  // Two objects share the name, and neither may be followed: received stays empty to the end.
  MakeTarget("Twin", {0, 0, 0});
  MakeTarget("Twin", {1, 0, 0});
  resolver->SetOffsetByName("Twin");
  StepSeconds(4.5, 0.5);
  // After 4.5 seconds only the first warning is there, and after 5.5 the timeout has joined it,
  // which places the limit between the two.
  EXPECT_EQ(log.Warnings().size(), 1u);
  StepSeconds(1, 0.5);
  EXPECT_EQ(log.Warnings(), (std::vector<std::string>{"Marker.SetOffsetByName(Twin): reserved.",
                                                      "Marker.SetOffsetByName(Twin): timeout."}));
  const int calls = finder->calls;
  StepSeconds(2, 0.5);
  EXPECT_EQ(finder->calls, calls);  // the search has ended
  EXPECT_TRUE(received.empty());

  resolver->SetOffsetByName("");  // nothing at all
  EXPECT_EQ(finder->calls, calls);
}

}  // namespace
