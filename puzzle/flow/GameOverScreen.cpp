/*
 * Leads a level that ran out of moves or was given up to a continue, a retry or the way home.
 * Activate locks the input and either fails the level directly or waits for the continue dialog,
 * whose events lead to Exit or LevelFail. The failure task books the loss before it offers a
 * retry. Exit releases the input lock, on a continue and on a retry request.
 */
#include "puzzle/flow/GameOverScreen.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/flow/ContinueOfferSource.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/RetryDialog.h"

namespace puzzle::flow::gameover {

std::vector<ContinueMaster> DefaultContinueOffers() {
  return {{100, 5, {}},
          {200, 5, {{PieceType::MiddleBomb, 1}}},
          {300, 15, {{PieceType::MiddleBomb, 1}, {PieceType::MiniCrossAndMissileBomb, 1}}}};
}

GameOverScreen::GameOverScreen(LevelFlow& flow, BoosterItemManager& boosters)
    : ContinueMasterTable(DefaultContinueOffers()), m_flow(flow), m_boosters(boosters) {}

GameOverScreen::~GameOverScreen() {
  *m_alive = false;
  // The subscribed functions capture this screen, so they must not stay connected to a dialog that
  // outlives it.
  m_dialogSubscriptions.Dispose();
}

engine::Task<void> GameOverScreen::Activate(GameoverType type) {
  FlowContext::LockControl();
  // A stalemate is treated like giving up: no continue is offered.
  if (type == GameoverType::Giveup || m_flow.result.IsFailedByStalemate) {
    LevelFail();
    co_return;
  }
  RefreshContinueOffers();
  // This copy of the shared flag outlives the screen. The destructor sets it to false, so the
  // check after the wait tells whether members may still be touched.
  auto alive = m_alive;
  auto dialog = std::make_shared<ContinueDialog>(m_flow, m_boosters, *this);
  m_dialogSubscriptions.Clear();
  m_dialogSubscriptions.Add(dialog->OnContinueObservable().Subscribe([this](const engine::Unit&) {
    Exit();
    m_onContinue.OnNext({});
  }));
  m_dialogSubscriptions.Add(dialog->OnGiveupObservable().Subscribe([this](const engine::Unit&) { LevelFail(); }));
  m_dialogOpen = true;
  co_await dialog->Open();
  if (!*alive) co_return;
  m_dialogOpen = false;
  m_dialogSubscriptions.Clear();
}

void GameOverScreen::RefreshContinueOffers() {
  auto* source = engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<IContinueOfferSource>() : nullptr;
  if (!source) return;
  auto offers = source->ContinueOffers();
  // An empty list leaves the table as it stands, including offers taken over at an earlier
  // activation.
  if (!offers.empty()) ContinueMasterTable = std::move(offers);
}

void GameOverScreen::Exit() { FlowContext::UnlockControl(); }

void GameOverScreen::LevelFail() { LevelFailTask().Forget(); }

engine::Task<void> GameOverScreen::LevelFailTask() {
  auto& app = m_flow.ctx.app;
  ContinueCountByCoin = 0;
  // A level given up before any move was used does not raise the fail counter, though the heart
  // and the report below are still handled.
  if (m_flow.moves.ClearConsumptionMove > 0) ++app.PuzzleFailTotal;
  // The consumed mark is cleared only when a heart was really taken, and in both places that hold
  // it, so the flow's copy and the app's agree.
  if (PlayerStock::ConsumeHeart()) {
    app.PuzzleMoveCountConsumed = false;
    if (auto* a = PlayerStock::App()) a->SetPuzzleMoveCountConsumed(false);
  }
  int remainNorma = 0;
  for (const auto& icon : m_flow.waves.TargetIcons) remainNorma += icon.Number();
  m_flow.ctx.analytics.push_back({"level_fail",
                                  app.PuzzleLevel,
                                  {{"ConsumeMove", std::to_string(m_flow.moves.ClearConsumptionMove)},
                                   {"RemainNormaTotal", std::to_string(remainNorma)}}});
  // Sent before the heart check, so listeners hear of the failure whichever way the level is left.
  m_onLevelFail.OnNext({});
  // Asked after the heart was spent, so losing the last one leads home without a retry dialog.
  if (!PlayerStock::HasHeart()) {
    m_flow.TryReturnToHomeScene();
    co_return;
  }
  auto alive = m_alive;
  auto retry = std::make_shared<RetryDialog>(m_flow, m_boosters);
  engine::Subscription request = retry->OnRetryRequestObservable().Subscribe([this](const engine::Unit&) {
    // The screen's input lock is held until the retry call has returned.
    m_flow.Retry();
    Exit();
  });
  co_await retry->Open();
  if (!*alive) co_return;
  request.Dispose();
}

}  // namespace puzzle::flow::gameover
