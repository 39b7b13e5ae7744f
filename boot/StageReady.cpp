/*
 * Books the result of a finished level and reports a plain stage ready once the game is
 * initialised.
 */
#include "boot/StageReady.h"

#include "boot/Initializer.h"
#include "boot/SceneTransitionManager.h"
#include "foundation/appstate/AppData.h"

namespace boot {
namespace {

engine::Task<void> ReportReady(engine::CancellationToken alive) {
  engine::Task<void> init = Initializer::WaitForInitialized(alive);
  co_await init;
  SceneTransitionManager::SendInitialized();
}

}  // namespace

void SettlePuzzleProgress(foundation::AppData& app) {
  int level = app.PuzzleLevel() == 0 ? 1 : app.PuzzleLevel();
  // The flag is cleared so that a second call pays nothing. Level 0 with a success at difficulty 2
  // becomes level 2 and adds 2 resources.
  if (app.PuzzleSuccess()) {
    app.SetPuzzleSuccess(false);
    app.SetResourceCount(app.resourceCount() + (app.PuzzleSuccessDifficulty() >= 2 ? 2 : 1));
    ++level;
  }
  app.SetPuzzleLevel(level);
}

void StageReady::Start() { ReportReady(GetCancellationTokenOnDestroy()).Forget(); }

}  // namespace boot
