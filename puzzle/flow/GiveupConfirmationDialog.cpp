/*
 * Runs the give-up question as one coroutine: it takes the open flag and the control lock, waits
 * for the player's choice, and passes on to the game over screen when that choice is to give up.
 * The level's result streams can end the wait early through a shared token source. Flag and lock
 * are given back together as the last step.
 */
#include "puzzle/flow/GiveupConfirmationDialog.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/GameOverScreen.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow::gameover {

engine::Task<void> GiveupConfirmationDialog::TryOpen() {
  if (m_isExistDialog) co_return;
  m_isExistDialog = true;
  ++Opened;
  FlowContext::LockControl();
  // A clear or failure while the confirmation is up takes it down without giving up.
  auto source = std::make_shared<engine::CancellationTokenSource>();
  engine::CompositeDisposable selfClose;
  selfClose.Add(m_flow.result.OnClearObservable().Subscribe([source](const engine::Unit&) { source->Cancel(); }));
  selfClose.Add(m_flow.result.OnFaliObservable().Subscribe([source](const engine::Unit&) { source->Cancel(); }));
  LevelDialogRequest request;
  request.kind = LevelDialogKind::GiveupConfirmation;
  request.lines = {"このレベルをあきらめますか？"};
  request.buttons = {{"つづける", true}, {"あきらめる", true}};
  int index = -1;
  auto* presenter = engine::Engine::Current().GetService<ILevelDialogPresenter>();
  if (presenter) {
    try {
      auto answer = co_await presenter->Ask(std::move(request), source->Token());
      // A choice of 1, the second button, becomes 2 and gives up; -1 becomes 0, a plain close.
      index = answer.choice + 1;
    } catch (const engine::OperationCanceledException&) {
      index = -1;
    }
  } else {
    engine::Log::Warn("give-up confirmation: no presenter; play goes on");
    index = 0;
  }
  selfClose.Dispose();
  // An answer and a cancellation can both have happened; the cancellation wins, so a level already
  // decided is not given up.
  if (source->IsCancellationRequested()) index = -1;
  if (index == 2) {
    FlowContext::PlaySe(SoundName::SystemButtonTap);
    co_await m_screen.Activate(GameoverType::Giveup);
  } else if (index == 1) {
    FlowContext::PlaySe(SoundName::SystemButtonTap);
  } else if (index == 0) {
    FlowContext::PlaySe(SoundName::SystemWindowClose);
  }
  m_isExistDialog = false;
  FlowContext::UnlockControl();
}

}  // namespace puzzle::flow::gameover
