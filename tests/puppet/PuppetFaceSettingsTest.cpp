// Puppet faces (the front face of a four-faced head, the talk timer, the mouth frames) and the settings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "puppet/PuppetFace.h"
#include "services/sound/SoundEvents.h"
#include "tests/puppet/PuppetTestSupport.h"

namespace puppet::test {
namespace {

using engine::Vector3;

// Gives a unit vector turned away from up within the xy plane: 0 degrees gives (0, 1, 0) and 90
// gives (1, 0, 0).
Vector3 TiltedDown(float degrees) {
  const float r = degrees * engine::Mathf::Deg2Rad;
  return {std::sin(r), std::cos(r), 0};  // the angle to up (0, 1, 0)
}

// The limits belong to the higher face: 44.9 degrees is still face 0 and 45 is face 1; 134.9 is
// face 1 and 135 is face 2.
TEST(PuppetFaceTest, TheFrontFaceFollowsTheAngleBetweenBodyUpAndFaceDown) {
  const struct {
    float degrees;
    int face;
  } cases[] = {{0, 0}, {44.9f, 0}, {45, 1}, {90, 1}, {134.9f, 1}, {135, 2}, {180, 2}};
  for (const auto& c : cases) EXPECT_EQ(PuppetFace::FrontFaceIndex(Vector3::up(), TiltedDown(c.degrees)), c.face) << c.degrees;
}

// A scene with a bare head whose face nodes the tests can turn directly, without loading a puppet.
struct FourFaces : PuppetScene {
  engine::GameObject* head = nullptr;
  engine::Transform* faceNode = nullptr;
  PuppetFace* face = nullptr;
  foundation::AnimatedFaceID* faceId = nullptr;

  explicit FourFaces(int faces = 4) {
    head = engine::GameObject::Create("Head");
    // The head stays inactive until the body object and all face targets are filled in, so the
    // face component starts with its complete list.
    head->SetActive(false);
    faceId = head->AddComponent<foundation::AnimatedFaceID>();
    head->AddComponent<services::SoundAnimationEvent>();
    face = head->AddComponent<PuppetFace>();
    face->m_bodyObject = head->transform();
    for (int i = 0; i < faces; ++i) {
      auto* go = engine::GameObject::Create("Face" + std::to_string(i), head->transform());
      face->m_faceTargets.push_back(go->AddComponent<engine::MeshRenderer>());
    }
    // The first face node's down points along the body's up: angle 0.
    faceNode = head->transform()->Find("Face0");
    faceNode->SetLocalRotation(engine::Quaternion::Euler(0, 0, 180));
    head->SetActive(true);
    Step(1);
  }
};

TEST(PuppetFaceTest, TiltingTheHeadPastFortyFiveDegreesMakesFaceOneTheOnlyTalkingFace) {
  FourFaces s;
  s.face->SetIsTalk(true);
  EXPECT_EQ(s.face->ValidFaceId(), 0);
  EXPECT_TRUE(s.StepUntil([&] { return s.face->MouthOpen("Face2"); }, 20)) << "no face marked: all talk";
  // At 180 the first face is at angle 0, so 120 puts it at 60 degrees, inside the range from 45 to
  // 135 that selects face 1.
  s.faceNode->SetLocalRotation(engine::Quaternion::Euler(0, 0, 180 - 60));
  s.Step(1);
  EXPECT_EQ(s.face->ValidFaceId(), 1);
  bool face1Opened = false;
  for (int i = 0; i < 20; ++i) {
    s.Step(1);
    EXPECT_FALSE(s.face->MouthOpen("Face0"));
    EXPECT_FALSE(s.face->MouthOpen("Face2"));
    face1Opened = face1Opened || s.face->MouthOpen("Face1");
  }
  EXPECT_TRUE(face1Opened);
}

TEST(PuppetFaceTest, WithoutExactlyFourFacesEveryFaceTalks) {
  FourFaces s(3);
  // This is an angle of 90 degrees, which would select face 1 on a head with four faces. With
  // three the index stays 0 and no face is singled out.
  s.faceNode->SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));
  s.face->SetIsTalk(true);
  s.Step(2);
  EXPECT_EQ(s.face->ValidFaceId(), 0);
  EXPECT_TRUE(s.StepUntil([&] { return s.face->MouthOpen("Face0"); }, 20));
}

// The first call ends the talking at 4 seconds. After 195 frames, at 3.9 seconds, it still runs;
// after 205, at 4.1, it has stopped. The last step goes to 7.1 seconds, past the 7 at which a
// timer from the second call would end.
TEST(PuppetFaceTest, ALaterEnableNeitherCancelsNorExtendsTheFirstTimer) {
  FourFaces s;
  s.face->Enable(4);
  s.Step(150);  // 3 s
  s.face->Enable(4);
  EXPECT_TRUE(s.face->IsTalk());
  s.Step(45);
  EXPECT_TRUE(s.face->IsTalk());
  s.Step(10);
  EXPECT_FALSE(s.face->IsTalk()) << "4 s after the first call";
  s.Step(150);
  EXPECT_FALSE(s.face->IsTalk());
}

TEST(PuppetSettingsTest, TheContentsSettingsComeThroughTheStartUp) {
  PuppetScene s;
  ASSERT_TRUE(s.StepUntil([&] { return s.initializer->IsInitialized(); }));
  ASSERT_TRUE(PuppetSettings::HasInstance());
  const PuppetSettings& settings = PuppetSettings::Instance();
  for (int k = 0; k < KindCount; ++k) {
    const PuppetInfo& info = settings.Item(static_cast<Kind>(k));
    EXPECT_EQ(info.name(), KindName(static_cast<Kind>(k)));
    const ModelSet* normal = info.Item("Normal");
    // The set is asserted to exist because its addresses are read right after.
    ASSERT_NE(normal, nullptr) << info.name();
    EXPECT_EQ(normal->m_field, BodyAddress(static_cast<Kind>(k), "Normal", HabitatType::Field));
    EXPECT_TRUE(s.eng.HasTemplate(normal->m_theater)) << normal->m_theater;
  }
  // An unknown body gives a null pointer, while a kind out of range throws. Callers have to handle
  // the two differently.
  EXPECT_EQ(settings.Item(Kind::Nuvo).Item("Armour"), nullptr);
  EXPECT_EQ(settings.Item(MouthSpeed::Fast).Open(), 4);
  EXPECT_THROW(settings.Item(static_cast<Kind>(7)), std::out_of_range);
  // Unloading removes the instance, so the reference taken above is not used beyond this line.
  s.initializer->UnloadSettings();
  EXPECT_FALSE(PuppetSettings::HasInstance());
}

// In the template {0} stands for the animation name and {1} for the name of the kind in lower
// case. The folder belongs to the default template and disappears with another one, while ".anim"
// is added in either case.
TEST(PuppetSettingsTest, AnimationFileNamesFollowTheKindsPattern) {
  PuppetInfo info;
  info.m_name = "Fennik";
  EXPECT_EQ(info.AnimeFileName("walk"), "Fennik/fennik_walk.anim");
  info.m_animeFileNameTemplate = "{1}-{0}";
  EXPECT_EQ(info.AnimeFileName("run"), "fennik-run.anim");
}

}  // namespace
}  // namespace puppet::test
