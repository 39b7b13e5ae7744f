/*
 * Shows the continue offer and carries out the answer. Open asks in a loop through ButtonTask;
 * each branch either keeps the dialog open or stores the follow-up in OnClosed, which runs once
 * the loop has ended. Payment is taken inside the loop, but moves, bombs and boosters are granted
 * only in that follow-up. Both kinds of continue end in ContinueCommon, which puts the level back
 * in play and then notifies subscribers.
 */
#include "puzzle/flow/ContinueDialog.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/core/DateTime.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/flow/BoosterItemManager.h"
#include "puzzle/flow/GameOverScreen.h"
#include "puzzle/flow/JSTriggerManager.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow::gameover {

namespace {
// Gives null both when no engine is running and when the service is not registered, so callers
// need one check.
template <class T>
T* FindLevelService() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<T>() : nullptr;
}

engine::Task<LevelDialogAnswer> AskPresenter(LevelDialogRequest request) {
  auto* presenter = FindLevelService<ILevelDialogPresenter>();
  if (!presenter) {
    engine::Log::Warn("level dialog: no presenter; the dialog closes");
    co_return LevelDialogAnswer{};
  }
  co_return co_await presenter->Ask(std::move(request), {});
}

engine::Task<int> OpenMessage(std::string messageId) {
  LevelDialogRequest request;
  request.kind = LevelDialogKind::Message;
  request.messageId = messageId;  // the presenter shows the message's own text and buttons
  auto answer = co_await AskPresenter(std::move(request));
  co_return answer.choice;
}
}  // namespace

// With 3 entries, counts 0, 1 and 2 pick their own entry and 5 picks the last; a negative count
// also picks the last. The result points into the table, so it must not be kept across a change to
// it.
const ContinueMaster* GetContinueItemData(const std::vector<ContinueMaster>& table, int continueCountByCoin) {
  if (table.empty()) return nullptr;
  if (continueCountByCoin >= 0 && continueCountByCoin < static_cast<int>(table.size()))
    return &table[static_cast<std::size_t>(continueCountByCoin)];
  return &table.back();
}

ContinueDialog::ContinueDialog(LevelFlow& flow, BoosterItemManager& boosters, GameOverScreen& screen)
    : m_flow(flow), m_boosters(boosters), m_screen(screen) {}

const ContinueMaster* ContinueDialog::GetContinueItemData() const {
  return gameover::GetContinueItemData(m_screen.ContinueMasterTable, m_screen.ContinueCountByCoin);
}

// The order of the buttons is a contract with ButtonTask, which turns the choice into an action
// number. An unavailable button stays in the list with its flag off, so the positions of the
// others do not shift. Only targets without a check mark are listed.
LevelDialogRequest ContinueDialog::Describe() const {
  LevelDialogRequest r;
  r.kind = LevelDialogKind::Continue;
  r.lines.push_back("レベル" + std::to_string(m_flow.ctx.app.PuzzleLevel));
  r.lines.push_back("あと少し！残りの目標");
  for (const auto& icon : m_flow.waves.TargetIcons)
    if (!icon.IsCheckMarkShown()) r.icons.push_back({icon.IconImageAssetReference, PieceType::None, icon.Number()});
  const ContinueMaster* offer = GetContinueItemData();
  std::string offerText = "つづける";
  if (offer) {
    offerText = "コイン" + std::to_string(offer->m_coin) + "枚で+" + std::to_string(offer->m_moveCount) + "手";
    for (const auto& b : offer->m_bonusPieces) r.offerIcons.push_back({"", b.m_pieceType, b.m_number});
  }
  r.buttons.push_back({offerText, offer != nullptr});
  r.buttons.push_back({"動画を見てつづける", IsAdButtonShown});
  r.buttons.push_back({"あきらめる", true});
  return r;
}

engine::Task<void> ContinueDialog::Open() {
  auto* app = PlayerStock::App();
  IsAdButtonShown = app && !app->videoAdPuzzleItems().empty();
  if (IsAdButtonShown)
    m_flow.ctx.analytics.push_back(
        {"ad_offer", m_flow.ctx.app.PuzzleLevel, {{"ad_id", "puzzleGameOver"}, {"reward", app->videoAdPuzzleItems()}}});
  if (!GetContinueItemData()) engine::Log::Error("continue dialog: the offer table is empty; no coin continue is offered");
  if (auto* s = board::Suggester::Instance()) s->ExitSuggest();
  FlowContext::PlaySe(SoundName::GameOverWindowPop);
  // Drops the follow-up of an earlier opening, so only a choice made in this one can run.
  OnClosed = nullptr;
  bool done = false;
  while (!done) {
    const int index = co_await ButtonTask();
    switch (index) {
      case 0:
      case 3:
        OnClosed = [this] { Giveup(); };
        done = true;
        break;
      case 1:
        // False keeps the dialog open, and the next round describes it anew with the current offer
        // and advert state.
        done = co_await ContinueButtonTask();
        break;
      case 2:
        done = co_await PlayADTask();
        break;
      default:
        break;
    }
  }
  if (OnClosed) OnClosed();
}

engine::Task<int> ContinueDialog::ButtonTask() {
  auto answer = co_await AskPresenter(Describe());
  // Shifts the button position to an action number: the first button, choice 0, becomes 1
  // (continue), and the third becomes 3 (give up). A choice of -1 becomes 0, close. The -1
  // returned below matches no case in Open, so the dialog is simply asked again.
  const int index = answer.choice + 1;
  // A hidden button cannot answer.
  if (index == 1 && !GetContinueItemData()) co_return -1;
  if (index == 2 && !IsAdButtonShown) co_return -1;
  co_return index;
}

// Takes the price and returns true when the dialog may close. Both the balance check and the
// consumption must succeed; if either fails, the coin message appears and the answer 0 leads to
// the shop. Nothing is granted here: ContinueByCoin does that after closing.
engine::Task<bool> ContinueDialog::ContinueButtonTask() {
  const ContinueMaster* offer = GetContinueItemData();
  if (!offer) co_return false;
  const int price = offer->m_coin;
  if (PlayerStock::Get("Coin") >= price && PlayerStock::Consume("Coin", price, "Puzzle.GameOver")) {
    m_flow.ctx.analytics.push_back({"level_continue",
                                    m_flow.ctx.app.PuzzleLevel,
                                    {{"coin_consumption", std::to_string(price)},
                                     {"level", std::to_string(m_flow.ctx.app.PuzzleLevel)}}});
    OnClosed = [this] { ContinueByCoin(); };
    co_return true;
  }
  const int chosen = co_await OpenMessage("coin_short");
  if (chosen == 0) {
    if (auto* shop = FindLevelService<ICoinShop>()) co_await shop->TryOpenTask();
    else engine::Log::Warn("continue dialog: no coin shop");
  }
  co_return false;
}

engine::Task<bool> ContinueDialog::PlayADTask() {
  const int chosen = co_await OpenMessage("watch_ad_puzzle");
  // Here the advert starts only on choice 1 or higher, unlike the coin message, where 0 is the
  // choice that goes on.
  if (chosen < 1) co_return false;
  auto* app = PlayerStock::App();
  std::string reward;
  if (app) {
    app->SetVideoAdPuzzlePlayDate(foundation::UtcClock::Now());
    // Read before the next line overwrites the stored reward. It then waits in the boost box,
    // where ApplyBoosts in ContinueCommon picks it up.
    reward = app->videoAdPuzzleItems();
    app->SetVideoAdPuzzleItems("");
  }
  if (!reward.empty()) m_boosters.Box().push_back({reward, false, 0});
  int result = 0;
  if (auto* ad = FindLevelService<IRewardedAdPlayer>()) result = co_await ad->ShowTask("puzzleGameOver");
  else engine::Log::Warn("continue dialog: no advert player");
  IsAdButtonShown = false;
  // Only result 2 continues the level; any other value, including the 0 left when there is no
  // advert player, shows the interruption message and returns to the dialog without the advert
  // button.
  if (result == 2) {
    OnClosed = [this] { ContinueCommon(); };
    co_return true;
  }
  co_await OpenMessage("watch_ad_interruption");
  m_boosters.Box().clear();
  co_return false;
}

// Grants what ContinueButtonTask charged for. The coin continue count has not moved since the
// payment, so the same entry is found again.
void ContinueDialog::ContinueByCoin() {
  const ContinueMaster* found = GetContinueItemData();
  if (!found) return;
  const ContinueMaster offer = *found;
  m_flow.moves.SetRemainMove(m_flow.moves.RemainMove() + offer.m_moveCount);
  for (const auto& entry : offer.m_bonusPieces) {
    for (int n = 0; n < entry.m_number; ++n) {
      // The slots are fetched and shuffled afresh for each bomb, so the choice reflects the board
      // after the previous replacement.
      std::vector<board::Slot*> slots;
      if (m_flow.waves.CurrentWave) slots = m_flow.waves.CurrentWave->Slots;
      FlowContext::Shuffle(slots);
      board::Slot* chosen = nullptr;
      for (auto* slot : slots) {
        auto* piece = slot->GetPiece();
        // The cast gives null for an empty slot as well as for other kinds of piece, so
        // TopFrontLayer is called only on an existing piece.
        if (dynamic_cast<board::NormalPiece*>(piece) && !piece->TopFrontLayer()) {
          chosen = slot;
          break;
        }
      }
      // Ends this entry only: if 2 of 3 bombs can be placed, the third is given up and the next
      // entry is still tried.
      if (!chosen || !FlowContext::ReplacePiece(chosen, entry.m_pieceType)) break;
    }
  }
  // Raised only after the offer has been used, so the next coin continue moves on to the following
  // entry.
  ++m_screen.ContinueCountByCoin;
  ContinueCommon();
}

// Shared by coin and advert continues, so CurrentLevelContinue counts both while
// ContinueCountByCoin counts coin continues alone. Subscribers are told last, when the result is
// undecided again and the boosters have been applied.
void ContinueDialog::ContinueCommon() {
  FlowContext::SendScript(TriggerLine("continue"));
  m_flow.result.ResultType = board::ResultType::Undecided;
  ++m_flow.ctx.app.CurrentLevelContinue;
  m_boosters.ApplyBoosts();
  if (auto* s = board::Suggester::Instance()) s->StartSuggestCountdown();
  m_onContinue.OnNext({});
}

void ContinueDialog::Giveup() { m_onGiveup.OnNext({}); }

}  // namespace puzzle::flow::gameover
