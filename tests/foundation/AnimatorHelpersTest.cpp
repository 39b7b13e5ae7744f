/*
 * Steps the engine by fixed times to check when the animator waits finish and which texture cell
 * an animated face shows. The animator tests build a small controller from JSON, start a wait, and
 * then either let the clip run out or switch the state by hand. The face test sends animation
 * events to a puppet with a face and an eyes renderer and reads back the cell and the texture
 * offset after a step.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "TestSupport.h"

namespace {

using foundation::AnimatedFaceID;

// Open runs for half a second without looping and Idle loops. There are no transitions, so the
// state changes only when a test calls Play.
constexpr const char* kController = R"({
  "name": "Fx",
  "clips": [ {"name": "Open", "length": 0.5}, {"name": "Idle", "length": 1, "loop": true} ],
  "layers": [ {"name": "Base Layer", "default": "Open",
               "states": [ {"name": "Open"}, {"name": "Idle"} ] } ] })";

class AnimatorHelpersTest : public test::EngineTest {
 protected:
  engine::Animator* MakeAnimator() {
    auto* a = engine::GameObject::Create("Fx")->AddComponent<engine::Animator>();
    std::string error;
    a->SetController(engine::AnimatorController::FromJsonText(kController, &error));
    EXPECT_EQ(error, "");
    return a;
  }
};

TEST_F(AnimatorHelpersTest, WaitForAnimationEndsAtTheEndTimeOrAStateChange) {
  auto* a = MakeAnimator();
  eng().Step(0.1);
  auto toEnd = foundation::AnimatorExtensions::WaitForAnimationTask(a);
  // At most 0.4 s of the 0.5 s clip have passed after these steps, so the wait is still open;
  // three more steps carry it past the end.
  eng().StepFrames(3, 0.1);
  EXPECT_FALSE(toEnd.IsCompleted());
  eng().StepFrames(3, 0.1);
  EXPECT_TRUE(toEnd.IsCompletedSuccessfully());

  a->Play("Open", 0, 0);
  eng().Step(0.1);
  auto toChange = foundation::AnimatorExtensions::WaitForAnimation(a);
  eng().Step(0.1);
  // Open is still well short of its 0.5 s here, so it is the change of state that ends the wait.
  a->Play("Idle", 0, 0);
  eng().Step(0.1);
  EXPECT_TRUE(toChange.IsCompletedSuccessfully());

  auto already = foundation::AnimatorExtensions::WaitForStateTask(a, "Idle");
  EXPECT_TRUE(already.IsCompletedSuccessfully());
  // A missing animator is reported through the task, not thrown at the caller.
  auto none = foundation::AnimatorExtensions::WaitForAnimationTask(nullptr);
  EXPECT_TRUE(none.IsFaulted());
}

TEST_F(AnimatorHelpersTest, FaceCellsAndTalkingMouth) {
  auto* root = engine::GameObject::Create("Puppet");
  engine::GameObject::Create("Face", root->transform())->AddComponent<engine::MeshRenderer>();
  engine::GameObject::Create("Eyes", root->transform())->AddComponent<engine::MeshRenderer>();
  auto* face = root->AddComponent<AnimatedFaceID>();

  engine::AnimationEvent e;
  e.stringParameter = "face";
  // The event counts cells from one.
  e.intParameter = 6;  // cell 5
  face->SetAnimatedMaterialID(e);
  eng().Step(1.0 / 60);
  ASSERT_NE(face->TextureOffset("face"), nullptr);
  EXPECT_EQ(*face->TextureOffset("face"), (engine::Vector2{0.25f, 0.5f}));

  e.intParameter = 24;  // 23: cell 3 on the face variant
  face->SetAnimatedMaterialID(e);
  eng().Step(1.0 / 60);
  EXPECT_EQ(face->ShownID("face"), 3);

  e.intParameter = 5;  // cell 4, mouth closed
  face->SetAnimatedMaterialID(e);
  face->isTalk = true;
  int open = 0, closed = 0;
  // While talking, the mouth switches between the requested cell and the next one, here 4 and 5.
  // The test counts the frames of both but not their order.
  for (int f = 0; f < 17; ++f) {
    eng().Step(1.0 / 60);
    (face->ShownID("face") == 5 ? open : closed)++;
    EXPECT_TRUE(face->ShownID("face") == 4 || face->ShownID("face") == 5);
  }
  EXPECT_EQ(open, 7);
  EXPECT_EQ(closed, 10);

  // The talk flag is still set; switching off the target alone must bring the mouth back to its
  // closed cell.
  face->SetValidTarget("face", false);
  eng().StepFrames(17);
  EXPECT_EQ(face->ShownID("face"), 4);
  // A first request for cell 0 changes nothing: the material starts at cell 0.
  face->isTalk = false;
  e.stringParameter = "eyes";
  e.intParameter = 1;
  face->SetAnimatedMaterialID(e);
  eng().Step(1.0 / 60);
  EXPECT_EQ(face->TextureOffset("eyes"), nullptr);
}

}  // namespace
