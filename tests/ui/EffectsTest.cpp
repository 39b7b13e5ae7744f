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
#include "ui/dialogs/SpriteSlideshow.h"

namespace {

using namespace engine;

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
  s.engine.RegisterTemplate("Telop/plain.prefab", [](Transform* parent) {
    return GameObject::Create<RectTransform>("plain", parent);
  });
  s.engine.RegisterTemplate("Telop/caption.prefab", [controller](Transform* parent) {
    auto* go = GameObject::Create<RectTransform>("caption", parent);
    go->AddComponent<Animator>()->SetController(controller);
    return go;
  });
  auto* host = GameObject::Create<RectTransform>("OneShot", s.canvas->transform());
  auto* oneShot = host->AddComponent<ui::OneShot>();
  EXPECT_EQ(ui::ScriptTargets::GetTarget<ui::OneShot>(ui::OneShot::TargetName), oneShot);

  Log::ResetCounts();
  oneShot->Play("plain");
  oneShot->Play("caption");
  oneShot->Play("missing");  // shows nothing
  s.Frames(3);
  ASSERT_EQ(host->transform()->childCount(), 1) << "the plain effect went at once";
  EXPECT_EQ(host->transform()->GetChild(0)->gameObject()->name(), "caption");
  s.Seconds(0.6);
  EXPECT_EQ(host->transform()->childCount(), 0);
  EXPECT_EQ(Assets::Get().TrackedInstanceCount(), 0u);
}

TEST(SpriteSlideshow, ShuffledCyclesNeverRepeatASlideAtTheSeam) {
  uitest::DialogScene s;
  // Keys making the second cycle start with the slide that ended the first.
  std::vector<float> keys{0.1f, 0.2f, 0.3f, 0.9f, 0.5f, 0.1f};
  std::size_t at = 0;
  ui::ShuffledSequence scripted(3, [&] { return keys[at++ % keys.size()]; });
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i) shown.push_back(scripted.Next());
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 0, 1, 2}));

  ui::ShuffledSequence random(3);
  int last = -1;
  for (int cycle = 0; cycle < 20; ++cycle) {
    std::set<int> seen;
    for (int i = 0; i < 3; ++i) {
      const int next = random.Next();
      EXPECT_NE(next, last);
      seen.insert(next);
      last = next;
    }
    EXPECT_EQ(seen.size(), 3u) << "each cycle shows every slide once";
  }
  ui::ShuffledSequence single(1);
  ui::OriginalSequence inOrder(2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(single.Next(), 0);
    EXPECT_EQ(inOrder.Next(), i % 2);
  }
  EXPECT_THROW(ui::ShuffledSequence(0), std::invalid_argument);
  EXPECT_THROW(ui::OriginalSequence(0).Next(), std::out_of_range);
}

TEST(SpriteSlideshow, TheImagesTakeTurnsAndCrossFadeOnUnscaledTime) {
  uitest::DialogScene s;
  auto* go = GameObject::Create<RectTransform>("Slides", s.canvas->transform());
  auto* a = GameObject::Create<RectTransform>("A", go->transform())->AddComponent<Image>();
  auto* b = GameObject::Create<RectTransform>("B", go->transform())->AddComponent<Image>();
  auto* show = go->AddComponent<ui::SpriteSlideshow>();
  show->m_targetImage1 = a;
  show->m_targetImage2 = b;
  for (const char* name : {"s0", "s1", "s2"}) show->m_sprites.push_back(Sprite::Create(name));
  show->m_isRandom = false;
  s.Frames(1);
  EXPECT_EQ(a->sprite()->name, "s0");
  EXPECT_EQ(a->alpha(), 1.0f);
  EXPECT_EQ(b->alpha(), 0.0f);
  s.engine.time.timeScale = 0;  // the fades run on; the timer waits
  s.Seconds(1.0);
  EXPECT_EQ(show->firings(), 1);
  s.engine.time.timeScale = 1;
  s.Seconds(2.05);
  EXPECT_EQ(show->firings(), 2);
  EXPECT_EQ(b->sprite()->name, "s1");
  s.engine.time.timeScale = 0;
  s.Seconds(0.6);
  EXPECT_NEAR(b->alpha(), 1.0f, 1e-4);
  EXPECT_NEAR(a->alpha(), 0.0f, 1e-4);
  s.engine.time.timeScale = 1;
  s.Seconds(2.0);
  EXPECT_EQ(a->sprite()->name, "s2") << "the third slide returns to the first image";
  s.Seconds(0.6);
  EXPECT_NEAR(a->alpha(), 1.0f, 1e-4);
  EXPECT_NEAR(b->alpha(), 0.0f, 1e-4);

  Log::ResetCounts();
  auto* empty = GameObject::Create<RectTransform>("Empty", s.canvas->transform())->AddComponent<ui::SpriteSlideshow>();
  s.Seconds(3.0);
  EXPECT_EQ(empty->firings(), 0);
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 1) << "refused with an error";
}

TEST(CanvasSprite, TheSpriteMeshFillsTheRectAndTheObjectFollowsTheSprite) {
  struct Case {
    Vector2 spritePivot, rectPivot;
    Vector2 lowerLeft, upperRight;
  };
  auto sprite = Sprite::Create("pic", {64, 32});
  for (const Case& c : {Case{{0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
                        Case{{0.25f, 0.75f}, {0.5f, 0.5f}, {-100, -50}, {100, 50}},
                        Case{{0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}},
                        Case{{0, 1}, {1, 1}, {-200, -100}, {0, 0}}}) {
    sprite->pivot = c.spritePivot;
    auto mesh = ui::CanvasSprite::BuildMesh(*sprite, {200, 100}, c.rectPivot);
    ASSERT_EQ(mesh.positions.size(), 4u);
    EXPECT_EQ(mesh.positions[0], c.lowerLeft);
    EXPECT_EQ(mesh.positions[2], c.upperRight);
    EXPECT_EQ(mesh.uvs[2], Vector2(1, 1));
    EXPECT_EQ(mesh.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
  }

  uitest::DialogScene s;
  auto* rt = ui::DialogBuilder::NewRect("Icon", s.canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 100});
  auto* view = rt->gameObject()->AddComponent<ui::CanvasSprite>();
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
  EXPECT_NEAR(drawn[0]->Bounds().width, 200, 1e-3);
}

TEST(SyncCanvasRendererColor, ChildrenFollowTheOwnColourInactiveOnesIncluded) {
  uitest::DialogScene s;
  auto* root = GameObject::Create<RectTransform>("Root", s.canvas->transform());
  auto* own = root->AddComponent<Image>();
  own->SetColor(Color(1, 0, 0, 1));
  auto* child = GameObject::Create<RectTransform>("Child", root->transform())->AddComponent<Image>();
  auto* hiddenGo = GameObject::Create<RectTransform>("Hidden", child->transform());
  auto* hidden = hiddenGo->AddComponent<Image>();
  hiddenGo->SetActive(false);
  auto* sync = root->AddComponent<ui::SyncCanvasRendererColor>();
  EXPECT_EQ(child->color(), Color(1, 0, 0, 1)) << "the first value at once";
  EXPECT_EQ(hidden->color(), Color(1, 0, 0, 1));
  own->SetColor(Color(0, 0, 1, 0.5f));
  s.Frames(1);
  EXPECT_EQ(child->color(), Color(0, 0, 1, 0.5f));
  EXPECT_EQ(sync->childrenRenderer().size(), 2u);
  sync->SetEnabled(false);
  own->SetColor(Color(0, 1, 0, 1));
  s.Frames(1);
  EXPECT_EQ(child->color(), Color(0, 0, 1, 0.5f)) << "only while enabled";
}

}  // namespace
