/*
 * Ties the player's parts of a level (boosters, game over, settings, help items, start balloon) to
 * the level flow. Wire subscribes to the flow's streams and fills its callback slots, and from
 * then on the flow drives the parts through them. Those callbacks capture this object, so the
 * destructor empties the slots again.
 */
#include "puzzle/flow/LevelPlayerSide.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "puzzle/flow/ClearSequence.h"
#include "puzzle/flow/LevelFlow.h"

namespace puzzle::flow {

// The parts are built in the header's member order, so boosters exists before gameOver takes it,
// and gameOver before giveupConfirmation.
LevelPlayerSide::LevelPlayerSide(LevelFlow& f)
    : flow(f), boosters(f), gameOver(f, boosters), giveupConfirmation(f, gameOver), settings(f, giveupConfirmation),
      suggester(f), helpItems(f), backKey(f, settings, gameOver), gainResource(f) {}

LevelPlayerSide::~LevelPlayerSide() {
  // Subscriptions end first, so nothing the balloon emits while it is destroyed can still close
  // the start screen.
  m_disposer.Dispose();
  if (auto* b = balloon.Get(); b && engine::Engine::HasCurrent()) engine::Destroy(b->gameObject());
  // A side that was never wired leaves the flow's slots alone, as they may belong to another one.
  if (m_wired) {
    flow.onActivateGameoverScreen = nullptr;
    flow.onSendTalkTrigger = nullptr;
    flow.isHelpItemWindowActive = nullptr;
    flow.deactivateHelpItemWindow = nullptr;
    flow.onGainResource = nullptr;
  }
}

void LevelPlayerSide::Wire() {
  if (m_wired) return;
  m_wired = true;
  suggester.Subscribe();
  helpItems.Subscribe();
  backKey.Start();
  suggester.isWindowButtonInteractable = [this] { return helpItems.IsWindowButtonInteractable; };
  // The boosters go on the board when the start screen closes.
  m_disposer.Add(flow.startScreen.OnExitObservable().Subscribe([this](const engine::Unit&) { boosters.ApplyBoosts(); }));
  m_disposer.Add(boosters.OnConsumeBoosterItemObservable().Subscribe([this](const engine::Unit&) { flow.OnBoosterConsumed(); }));
  m_disposer.Add(gameOver.OnContinueObservable().Subscribe([this](const engine::Unit&) {
    if (suggester.IsSuggest()) suggester.ActivateEffect();
  }));
  m_disposer.Add(flow.result.OnClearObservable().Subscribe([this](const engine::Unit&) { settings.OnLevelClear(); }));
  flow.onActivateGameoverScreen = [this] { ActivateGameoverScreen(); };
  flow.isHelpItemWindowActive = [this] { return helpItems.IsWindowActive; };
  flow.deactivateHelpItemWindow = [this] { helpItems.DeactivateWindow(); };
  flow.onSendTalkTrigger = [this] { ClearSequence::SendTalkTrigger(flow, ClearSequence::LocalSecondsNow()); };
  // The start balloon's end closes the start screen (a second close changes nothing).
  balloon = engine::GameObject::Create(StartBalloon::ObjectName)->AddComponent<StartBalloon>();
  m_disposer.Add(balloon->OnDeactivateObservable().Subscribe([this](const engine::Unit&) { flow.startScreen.Exit(); }));
  // After bonus time the stars and coins, then the talk.
  flow.onGainResource = [this](std::function<void()> done) {
    // Stored before the phase starts, so an exit raised during Activate already finds it.
    m_afterGainResource = std::move(done);
    gainResource.Activate();
  };
  m_disposer.Add(gainResource.OnExitPhaseObservable().Subscribe([this](const engine::Unit&) {
    // Taken out and cleared before the call: a second exit event then runs nothing, and a callback
    // stored while done runs is not wiped.
    auto done = std::move(m_afterGainResource);
    m_afterGainResource = nullptr;
    if (done) done();
  }));
}

void LevelPlayerSide::ActivateGameoverScreen() {
  // One continue dialog at a time, however often the script asks.
  if (gameOver.IsDialogOpen()) return;
  // Does not wait for the dialog; a continue comes back through OnContinueObservable.
  gameOver.Activate(gameover::GameoverType::MoveCount0).Forget();
}

}  // namespace puzzle::flow
