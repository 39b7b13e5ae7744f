/*
 * Lets the back key ask to give up the level. Start registers with the arbiter and ties its ignore
 * list to the flow's events, Loop polls for a press, and TryGiveup hands it to the settings
 * window. IsTaskKill ends the loop for good, while being ignored is a pause that later events can
 * lift.
 */
#include "puzzle/flow/BackKeyListener.h"

#include "engine/Engine.h"
#include "puzzle/flow/GameOverScreen.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/SettingsWindow.h"

namespace puzzle::flow {

BackKeyListener::BackKeyListener(LevelFlow& flow, SettingsWindow& settings, gameover::GameOverScreen& gameOver)
    : m_flow(flow), m_settings(settings), m_gameOver(gameOver) {}

BackKeyListener::~BackKeyListener() {
  m_loopCancel->Cancel();
  m_disposer.Dispose();
  if (m_registered)
    if (auto* a = Arbiter()) {
      a->RemoveOwner(this);
      a->RemoveIgnore(this);
    }
}

// Looked up on each use, since the engine may be gone by the time the destructor runs; callers
// must handle null.
IBackKeyArbiter* BackKeyListener::Arbiter() const {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<IBackKeyArbiter>() : nullptr;
}

void BackKeyListener::Start() {
  auto* a = Arbiter();
  if (!a || m_registered) return;
  m_registered = true;
  a->AddOwner(this);
  // Starts out ignored, until the flow enables player control.
  a->AddIgnore(this);
  auto ignore = [this] {
    if (auto* arb = Arbiter()) arb->AddIgnore(this);
  };
  auto listen = [this] {
    if (auto* arb = Arbiter()) arb->RemoveIgnore(this);
  };
  m_disposer.Add(m_flow.OnEnablePlayerControlObservable().Subscribe([listen](const engine::Unit&) { listen(); }));
  m_disposer.Add(m_flow.result.OnClearObservable().Subscribe([this, ignore](const engine::Unit&) {
    // After a clear, a later listen() may lift the ignore, but TryGiveup then returns without
    // opening anything.
    IsTaskKill = true;
    ignore();
  }));
  m_disposer.Add(m_flow.result.OnFaliObservable().Subscribe([ignore](const engine::Unit&) { ignore(); }));
  m_disposer.Add(m_gameOver.OnLevelFailObservable().Subscribe([ignore](const engine::Unit&) { ignore(); }));
  m_disposer.Add(m_gameOver.OnContinueObservable().Subscribe([listen](const engine::Unit&) { listen(); }));
  Loop().Forget();
}

engine::Task<void> BackKeyListener::Loop() {
  auto cancel = m_loopCancel;
  const engine::CancellationToken token = cancel->Token();
  try {
    while (!IsTaskKill) {
      auto pressed = [this] {
        auto* a = Arbiter();
        return a && a->IsDown(this);
      };
      co_await engine::WaitUntil(pressed, token);
      co_await TryGiveup();
      // The pause follows the finished request, so a key still held down is not polled again at
      // once.
      co_await engine::Delay(0.5, token);
    }
  } catch (const engine::OperationCanceledException&) {
  }
}

engine::Task<void> BackKeyListener::TryGiveup() {
  if (IsTaskKill) co_return;
  ++Decisions;
  // With no move consumed, this is the last press handled: the listener leaves the arbiter before
  // it awaits the window.
  if (m_flow.moves.ClearConsumptionMove <= 0) {
    IsTaskKill = true;
    if (auto* a = Arbiter()) {
      a->RemoveOwner(this);
      a->RemoveIgnore(this);
    }
  }
  co_await m_settings.TryGiveup();
}

}  // namespace puzzle::flow
