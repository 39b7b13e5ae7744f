/*
 * Checks two things drawn on the canvas: effects that play once and vanish, and sprites turned
 * into a mesh. The effect test registers small templates with the scene's engine, plays them by
 * name and follows the host's child count down to zero as time is stepped. The sprite test first
 * checks the mesh calculation without a scene, then puts the component on a live object and reads
 * back what reaches the draw list.
 */
#include <gtest/gtest.h>

#include <set>

#include "DialogTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "ui/dialogs/CanvasSprite.h"
#include "ui/dialogs/OneShot.h"
#include "ui/dialogs/ScriptTargets.h"

namespace {

using namespace engine;

// Bad JSON marks the test as failed with the parser's message, but the null pointer is still
// returned, because EXPECT does not stop the run.
std::shared_ptr<AnimatorController> Controller(const char* json) {
  std::string error;
  auto c = AnimatorController::FromJsonText(json, &error);
  EXPECT_TRUE(c) << error;
  return c;
}

TEST(OneShot, AnEffectIsReleasedWhenItsAnimationEndsOrAtOnceWithoutOne) {
  uitest::DialogScene s;
  auto controller = Controller(R"({"name": "Fx", "clips": [{"name": "Show", "length": 0.5}],
      "layers": [{"name": "Base Layer", "default": "Show", "states": [{"name": "Show"}]}]})");
  // This template has no Animator, so there is no end to wait for and the effect must go at once.
  s.engine.RegisterTemplate("Telop/plain.prefab", [](Transform* parent) {
    return GameObject::Create<RectTransform>("plain", parent);
  });
  // The controller is captured by value, so the template's function keeps its own share of it.
  s.engine.RegisterTemplate("Telop/caption.prefab", [controller](Transform* parent) {
    auto* go = GameObject::Create<RectTransform>("caption", parent);
    go->AddComponent<Animator>()->SetController(controller);
    return go;
  });
  auto* host = GameObject::Create<RectTransform>("OneShot", s.canvas->transform());
  auto* oneShot = host->AddComponent<ui::OneShot>();
  // Adding the component is enough to make it reachable under its target name.
  EXPECT_EQ(ui::ScriptTargets::GetTarget<ui::OneShot>(ui::OneShot::TargetName), oneShot);

  Log::ResetCounts();
  oneShot->Play("plain");
  oneShot->Play("caption");
  oneShot->Play("missing");  // shows nothing
  s.Frames(3);
  ASSERT_EQ(host->transform()->childCount(), 1) << "the plain effect went at once";
  EXPECT_EQ(host->transform()->GetChild(0)->gameObject()->name(), "caption");
  // The clip lasts 0.5 seconds; the three frames before and these 0.6 seconds carry it past its
  // end.
  s.Seconds(0.6);
  EXPECT_EQ(host->transform()->childCount(), 0);
  // Empty children are not enough: the asset side must also have dropped its count for the
  // instances.
  EXPECT_EQ(Assets::Get().TrackedInstanceCount(), 0u);
}

TEST(CanvasSprite, TheSpriteMeshFillsTheRectAndTheObjectFollowsTheSprite) {
  struct Case {
    Vector2 spritePivot, rectPivot;
    Vector2 lowerLeft, upperRight;
  };
  auto sprite = Sprite::Create("pic", {64, 32});
  // A 200 by 100 rect with pivot p starts at (-200 * p.x, -100 * p.y): pivot (1, 1) gives (-200,
  // -100) to (0, 0). The first two cases differ in the sprite's pivot alone and expect equal
  // corners, so that pivot must not move the mesh.
  for (const Case& c : {Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
                        Case{{0.25f, 0.75f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
                        Case{{0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}},
                        Case{{0, 1}, {1, 1}, {-200, -100}, {0, 0}}}) {
    sprite->pivot = c.spritePivot;
    auto mesh = ui::CanvasSprite::BuildMesh(*sprite, {200, 100}, c.rectPivot);
    ASSERT_EQ(mesh.positions.size(), 4u);
    // Vertex 0 is the lower left and vertex 2 the upper right; both triangles share the diagonal
    // between them.
    EXPECT_EQ(mesh.positions[0], c.lowerLeft);
    EXPECT_EQ(mesh.positions[2], c.upperRight);
    EXPECT_EQ(mesh.uvs[2], Vector2(1, 1));
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  }

  uitest::DialogScene s;
  auto* rt = ui::DialogBuilder::NewRect("Icon", s.canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
  auto* view = rt->gameObject()->AddComponent<ui::CanvasSprite>();
  // A null sprite switches the whole object off, and setting a real one switches it on again.
  view->SetSprite(nullptr);
  EXPECT_FALSE(rt->gameObject()->activeSelf());
  EXPECT_EQ(view->mainTexture(), "");
  view->SetSprite(sprite);
  EXPECT_TRUE(rt->gameObject()->activeSelf());
  DrawList list;
  BuildDrawList(list);
  auto drawn = list.From(rt->gameObject());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->sprite, sprite);
  // The drawn width is the rect's 200, not the sprite's own 64.
  EXPECT_NEAR(drawn[0]->Bounds().width, 200, 1e-3);
}

}  // namespace
