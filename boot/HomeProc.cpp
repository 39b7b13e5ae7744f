/*
 * Settles the home stage after start-up and reports stages as ready. Both components wait in a
 * detached task for the initializer before they call SendInitialized, and HomeProc settles the
 * puzzle progress in between.
 */
#include "boot/HomeProc.h"

#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "foundation/appstate/AppData.h"
#include "engine/ui/Selectable.h"

namespace boot {
namespace {

// Takes the token by value and touches no component, so it does not depend on the StageReady that
// started it.
engine::Task<void> ReportReady(engine::CancellationToken alive) {
  engine::Task<void> init = Initializer::WaitForInitialized(alive);
  co_await init;
  SceneTransitionManager::SendInitialized();
}

}  // namespace

void SettlePuzzleProgress(foundation::AppData& app) {
  // Level 0 with a success at difficulty 2 becomes 1, then 2, and earns 2; level 5 without a
  // success stays 5.
  int level = app.PuzzleLevel() == 0 ? 1 : app.PuzzleLevel();
  if (app.PuzzleSuccess()) {
    // Cleared so that the next visit does not pay out again.
    app.SetPuzzleSuccess(false);
    app.SetResourceCount(app.resourceCount() + (app.PuzzleSuccessDifficulty() >= 2 ? 2 : 1));
    ++level;
  }
  app.SetPuzzleLevel(level);
}

void HomeProc::Start() {
  if (auto* button = m_puzzleButton.Get())
    m_click = button->onClick().Subscribe([](const engine::Unit&) {
      if (auto* container = SceneTransitionContainer::Instance()) container->SendTrigger("ToPuzzle");
    });
  StartTask().Forget();
}

engine::Task<void> HomeProc::StartTask() {
  engine::Task<void> init = Initializer::WaitForInitialized(GetCancellationTokenOnDestroy());
  co_await init;
  if (auto* app = foundation::AppData::Instance()) SettlePuzzleProgress(*app);
  SceneTransitionManager::SendInitialized();
}

void StageReady::Start() { ReportReady(GetCancellationTokenOnDestroy()).Forget(); }

}  // namespace boot
