/*
 * Counts the level's coins and keeps the coin window's numbers in step. After a successful Setup,
 * each destroyed plain piece raises a counter and moves the gauge; a full gauge takes N pieces off
 * the counter, pays a bonus coin and goes on with the rest. Skip reaches the same kind of result
 * by arithmetic, without the animation.
 */
#include "puzzle/flow/GainCoinManager.h"

#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/flow/SoundName.h"

namespace puzzle::flow {

void GainCoinWindow::Show(engine::Vector3 pos) {
  AnimatorState = InState;
  ++EntryPlays;
  // Only x and y come from the caller; keeping the local z leaves the window at its depth.
  SetPosition({pos.x, pos.y, transform()->localPosition().z});
}

const foundation::ScriptBinding& GainCoinWindow::GetBinding() const {
  // One binding serves all windows, so the function receives its window as an argument and
  // captures none.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b(ObjectName);
    b.Custom<GainCoinWindow>("Show", {{"x", 0.0}, {"y", 0.0}, {"z", 0.0}},
                             [](GainCoinWindow& self, const foundation::ScriptArguments& args) {
                               self.Show({args.Get<float>(0), args.Get<float>(1), args.Get<float>(2)});
                               return foundation::ScriptResult();
                             });
    return AddOperations(b);
  }();
  return binding;
}

bool GainCoinManager::Setup(LevelDifficulty difficulty) {
  // A retried level earns its coins anew.
  CoinCount = BonusCoinCount = DestroyedNormalPieceCount = 0;
  IsAddedGeneratePieceColor = false;
  Window = {};
  // Cleared before the checks, so a failed setup cannot leave the level coin of an earlier play in
  // force.
  m_valid = false;
  if (DestroyNormalPieceCountToGainCoin() <= 0) {
    engine::Log::Error("coins: the pieces per bonus coin must be above 0 (is {}); no coins in this level",
                       DestroyNormalPieceCountToGainCoin());
    return false;
  }
  for (const auto& row : m_ctx.settings.coinByLevelDifficulties) {
    if (row.m_levelDifficulty == difficulty) {
      m_levelCoin = row.m_gainCoin;
      m_valid = true;
      return true;
    }
  }
  engine::Log::Error("coins: no level coin for difficulty {}; no coins in this level", static_cast<int>(difficulty));
  return false;
}

void GainCoinManager::OnDestroyNormalPiece() {
  if (!m_valid) return;
  ++DestroyedNormalPieceCount;
  TryStartFillAnimation(DestroyedNormalPieceCount);
}

void GainCoinManager::GainLevelCoin() {
  if (!m_valid) return;
  CoinCount += m_levelCoin;
  Window.CoinCount = CoinCount;
  m_onGainLevelCoin.OnNext(m_levelCoin);
}

void GainCoinManager::GainBonusCoin() {
  ++BonusCoinCount;
  ++CoinCount;
  ++Window.CoinCount;
  ++Window.PopUps;
  FlowContext::PlaySe(SoundName::GainCoinOnBonusTime);
  m_onGainBonusCoin.OnNext({});
  // Skip raises the count without passing through here, so the count may already be beyond M at
  // the next coin; the comparison allows for that, and the flag limits the colour reset to once
  // per setup.
  if (!IsAddedGeneratePieceColor && BonusCoinCount >= AddPieceTypeCoin()) {
    IsAddedGeneratePieceColor = true;
    if (auto* rates = board::PieceColorRateManager::Instance()) {
      rates->GenerateColorRates.Clear();
      for (auto c : rates->AllColors()) rates->GenerateColorRates.Set(c, 1);
      rates->InitializeColorPattern();
    }
  }
}

void GainCoinManager::Skip(int destroyPieceCount) {
  if (!m_valid) return;
  const int n = DestroyNormalPieceCountToGainCoin();
  // Pieces already counted are included. With N = 10, 7 counted and 25 estimated, the total of 32
  // pays 3 coins and leaves 2 pieces, a gauge of 0.2. These coins play no sound and send no bonus
  // coin event.
  const int total = DestroyedNormalPieceCount + destroyPieceCount;
  DestroyedNormalPieceCount = total % n;
  const int coins = total / n;
  CoinCount += coins;
  BonusCoinCount += coins;
  FixWindow();
}

void GainCoinManager::FixWindow() {
  Window.CoinCount = CoinCount;
  const int n = DestroyNormalPieceCountToGainCoin();
  Window.GaugeFillAmount = n > 0 ? static_cast<float>(DestroyedNormalPieceCount) / static_cast<float>(n) : 0.0f;
}

void GainCoinManager::TryStartFillAnimation(int pieceCount) {
  // Pieces that arrive while the gauge runs to full are only counted; OnFilled calls this again
  // and picks them up.
  if (Window.IsGaugeFilling) return;
  const int n = DestroyNormalPieceCountToGainCoin();
  const float f = Window.GaugeFillAmount;
  const float duration = m_ctx.settings.coinGaugeFillDuration;
  if (pieceCount < n) {
    const float to = static_cast<float>(pieceCount) / static_cast<float>(n);
    // The time shrinks with the distance, so the gauge moves at a steady pace: from 0.2 to 0.5
    // with a full duration of 0.5 s takes 0.15 s.
    engine::tween::Value(f, to, duration * (to - f), [this](float v) { Window.GaugeFillAmount = v; });
    return;
  }
  Window.IsGaugeFilling = true;
  engine::tween::Value(f, 1.0f, duration * (1 - f), [this](float v) { Window.GaugeFillAmount = v; })
      .OnComplete([this] { OnFilled(); });
}

void GainCoinManager::OnFilled() {
  // Has to be reset before the call at the end, which would otherwise return at once. With N = 10
  // and 23 pieces counted, the first fill leaves 13 and starts a second, which leaves 3 and a
  // gauge going to 0.3.
  Window.IsGaugeFilling = false;
  Window.GaugeFillAmount = 0;
  DestroyedNormalPieceCount -= DestroyNormalPieceCountToGainCoin();
  GainBonusCoin();
  TryStartFillAnimation(DestroyedNormalPieceCount);
}

}  // namespace puzzle::flow
