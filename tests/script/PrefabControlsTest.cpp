// The controls of script-created objects (isometric, theatre, canvas) and the loader that makes them, the
// loader driven through the page.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "foundation/presentation/IsoElements.h"
#include "script/CanvasPrefabControl.h"
#include "script/IsoPrefabControl.h"
#include "script/JsPrefabLoader.h"
#include "script/TextDisplayControl.h"
#include "script/TheaterPrefabControl.h"
#include "tests/script/ScriptTestSupport.h"

namespace script::test {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// The yaw of a rotation, in degrees (-180, 180].
float Yaw(Quaternion q) {
  // Rotating the forward axis and taking atan2(x, z) measures the turn from +z towards +x: a
  // heading of (0, 0, 1) gives 0 and (1, 0, 0) gives 90. Pitch does not change the result as long
  // as the heading keeps a horizontal part.
  const Vector3 f = q * Vector3::forward();
  return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

class ControlsFixture : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    engine::Screen::SetSize(1280, 720);
    // Exists before a control is made, because the first test expects a control's virtual node to
    // hang under this object.
    isoPath = engine::GameObject::Create("IsoPath");
  }
  // An isometric object with an upper body, so it has a node that turns.
  IsoPrefabControl* IsoWithBody(const std::string& name) {
    auto* go = engine::GameObject::Create(name);
    auto* control = go->AddComponent<IsoPrefabControl>();
    auto* body = engine::GameObject::Create("Body");
    // An unequal size on each axis, so the composite test can tell that it was carried over to the
    // control and with its axes in order.
    body->AddComponent<foundation::IsoObject>()->size = {2, 3, 1};
    control->SetUpperObject(body);
    return control;
  }
  engine::GameObject* isoPath = nullptr;
};

TEST_F(ControlsFixture, AnIsoPositionIsAppliedAtTheNextLateUpdate) {
  auto* control = engine::GameObject::Create("Crate")->AddComponent<IsoPrefabControl>();
  eng.StepFrames(1);
  // The virtual node is a second object named after the control's own with a V added. It lives
  // under IsoPath, not under the control.
  EXPECT_EQ(control->VirtualTransform()->gameObject()->name(), "CrateV");
  EXPECT_EQ(control->VirtualTransform()->parent(), isoPath->transform());
  control->SetPosition({3, 4, 0});
  EXPECT_EQ(control->GetPosition(), Vector3(3, 4, 0));
  // SetPosition stores the value and GetPosition returns it at once, while the iso object still
  // has its old place. Code that reads the iso object in the same frame sees the position from
  // before the call.
  EXPECT_EQ(control->IsoObject()->position(), Vector3(0, 0, 0));
  eng.StepFrames(1);
  EXPECT_EQ(control->IsoObject()->position(), Vector3(3, 4, 0));
}

TEST_F(ControlsFixture, AnIsoTurnTakesSeventyPercentOfTheRemainingAnglePerFrame) {
  IsoPrefabControl* control = IsoWithBody("Bird");
  eng.StepFrames(1);
  control->SetRotation({0, 90, 0});
  auto* body = control->UpperObject()->transform();
  float remaining = 90;
  for (int frame = 0; frame < 4; ++frame) {
    eng.StepFrames(1);
    // Each frame leaves 30 percent of the angle: 90, 27, 8.1, 2.43, 0.73. The expected yaws are
    // therefore 63, 81.9, 87.57 and 89.27. The factor applies per frame, not per second, so a
    // different frame rate would change how long a turn takes.
    remaining *= 0.3f;
    EXPECT_NEAR(Yaw(body->localRotation()), 90 - remaining, 0.05f) << "frame " << frame;
  }
}

TEST_F(ControlsFixture, DuringAnIsoRotationTweenTheBodyKeepsItsFacingAndTurnsAfter) {
  IsoPrefabControl* control = IsoWithBody("Bird");
  eng.StepFrames(1);
  control->DORotate({0, 90, 0}, 2, "Linear");
  // Sixty frames are one second, half of the two-second tween. The virtual node is then at 45
  // degrees, and the tolerance of 1 covers one frame of difference, which is 90 / 120 = 0.75
  // degrees.
  eng.StepFrames(60);
  auto* body = control->UpperObject()->transform();
  EXPECT_NEAR(Yaw(body->localRotation()), 0, 0.01f);
  EXPECT_NEAR(Yaw(control->VirtualTransform()->localRotation()), 45, 1.0f);
  // 122 frames in total, just past the 120 that the tween needs.
  eng.StepFrames(62);
  EXPECT_FALSE(control->IsRotating());
  // The body starts its own turn after the tween, 70 percent of the rest per frame. Seven such
  // steps leave 90 * 0.3^7, about 0.02 degrees, so twenty frames are ample for the tolerance of
  // 0.05.
  eng.StepFrames(20);
  EXPECT_NEAR(Yaw(body->localRotation()), 90, 0.05f);
}

TEST_F(ControlsFixture, AnIsoPathTurnsTheBodyAlongItsWayAndALaterMoveKeepsTheFacing) {
  IsoPrefabControl* control = IsoWithBody("Bird");
  eng.StepFrames(1);
  // Starting a path switches the automatic direction on without a separate call. DOMove below
  // switches it off again.
  control->DOPath({{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, 1, "Linear");
  EXPECT_TRUE(control->AutoDirection());
  // Sixty frames for the one-second path and ten for the body to finish its turn.
  eng.StepFrames(70);
  auto* body = control->UpperObject()->transform();
  // Iso y runs along the scene's z: the way is (0, 0, 1), yaw 0; x would be yaw 90.
  EXPECT_NEAR(Yaw(body->localRotation()), 0, 0.5f);
  // The object stands at (0, 3, 0) after the first path, so both legs of this one run along iso x
  // and the expected yaw is 90.
  control->DOPath({{3, 3, 0}, {6, 3, 0}}, 1, "Linear");
  eng.StepFrames(70);
  EXPECT_NEAR(Yaw(body->localRotation()), 90, 0.5f);
  EXPECT_EQ(control->GetPosition(), Vector3(6, 3, 0));
  // This move runs along negative iso y, which would be yaw 180 if the body followed it. The 90
  // degrees checked below shows that the facing of the last path is kept.
  control->DOMove({6, 0, 0}, 1, "");
  EXPECT_FALSE(control->AutoDirection());
  eng.StepFrames(70);
  EXPECT_NEAR(Yaw(body->localRotation()), 90, 0.5f);
  // A path without points must be accepted and leave no move running.
  control->DOPath({}, 1, "");
  EXPECT_FALSE(control->IsMoving());
}

TEST_F(ControlsFixture, AnIsoCompositeKeepsOneIsoObjectWithTheBodysSize) {
  IsoPrefabControl* control = IsoWithBody("Bird");
  eng.StepFrames(1);
  EXPECT_EQ(control->IsoObject()->size, Vector3(2, 3, 1));
  // The body's own iso object is gone once it has been mounted, and its size has passed to the
  // control's. The search includes inactive objects, so one that was merely switched off would
  // also be found.
  EXPECT_EQ(control->UpperObject()->GetComponentInChildren<foundation::IsoObject>(true), nullptr);
  EXPECT_TRUE(control->TextControl()->IsField);
  EXPECT_FALSE(control->TextControl()->IsTweet);
}

TEST_F(ControlsFixture, TheTheatreFacingIsReadAtOnceAndTheNodeTurnsOverFrames) {
  auto* control = engine::GameObject::Create("Actor")->AddComponent<TheaterPrefabControl>();
  EXPECT_FALSE(control->TextControl()->IsField);
  eng.StepFrames(1);
  control->SetRotation({0, 90, 0});
  // GetRotation answers with the rotation asked for, not with the one shown. The node still stands
  // at 0 and has covered 70 percent of 90, that is 63 degrees, after one frame.
  EXPECT_NEAR(control->GetRotation().y, 90, 0.01f);
  EXPECT_NEAR(Yaw(control->transform()->localRotation()), 0, 0.01f);
  eng.StepFrames(1);
  EXPECT_NEAR(Yaw(control->transform()->localRotation()), 63, 0.05f);
}

TEST_F(ControlsFixture, ATheatrePathOfOnePointTurnsTheNodeAndAMoveDoesNot) {
  auto* walker = engine::GameObject::Create("Walker")->AddComponent<TheaterPrefabControl>();
  auto* mover = engine::GameObject::Create("Mover")->AddComponent<TheaterPrefabControl>();
  eng.StepFrames(1);
  // Both objects cover the same five units along x, so the difference in yaw comes from the kind
  // of call alone. With one point, the direction has to come from the way between the start and
  // that point.
  walker->DOPath({{5, 0, 0}}, 1, "Linear");
  mover->DOMove({5, 0, 0}, 1, "Linear");
  eng.StepFrames(70);
  EXPECT_NEAR(Yaw(walker->transform()->localRotation()), 90, 0.5f);
  EXPECT_NEAR(Yaw(mover->transform()->localRotation()), 0, 0.01f);
  // Straight up: the facing stays.
  walker->DOPath({{5, 4, 0}}, 1, "Linear");
  // A vertical way has no horizontal part to derive a yaw from. The earlier 90 has to survive,
  // since falling back to a yaw of 0 would swing the walker round.
  eng.StepFrames(70);
  EXPECT_NEAR(Yaw(walker->transform()->localRotation()), 90, 0.5f);
}

TEST_F(ControlsFixture, ATheatreJumpWhileInactiveIsNotTakenForMotion) {
  auto* walker = engine::GameObject::Create("Walker")->AddComponent<TheaterPrefabControl>();
  eng.StepFrames(1);
  // This path leaves the walker facing +z, yaw 0, with the turning along its way switched on by
  // DOPath. It takes six frames, so it is over well before the jump.
  walker->DOPath({{0, 0, 1}}, 0.1f, "Linear");
  eng.StepFrames(20);
  walker->SetActive(false);
  // The jump goes ten units along x. If it were read as motion, the walker would head for yaw 90,
  // and five frames at 70 percent each would bring it to about 89.8.
  walker->SetPosition({10, 0, 1});
  walker->SetActive(true);
  eng.StepFrames(5);
  EXPECT_NEAR(Yaw(walker->transform()->localRotation()), 0, 0.01f);
}

class CanvasControlFixture : public ControlsFixture {
 protected:
  // The control sits on a rect transform under a canvas. Tests that need another screen size set
  // it before calling this, so the canvas is made for that size.
  CanvasPrefabControl* MakeControl() {
    auto* canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* go = engine::GameObject::Create<engine::RectTransform>("Sign", canvas->transform());
    return go->AddComponent<CanvasPrefabControl>();
  }
};

TEST_F(CanvasControlFixture, PositionsAreStretchedFromSixteenByNineAndMovesAreNot) {
  engine::Screen::SetSize(2560, 1080);  // wider than 16:9 by 2.370 / 1.778
  CanvasPrefabControl* control = MakeControl();
  control->SetPosition({100, 50, 0});
  // The factor is 2.370 / 1.778 = 1.333, so a scripted x of 100 becomes 133.3. The y coordinate is
  // passed on unchanged.
  const float stretch = (2560.0f / 1080.0f) / (16.0f / 9.0f);
  EXPECT_NEAR(control->GetPosition().x, 100 * stretch, 0.01f);
  EXPECT_NEAR(control->GetPosition().y, 50, 0.01f);
  const Vector3 here = control->GetPosition();
  // DOMove takes its target in the coordinates that GetPosition returns. Were it stretched again,
  // x would travel from 133.3 to 177.8, so moving to the present place must change nothing.
  control->DOMove(here, 0.5f, "");
  eng.StepFrames(40);
  EXPECT_EQ(control->GetPosition(), here);
}

TEST_F(CanvasControlFixture, WhileFollowingATargetPositionsAreTakenAsTheyStand) {
  engine::Screen::SetSize(2560, 1080);
  CanvasPrefabControl* control = MakeControl();
  control->SetOffset("", {5, 5, 0});  // no target: nothing changes
  control->SetPosition({100, 50, 0});
  // Without a target the stretch still applies, giving about 133.3.
  EXPECT_GT(control->GetPosition().x, 101);
  engine::GameObject::Create("Lamp");
  // The target is given by its object name, so Lamp is created first. From here on SetPosition no
  // longer stretches x. No frame runs before the check, so it compares the value as set and not a
  // followed place.
  control->SetOffset("Lamp", {10, 0, 0});
  control->SetPosition({100, 50, 0});
  EXPECT_EQ(control->GetPosition(), Vector3(100, 50, 0));
}

TEST_F(CanvasControlFixture, APathOfFourPointsTakesAQuarterOfTheTimePerSegment) {
  CanvasPrefabControl* control = MakeControl();
  control->Rect()->SetAnchoredPosition({0, 0});
  control->DOPath({{100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}}, 2, "Linear");
  // Four points in two seconds give 0.5 seconds, or 30 frames, per segment. One frame covers 100 /
  // 30 = 3.3 units, so at frame 31 the control is just round the first corner, and the tolerance
  // of 4 allows for that.
  eng.StepFrames(31);  // just past 0.5 s
  EXPECT_NEAR(control->GetPosition().x, 100, 4);
  EXPECT_NEAR(control->GetPosition().y, 0, 4);
  eng.StepFrames(30);
  EXPECT_NEAR(control->GetPosition().y, 100, 4);
  EXPECT_TRUE(control->IsMoving());
  // Stopped halfway through. Waiting after a stop has to return a finished task, otherwise a
  // script that awaits the move would hang.
  control->StopMove();
  engine::Task<void> wait = control->WaitForMove();
  EXPECT_TRUE(wait.IsCompleted());
}

TEST_F(CanvasControlFixture, ShowingSwitchesTheUpperBodyOnlyWhenTheStateChanges) {
  CanvasPrefabControl* control = MakeControl();
  auto* upper = engine::GameObject::Create<engine::RectTransform>("Picture");
  static_cast<engine::RectTransform*>(upper->transform())->SetSizeDelta({300, 200});
  control->SetUpperObject(upper);
  // The control takes over the size of the mounted picture, so its own rect matches what is shown.
  EXPECT_EQ(control->Rect()->sizeDelta(), Vector2(300, 200));
  EXPECT_EQ(upper->transform()->parent(), control->transform());
  // Switched off behind the control's back: a repeated SetActive(true) that reached the picture
  // would switch it on again. Going off and on afterwards is a real change of state and does reach
  // it.
  upper->SetActive(false);
  control->SetActive(true);  // already active: nothing changes
  EXPECT_FALSE(upper->activeSelf());
  control->SetActive(false);
  control->SetActive(true);
  EXPECT_TRUE(upper->activeSelf());
  // The mounted picture has no animation, and asking about one raises an exception instead of
  // answering false.
  EXPECT_THROW(control->IsAnimPlaying(0), std::exception);
}

// ---- the loader, through the page ----

class LoaderFixture : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    // The crate template brings its own control, the bird has just an iso object, and Lower/Iso is
    // the carrier used when a template has no control. These three cover both ways the loader
    // builds an object.
    eng.RegisterTemplate("Props/Crate", [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Crate", parent);
      go->transform()->SetLocalPosition({2, 0, 0});
      go->AddComponent<IsoPrefabControl>();
      return go;
    });
    eng.RegisterTemplate("Props/Bird", [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Bird", parent);
      go->AddComponent<foundation::IsoObject>();
      return go;
    });
    eng.RegisterTemplate("Lower/Iso", [](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("IsoLower", parent);
      go->AddComponent<IsoPrefabControl>();
      return go;
    });
    auto* field = engine::GameObject::Create("Field");
    // Layer 8 on the parents lets the tests see that a loaded object takes its parent's layer, as
    // no template sets one.
    field->SetLayer(8);
    auto* furniture = engine::GameObject::Create("Furniture", field->transform());
    furniture->SetLayer(8);
    auto* loaderGo = engine::GameObject::Create("PrefabLoader");
    loader = loaderGo->AddComponent<JsPrefabLoader>();
    // The values are the group name, the base transform, the path of the parent below that base,
    // and the template of the carrier. Lost names a path that does not exist, which exercises the
    // fallback to the base.
    loader->m_groupSettings = {{"Furniture", field->transform(), "Furniture", "Lower/Iso"},
                               {"Animal", field->transform(), "", "Lower/Iso"},
                               {"Lost", field->transform(), "Nowhere", "Lower/Iso"}};
    furnitureParent = furniture->transform();
    // The page starts after the loader object and its settings are in place, so its calls find
    // both.
    Boot();
    eng.StepFrames(1);
  }
  void Load(const std::string& address, const std::string& group, const std::string& alias) {
    // The arguments go between single quotes exactly as given, so they must not contain one
    // themselves.
    Post("call('PrefabLoader','Load',{address:'" + address + "',groupName:'" + group + "',aliasName:'" + alias + "'})");
    eng.StepFrames(3);
  }
  JsPrefabLoader* loader = nullptr;
  engine::Transform* furnitureParent = nullptr;
};

TEST_F(LoaderFixture, ATemplateWithAControlMakesOneObjectAndOneWithoutMakesTwo) {
  Load("Props/Crate", "Furniture", "crate1");
  Load("Props/Bird", "Animal", "bird1");
  EXPECT_EQ(Replies(), "[{\"id\":1},{\"id\":2}]");

  auto* crate = JavaScriptEngine::GetTarget<IsoPrefabControl>("crate1");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform()->parent(), furnitureParent);
  EXPECT_EQ(crate->gameObject()->layer(), 8);
  EXPECT_TRUE(crate->gameObject()->activeSelf());
  // The crate's own control serves as the target, so nothing is mounted on it.
  EXPECT_EQ(crate->UpperObject(), nullptr);

  auto* bird = JavaScriptEngine::GetTarget<IsoPrefabControl>("bird1");
  ASSERT_NE(bird, nullptr);
  ASSERT_NE(bird->UpperObject(), nullptr);
  // The alias leads to the control of the Lower/Iso carrier, and the bird is mounted on it as the
  // upper body.
  EXPECT_EQ(bird->UpperObject()->name(), "Bird");
  // The reported place comes from the loading, since neither the bird nor the carrier template
  // sets a position.
  EXPECT_EQ(bird->GetPosition(), Vector3(1000, 1000, 0));
  EXPECT_TRUE(bird->UpperObject()->activeSelf());
}

TEST_F(LoaderFixture, FailuresAnswerTheScriptAndAMissingParentPathFallsBack) {
  Load("Props/Crate", "Garden", "x");
  Load("Props/Nothing", "Animal", "y");
  Load("Props/Crate", "Lost", "z");
  const std::string replies = Replies();
  // An unknown group and an unknown template are answered as errors to the script. The missing
  // parent path is merely logged, and the object is still made, directly under Field.
  EXPECT_NE(replies.find("PrefabLoader.Load: Garden is invalid group."), std::string::npos) << replies;
  EXPECT_NE(replies.find("Props/Nothing not Instantiate."), std::string::npos) << replies;
  EXPECT_TRUE(Logged("PrefabLoader: not found parent(Nowhere)"));
  auto* z = JavaScriptEngine::GetTarget<IsoPrefabControl>("z");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->transform()->parent()->gameObject()->name(), "Field");
}

TEST_F(LoaderFixture, KillTakesTheFirstGroupsObjectAndKillGroupEmptiesOneGroup) {
  Load("Props/Crate", "Furniture", "same");
  Load("Props/Bird", "Animal", "same");
  Load("Props/Crate", "Furniture", "chair");
  Load("Props/Crate", "Animal", "cat");
  Post("call('PrefabLoader','Kill',{aliasName:'same'})");
  eng.StepFrames(1);
  // Two groups hold the alias "same". Kill removes the one in Furniture, the first group in the
  // settings, which leaves chair there and both the bird and cat in Animal.
  EXPECT_EQ(loader->Group("Furniture").size(), 1u);
  EXPECT_EQ(loader->Group("Animal").size(), 2u);
  loader->KillGroup("Furniture");
  // The frame lets the removal reach the scene before the children are counted.
  eng.StepFrames(1);
  EXPECT_TRUE(loader->Group("Furniture").empty());
  EXPECT_EQ(loader->Group("Animal").size(), 2u);
  EXPECT_EQ(furnitureParent->childCount(), 0);
}

TEST_F(LoaderFixture, TeardownReleasesEveryObjectUpperBodiesIncluded) {
  Load("Props/Bird", "Animal", "bird1");
  Load("Props/Crate", "Furniture", "crate1");
  // The two children are the Furniture node and the bird's carrier. The crate hangs one level
  // lower, under Furniture.
  ASSERT_EQ(engine::Engine::Current().Find("Field")->transform()->childCount(), 2);
  loader->OnBeforeDestroy();
  eng.StepFrames(1);
  EXPECT_EQ(engine::Engine::Current().Find("Field")->transform()->childCount(), 1);  // the Furniture node
  EXPECT_EQ(furnitureParent->childCount(), 0);
  // The alias is dropped together with the object, so a later script call cannot reach a destroyed
  // control.
  EXPECT_EQ(JavaScriptEngine::GetTarget("bird1"), nullptr);
}

}  // namespace
}  // namespace script::test
