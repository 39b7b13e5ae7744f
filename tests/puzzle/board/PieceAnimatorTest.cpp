// The pieces' animator: the controller's states, the destroy clip's end removing the piece, and the content
// file that may replace the built-in controller.
#include <filesystem>
#include <fstream>

#include "BoardFixture.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/ClipAnimator.h"
#include "puzzle/board/PieceAnimator.h"

namespace puzzle::board {
namespace {

using PieceAnimatorTest = BoardFixture;

TEST_F(PieceAnimatorTest, TheControllerHasEveryStateAPieceIsToldToPlay) {
  auto controller = PieceAnimator::PieceController();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(controller->layers.size(), 1u);
  for (const auto* name : {&AnimationState::PieceIdle, &AnimationState::PieceDestroy, &AnimationState::PieceFall,
                           &AnimationState::PieceLanding, &AnimationState::PieceSuggestReach, &AnimationState::PieceBounce,
                           &AnimationState::PieceLiftoff, &AnimationState::PieceMoveToTargetIcon})
    EXPECT_GE(controller->layers[0].FindState(*name), 0) << *name;
  // The destroy clip ends with the event that takes the piece off the board.
  const auto* destroy = controller->FindClip(AnimationState::PieceDestroy);
  ASSERT_NE(destroy, nullptr);
  ASSERT_FALSE(destroy->events.empty());
  EXPECT_EQ(destroy->events.back().functionName, "OnExitDestroyAnimation");
  EXPECT_FLOAT_EQ(destroy->events.back().time, destroy->length);
}

TEST_F(PieceAnimatorTest, ADestroyedPieceLeavesItsSlotWhenTheDestroyClipEnds) {
  ASSERT_TRUE(Build("R G R\n"));
  NormalPiece* piece = PieceAt(1, 0);
  ASSERT_NE(piece, nullptr);
  const float length = PieceAnimator::PieceController()->FindClip(AnimationState::PieceDestroy)->length;
  int ended = 0;
  auto sub = piece->OnDestroyEndObserver().Subscribe([&](const engine::Unit&) { ++ended; });
  piece->StartDestroy();
  EXPECT_TRUE(piece->Animator()->GetNextAnimatorStateInfo(0).IsName(AnimationState::PieceDestroy));
  const double start = engine.time.time;
  engine.StepUntil([&] { return ended > 0; }, 100, 0.01);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(engine.time.time - start, length, 0.01 + 1e-4);
  EXPECT_EQ(Board().GetSlot({1, 0})->GetPiece(), nullptr);
  EXPECT_FALSE(piece->gameObject()->activeSelf());  // back in its pool
  engine.StepFrames(30, 0.01);
  EXPECT_EQ(ended, 1);
}

TEST_F(PieceAnimatorTest, SuggestLandingAndIdleStatesFollowThePiece) {
  ASSERT_TRUE(Build("R G R\n"));
  NormalPiece* piece = PieceAt(0, 0);
  auto* animator = piece->Animator();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
  piece->StartSuggestAnimation();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceSuggestReach));
  piece->ExitSuggestAnimation();
  EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
  engine.StepFrames(12, 0.01);  // the 0.1 s cross-fade
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
  EXPECT_FALSE(animator->IsInTransition(0));
  // A landing plays its clip once and goes back to idle.
  piece->CommonStartLanding();
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));
  engine.StepFrames(30, 0.01);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
}

// A landing only counts time back to idle: a resting piece's animator is not visited for it, and still reads
// as landing for the clip's length.
TEST_F(PieceAnimatorTest, ALandingIsNotVisitedAndEndsOnTime) {
  ASSERT_TRUE(Build("R G R\n"));
  NormalPiece* piece = PieceAt(0, 0);
  auto* animator = piece->Animator();
  auto& system = engine::AnimatorSystem::Of(engine);
  engine.StepFrames(2, 0.01);
  ASSERT_EQ(system.DeferredCount(), 0u);
  const float length = PieceAnimator::PieceController()->FindClip(AnimationState::PieceLanding)->length;
  piece->CommonStartLanding();
  EXPECT_EQ(system.DeferredCount(), 1u);
  const double start = engine.time.time;
  engine.StepUntil([&] { return !animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding); }, 100, 0.01);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));
  EXPECT_NEAR(engine.time.time - start, length, 0.01 + 1e-4);
}

TEST_F(PieceAnimatorTest, AContentFileReplacesTheControllerAndABrokenOneIsRefused) {
  const auto builtIn = PieceAnimator::PieceController();
  const auto dir = std::filesystem::temp_directory_path() / "piece_animator_test";
  std::filesystem::create_directories(dir);
  const auto broken = (dir / "broken.json").string();
  std::ofstream(broken) << "{\"layers\": [ {\"states\": [ {\"name\": ";
  EXPECT_FALSE(PieceAnimator::LoadPieceControllerFile(broken));
  EXPECT_FALSE(PieceAnimator::LoadPieceControllerFile((dir / "missing.json").string()));
  EXPECT_GE(engine::Log::CountOf(engine::LogLevel::Error), 2);
  EXPECT_EQ(PieceAnimator::PieceController(), builtIn);
  // The shipped file is the built-in data.
  ASSERT_TRUE(PieceAnimator::LoadPieceControllerFile(MT_SOURCE_DIR "/content/board/piece_animator.json"));
  auto loaded = PieceAnimator::PieceController();
  ASSERT_NE(loaded, builtIn);
  EXPECT_EQ(loaded->clips.size(), builtIn->clips.size());
  for (const auto& [name, clip] : builtIn->clips) {
    ASSERT_NE(loaded->FindClip(name), nullptr) << name;
    EXPECT_FLOAT_EQ(loaded->FindClip(name)->length, clip->length) << name;
  }
  std::filesystem::remove_all(dir);
}

// Pieces share what they learn of a controller's states: a piece on another controller learns its own, and
// one lacking a state plays it by name (which warns) instead of by a hash it does not have.
TEST_F(PieceAnimatorTest, EachPiecePlaysTheStatesItsOwnControllerHas) {
  const auto builtIn = PieceAnimator::PieceController();
  const auto dir = std::filesystem::temp_directory_path() / "piece_animator_states_test";
  std::filesystem::create_directories(dir);
  const auto reduced = (dir / "reduced.json").string();
  std::ofstream(reduced) << R"({"name": "Piece", "parameters": [],
    "clips": [{"name": "Idle", "length": 1.0, "loop": true}],
    "layers": [{"name": "Base Layer", "default": "Idle", "states": [{"name": "Idle"}], "transitions": []}]})";
  auto make = [] { return engine::GameObject::Create("piece")->AddComponent<PieceAnimator>(); };
  auto* first = make();
  first->PlayPieceState(PieceAnimator::PieceClip::Landing, 0);
  EXPECT_TRUE(first->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));

  ASSERT_TRUE(PieceAnimator::LoadPieceControllerFile(reduced));
  auto* lacking = make();
  const int warned = engine::Log::CountOf(engine::LogLevel::Warning);
  lacking->PlayPieceState(PieceAnimator::PieceClip::Landing, 0);
  EXPECT_GT(engine::Log::CountOf(engine::LogLevel::Warning), warned);
  EXPECT_TRUE(lacking->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceIdle));

  // Back on the full controller after the lacking one was asked last.
  auto* again = make();
  again->SetController(builtIn);
  again->PlayPieceState(PieceAnimator::PieceClip::Landing, 0);
  EXPECT_TRUE(again->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));
  first->PlayPieceState(PieceAnimator::PieceClip::Idle, 0);
  first->PlayPieceState(PieceAnimator::PieceClip::Landing, 0);
  EXPECT_TRUE(first->GetCurrentAnimatorStateInfo(0).IsName(AnimationState::PieceLanding));
  std::filesystem::remove_all(dir);
}

// A kind timing its clips from a table: a state entered again keeps the clip the table gave it (nothing is
// set anew), a table entry changed since is applied on the next entry, and the end callback follows it.
TEST_F(PieceAnimatorTest, TableClipsAreSetOnlyWhenTheTableChanged) {
  auto* animator = engine::GameObject::Create("piece")->AddComponent<PieceAnimator>();
  AnimationClipTable table = AnimationClipTable::PieceDefaults();
  table.Set(AnimationState::PieceLiftoff, {0.3f, false, true});
  animator->SetClips(&table);
  std::vector<std::string> ended;
  animator->onClipEnd = [&](const std::string& state) { ended.push_back(state); };
  auto playLiftoff = [&] {
    animator->Play(AnimationState::PieceLiftoff, 0, 0);
    return animator->overrideController()->version();
  };
  const unsigned first = playLiftoff();
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.3f);
  animator->Play(AnimationState::PieceIdle, 0, 0);
  EXPECT_EQ(playLiftoff(), first);
  engine.StepFrames(40, 0.01);  // 0.3 s and a little
  EXPECT_EQ(ended, std::vector<std::string>{AnimationState::PieceLiftoff});

  table.Set(AnimationState::PieceLiftoff, {0.5f, false, true});
  EXPECT_NE(playLiftoff(), first);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.5f);
  engine.StepFrames(40, 0.01);
  EXPECT_EQ(ended.size(), 1u);  // not yet: the clip is longer now
  engine.StepFrames(20, 0.01);
  EXPECT_EQ(ended.size(), 2u);
}

}  // namespace
}  // namespace puzzle::board
