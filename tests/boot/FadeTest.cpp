/*
 * Runs screen fades on a stepped clock, with a small animator-driven wipe in place of real
 * artwork. A fade-out brings the wipe in, holds it and leaves it on screen; the matching fade-in
 * sends it off and lets waiters go. The fade calls are static and act on the Fade component the
 * fixture's scene creates, so that scene must exist first. Further tests cover the mask material,
 * the raw image's range and a mask picture loaded from disk, including its release with the wipe.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>

#include "BootTestSupport.h"
#include "boot/FadeMask.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace boottest {
namespace {

// Idle loops until "in" is set; In plays its 0.2 s to the end (exit time 1.0) and moves to
// Covered, which loops until "out" is set. Out has no transition onwards, so the wipe rests there.
// Each transition has duration 0, so no blending adds to the timings.
constexpr const char* kWipe = R"({"name": "Wipe",
  "parameters": [{"name": "in", "type": "bool"}, {"name": "out", "type": "bool"}],
  "clips": [{"name": "Idle", "length": 1, "loop": true}, {"name": "In", "length": 0.2},
            {"name": "Covered", "length": 1, "loop": true}, {"name": "Out", "length": 0.2}],
  "layers": [{"name": "Base Layer", "default": "Idle",
    "states": [{"name": "Idle"}, {"name": "In"}, {"name": "Covered"}, {"name": "Out"}],
    "transitions": [
      {"from": "Idle", "to": "In", "duration": 0, "conditions": [{"parameter": "in", "mode": "if"}]},
      {"from": "In", "to": "Covered", "exitTime": 1.0, "duration": 0},
      {"from": "Covered", "to": "Out", "duration": 0, "conditions": [{"parameter": "out", "mode": "if"}]}]}]})";

class FadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto controller = engine::AnimatorController::FromJsonText(kWipe);
    scene.engine.RegisterTemplate("Wipe/Test", [controller](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Wipe", parent);
      go->AddComponent<engine::Animator>()->SetController(controller);
      return go;
    });
    // Both subscriptions are tied to the fade's game object and end with it.
    scene.fade->OnFadeOut.Subscribe([this](const engine::Unit&) { ++fadeOuts; }).AddTo(scene.fade->gameObject()->disposables());
    scene.fade->OnFadeIn.Subscribe([this](const engine::Unit&) { ++fadeIns; }).AddTo(scene.fade->gameObject()->disposables());
  }
  // Game seconds the task took, stepping 1 ms frames.
  double Run(engine::Task<void>& task) {
    // With 1 ms frames the measured time is right to about a frame. The limit of 20000 frames is
    // 20 game seconds, after which the check below fails instead of the test hanging.
    const double start = scene.engine.time.time;
    scene.engine.StepUntil([&] { return task.IsCompleted(); }, 20000, 0.001);
    EXPECT_TRUE(task.IsCompleted());
    return scene.engine.time.time - start;
  }
  FlowScene scene{false};
  int fadeOuts = 0, fadeIns = 0;
};

TEST_F(FadeTest, AnEmptyWipeNameEndsAtOnceWithoutTheCallback) {
  bool called = false;
  // The one second of hold is ignored too: both tasks are complete before any frame is stepped.
  engine::Task<void> out = boot::Fade::FadeOut({"", "", 1.0f}, [&] { called = true; });
  engine::Task<void> in = boot::Fade::FadeIn({"", "", 1.0f}, [&] { called = true; });
  EXPECT_TRUE(out.IsCompleted());
  EXPECT_TRUE(in.IsCompleted());
  EXPECT_FALSE(called);
  EXPECT_FALSE(scene.fade->IsRunning());
}

TEST_F(FadeTest, HoldIsWholeMillisecondsOfTheDuration) {
  // The fraction is cut off, not rounded: 0.0015 s is 1.5 ms and gives 1.
  for (auto [seconds, ms] : std::vector<std::pair<float, int>>{{1.0f, 1000}, {0.0015f, 1}, {0.0f, 0}, {0.3f, 300}})
    EXPECT_EQ(boot::Fade::HoldMilliseconds(seconds), ms) << seconds;
}

TEST_F(FadeTest, AFadeOutHoldsItsWipeAndTheFadeInReleasesIt) {
  bool covered = false;
  // This wipe carries no FadeMask, so the mask name does not make the fade fail, unlike with the
  // masked wipe further down.
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Test", "Mask/None", 0.5f}, [&] { covered = true; });
  const double held = Run(out);
  EXPECT_TRUE(covered);
  EXPECT_GE(held, 0.5);
  // The hold is not added to the 0.2 s In clip: 0.2 + 0.5 = 0.7 would break this limit.
  EXPECT_LT(held, 0.6);
  EXPECT_EQ(fadeOuts, 1);
  EXPECT_NE(scene.fade->CurrentWipe(), nullptr) << "the wipe stays on screen";
  EXPECT_FALSE(scene.fade->IsRunning());
  engine::Task<void> waiter = boot::Fade::WaitForFadeIn();
  scene.Step();
  EXPECT_FALSE(waiter.IsCompleted()) << "it waits for the fade-in to come";
  engine::Task<void> in = boot::Fade::FadeIn({"Wipe/Test", "", 0.0f});
  Run(in);
  // The waiter is a task of its own and gets two frames to notice that the fade-in has ended.
  scene.Step(2);
  EXPECT_TRUE(waiter.IsCompleted());
  EXPECT_EQ(fadeIns, 1);
  scene.Step();
  EXPECT_EQ(scene.fade->CurrentWipe(), nullptr);
  engine::Task<void> idle = boot::Fade::WaitForFadeIn();
  EXPECT_TRUE(idle.IsCompleted()) << "no wipe on screen: nothing to wait for";
}

TEST_F(FadeTest, AWipeThatCannotBeLoadedLeavesNothingRunning) {
  // No template has this key. The failure arrives as a faulted task, and the running state must
  // still be cleared.
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Missing", "", 1.0f});
  Run(out);
  EXPECT_TRUE(out.IsFaulted());
  EXPECT_FALSE(scene.fade->IsRunning());
}

TEST_F(FadeTest, TheMaskThresholdReachesACopyOfTheImagesMaterialWhenItChanges) {
  auto* go = engine::GameObject::Create<engine::RectTransform>("Cover");
  auto* image = go->AddComponent<engine::Image>();
  auto own = std::make_shared<engine::Material>();
  // Gives the material a property to recognise, so the check below can tell that the copy kept its
  // contents.
  own->SetColor("_Color", engine::Color(1, 0, 0, 1));
  image->SetMaterial(own);
  auto* mask = go->AddComponent<boot::FadeMask>();
  // Asking for the cached material also puts the copy on the image, as the next checks show.
  engine::Material* cached = mask->CachedMaterial();
  ASSERT_NE(cached, nullptr);
  EXPECT_NE(cached, own.get()) << "a copy, so no other image shares the threshold";
  EXPECT_EQ(image->material().get(), cached);
  EXPECT_TRUE(cached->GetColor("_Color").has_value());
  scene.Step();
  EXPECT_EQ(cached->GetFloat("_AlphaRange"), 0.0f) << "the first frame always applies";
  // Writes behind the mask's back. The mask's own range is still 0, the value it last applied, so
  // it leaves 0.9 alone; only the change to 0.4 below makes it write again.
  cached->SetFloat("_AlphaRange", 0.9f);
  scene.Step();
  EXPECT_EQ(cached->GetFloat("_AlphaRange"), 0.9f) << "an unchanged threshold is not written again";
  mask->m_alphaRange = 0.4f;
  scene.Step();
  EXPECT_EQ(cached->GetFloat("_AlphaRange"), 0.4f);
}

TEST_F(FadeTest, ARawImagesColourAlphaIsItsMaskRange) {
  auto* go = engine::GameObject::Create<engine::RectTransform>("Raw");
  auto* raw = go->AddComponent<boot::FadeRawImage>();
  // The alpha is split from the colour: 0.3 goes to the material's _Range while the component's
  // own colour keeps alpha 1. FadeColor puts the two together again.
  raw->SetFadeColor(engine::Color(0.2f, 0.4f, 0.6f, 0.3f));
  EXPECT_FLOAT_EQ(raw->Range(), 0.3f);
  EXPECT_FLOAT_EQ(raw->color().a, 1.0f) << "the picture itself is drawn opaque";
  EXPECT_FLOAT_EQ(raw->FadeColor().a, 0.3f);
  EXPECT_EQ(raw->FadeMaterial().GetFloat("_Range"), 0.3f);
  EXPECT_FLOAT_EQ(raw->FadeMaterial().GetColor("_Color")->b, 0.6f);
  raw->SetRange(0);
  EXPECT_FALSE(raw->enabled()) << "a closed mask draws nothing";
  // Any later range above zero must switch the component back on, or the image would stay hidden
  // after its first full close.
  raw->SetRange(0.5f);
  EXPECT_TRUE(raw->enabled());
  auto mask = engine::Sprite::Create("Mask/a.png");
  raw->SetMaskTexture(mask);
  EXPECT_EQ(raw->FadeMaterial().GetTexture("_MaskTex"), mask);
}

// A wipe whose cover carries a mask, and a mask picture in a content folder of its own.
class MaskedFadeTest : public FadeTest {
 protected:
  void SetUp() override {
    FadeTest::SetUp();
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("mt-fade-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Mask");
    // The picture's content does not matter; its 8 pixel width is what the test recognises.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    IMG_SavePNG(s, (dir / "Mask" / "star.png").string().c_str());
    SDL_FreeSurface(s);
    // Mask names such as "Mask/star.png" are resolved against this folder.
    engine::Assets::Get().SetContentFolder(dir);
    auto controller = engine::AnimatorController::FromJsonText(kWipe);
    scene.engine.RegisterTemplate("Wipe/Masked", [controller](engine::Transform* parent) {
      auto* go = engine::GameObject::Create("Wipe", parent);
      go->AddComponent<engine::Animator>()->SetController(controller);
      auto* cover = engine::GameObject::Create<engine::RectTransform>("Cover", go->transform());
      cover->AddComponent<engine::Image>();
      // The mask sits beside the image whose material it copies, on a child of the wipe's root, so
      // it has to be searched for among the children.
      cover->AddComponent<boot::FadeMask>();
      return go;
    });
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(MaskedFadeTest, AMaskNameLoadsItsPictureIntoTheWipesMask) {
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Masked", "Mask/star.png", 0.0f});
  Run(out);
  ASSERT_FALSE(out.IsFaulted());
  auto* mask = scene.fade->CurrentWipe()->GetComponentInChildren<boot::FadeMask>();
  ASSERT_NE(mask, nullptr);
  auto picture = mask->CachedMaterial()->GetTexture("_MaskTex");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size.x, 8);
  // The wipe on screen holds the single reference to the picture.
  EXPECT_EQ(engine::Assets::Get().RefCount("Mask/star.png"), 1);
  engine::Task<void> in = boot::Fade::FadeIn({"Wipe/Masked", "", 0.0f});
  Run(in);
  // The wipe goes in this frame, and its reference with it; the count is read only afterwards.
  scene.Step();
  EXPECT_EQ(engine::Assets::Get().RefCount("Mask/star.png"), 0) << "released with the wipe";
}

TEST_F(MaskedFadeTest, AMaskThatCannotBeLoadedFailsTheFade) {
  // The wipe's template exists here and only the picture is missing, yet the whole fade faults
  // instead of running unmasked.
  engine::Task<void> out = boot::Fade::FadeOut({"Wipe/Masked", "Mask/missing.png", 0.0f});
  Run(out);
  EXPECT_TRUE(out.IsFaulted());
  EXPECT_FALSE(scene.fade->IsRunning());
}

}  // namespace
}  // namespace boottest
