#include "boot/HomeProc.h"

#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/ui/Selectable.h"

namespace boot {
namespace {

engine::Task<void> ReportReady(engine::CancellationToken alive) {
  engine::Task<void> init = Initializer::WaitForInitialized(alive);
  co_await init;
  SceneTransitionManager::SendInitialized();
}

}  // namespace

void HomeProc::Start() {
  if (auto* button = m_puzzleButton.Get())
    m_click = button->onClick().Subscribe([this](const engine::Unit&) {
      if (onPuzzle) {
        onPuzzle();
        return;
      }
      if (auto* container = SceneTransitionContainer::Instance()) container->SendTrigger("ToPuzzle");
    });
  StartTask().Forget();
}

engine::Task<void> HomeProc::StartTask() {
  engine::Task<void> ready = ReportReady(GetCancellationTokenOnDestroy());
  co_await ready;
}

void StageReady::Start() { ReportReady(GetCancellationTokenOnDestroy()).Forget(); }

}  // namespace boot
