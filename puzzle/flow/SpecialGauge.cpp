/*
 * Turns bomb detonations into gauge points and full hundreds into colour-sweep bombs. AddGauge
 * raises Gauge and, at 100, marks the reward ready and locks control; GenerateSpecialBombIfExist
 * later spends the hundreds, and EndReadyReward gives control back. Gauge changes at once while
 * m_visualGauge follows by tween, so decisions use the first and displays the second. Initialize
 * fills the table of increases that the piece-type AddGauge looks up.
 */
#include "puzzle/flow/SpecialGauge.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/Waves.h"
#include "puzzle/gimmicks/ColorSweepBomb.h"

#if MT_HAS_GIMMICKS
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/GimmickServices.h"
#endif

namespace puzzle::flow {

using board::Slot;

namespace {
// Without the gimmicks build both filter helpers do nothing, so callers need no condition of their
// own.
void FilterActivate(float seconds) {
#if MT_HAS_GIMMICKS
  gimmicks::GimmickServices::BlackFilter().Activate(seconds);
#else
  (void)seconds;
#endif
}
void FilterRelease(float seconds) {
#if MT_HAS_GIMMICKS
  gimmicks::GimmickServices::BlackFilter().Release(seconds);
#else
  (void)seconds;
#endif
}
// The bomb combo manager's count of a combo identifier; 0 without an entry or without the bombs.
int BombComboCount(int comboID) {
#if MT_HAS_GIMMICKS
  auto* combos = gimmicks::BombComboManager::Instance();
  return combos ? combos->GetComboNumber(comboID) : 0;
#else
  (void)comboID;
  return 0;
#endif
}
}  // namespace

const foundation::ScriptBinding& SpecialGauge::GetBinding() const {
  using G = SpecialGauge;
  // Built once and shared, as it holds member pointers and no instance. The cast picks the
  // plain-amount AddGauge from the two overloads.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("SpecialGauge")
          .Op("Initialize", &G::Initialize, {"gaugeIncreaseRate"})
          .Op("AddGauge", static_cast<void (G::*)(float)>(&G::AddGauge), {"add"})
          .Op("GenerateSpecialBombIfExist", &G::GenerateSpecialBombIfExist)
          .Op("LockGeneratePosition", &G::LockGeneratePosition, {"position"})
          .Op("UnlockGeneratePosition", &G::UnlockGeneratePosition)
          .Field("IsGaugeIncreasable", &G::IsGaugeIncreasable)
          .Field("Gauge", &G::Gauge)
          .Field("GaugeIncreaseRate", &G::GaugeIncreaseRate)
          .Field("IsReadyReward", &G::IsReadyReward)
          .Field("IsLockGeneratePosition", &G::IsLockGeneratePosition)
          .Property<G, float>("VisualGauge", [](G& g) { return g.VisualGauge(); });
  return binding;
}

void SpecialGauge::Initialize(float rate) {
  Gauge = 0;
  m_visualGauge = 0;
  // A tween left from the last level would keep writing its old values over the zero.
  engine::tween::Kill(this);
  GaugeIncreaseDatasByBomb.clear();
  for (const auto& row : m_ctx.settings.gaugeIncreaseDatas) GaugeIncreaseDatasByBomb[row.m_pieceType] = row.SpcialGaugeIncrease();
  GaugeIncreaseRate = rate;
  IsReadyReward = false;
  IsGaugeIncreasable = true;  // the last clear stopped it
  BombsPlaced = 0;
  // A rate of 0 or less switches the gauge off: it is hidden, and adding and generating return
  // early.
  IsShown = rate > 0;
  AnimatorState.clear();
}

void SpecialGauge::TweenVisual(float to) {
  // Only one tween may write m_visualGauge. The new one starts from the value now shown, so an add
  // during a running tween causes no jump.
  engine::tween::Kill(this);
  engine::tween::Value(m_visualGauge, to, m_ctx.settings.gaugeIncreaseDuration, [this](float v) { m_visualGauge = v; })
      .SetTarget(this);
}

void SpecialGauge::AddGauge(PieceType pieceType, int comboID) {
  if (!IsGaugeIncreasable || GaugeIncreaseRate <= 0) return;
  auto it = GaugeIncreaseDatasByBomb.find(pieceType);
  if (it == GaugeIncreaseDatasByBomb.end()) return;
  // With a rate of 1.5 and a table value of 10 this adds 15; a combo at the threshold or above,
  // with a bonus rate of 2, makes it 30.
  float add = GaugeIncreaseRate * static_cast<float>(it->second);
  const int combo = comboCount ? comboCount(comboID) : BombComboCount(comboID);
  if (combo >= m_ctx.settings.gaugeBonusMiniCombo) add *= m_ctx.settings.gaugeComboBonusRate;
  AddGauge(add);
  FlowContext::PlaySe(SoundName::SpecialGaugeIncrease);
}

// Does not look at IsGaugeIncreasable, unlike the piece-type overload, so a script's add counts
// even while that flag is off.
void SpecialGauge::AddGauge(float add) {
  if (GaugeIncreaseRate <= 0) return;
  Gauge += add;
  if (Gauge >= GaugeMax) {
    TweenVisual(GaugeMax);
    // Further adds above 100 must not lock again, because EndReadyReward unlocks once.
    if (!IsReadyReward) {
      IsReadyReward = true;
      FlowContext::LockControl();
    }
    AnimatorState = "SP_fullcharge";
  } else {
    TweenVisual(Gauge);
    AnimatorState = "SP_charge";
  }
}

void SpecialGauge::EndReadyReward() {
  if (!IsReadyReward) return;
  IsReadyReward = false;
  FlowContext::UnlockControl();
}

void SpecialGauge::GenerateSpecialBombIfExist() {
  if (GaugeIncreaseRate <= 0 || Gauge < GaugeMax) return;
  auto* board = FlowContext::Board();
  // Without a current wave the whole board is searched; without a board either, the list is empty.
  std::vector<Slot*> wave = m_waves.CurrentWave ? m_waves.CurrentWave->Slots
                                                : (board ? board->SlotList : std::vector<Slot*>{});
  std::vector<Slot*> targets;
  if (IsLockGeneratePosition) {
    // A locked position whose slot holds no piece has nothing to turn into a bomb.
    for (Slot* s : wave)
      if (s->Position == GeneratePosition && s->GetPiece()) {
        targets.push_back(s);
        break;
      }
  } else {
    // The colour sweep's own choice of slots to become sweeps (a plain piece beside a piece it can take),
    // among the pieces that may turn into another now.
    const int wanted = static_cast<int>(Gauge) / 100;
    std::vector<Slot*> changeable;
    for (Slot* s : wave)
      if (auto* p = s->GetPiece(); p && p->IsChangeableToOtherPiece()) changeable.push_back(s);
    targets = gimmicks::ColorSweepBomb::SearchReplaceTarget(changeable, wanted);
  }
  // When the sweep bomb cannot be generated, the empty list leads to the early exit below.
  if (!FlowContext::CanGenerate(PieceType::ColorSweepBomb)) targets.clear();
  while (Gauge >= GaugeMax) Gauge -= GaugeMax;
  if (targets.empty()) {
    // The delayed call that normally returns control is not scheduled on this path, so it is
    // returned here.
    EndReadyReward();
    return;
  }
  // Shows the remainder: a gauge of 250 asked for two bombs and now stands at 50.
  TweenVisual(Gauge);
  AnimatorState = "SP_idol";
  FilterActivate(0.1f);
  const float duration = m_ctx.settings.gaugeCometDuration;
  for (Slot* slot : targets) {
    board::Piece* old = slot->GetPiece();
    old->State().TryChangeState(board::PieceStateType::ChangingToOtherPiece);
    FlowContext::PlaySe(SoundName::SpecialGaugeToColorSweepBombEffectGenerate);
    engine::tween::DelayedCall(duration, [this, slot, old] {
      // The slot may have changed during the delay, so it is replaced only if it still holds the
      // same piece, and only a successful replacement is counted.
      if (slot->GetPiece() == old && FlowContext::ReplacePiece(slot, PieceType::ColorSweepBomb)) ++BombsPlaced;
      FlowContext::PlaySe(SoundName::ColorSweepBombGenerate);
    });
  }
  // Runs 0.2 seconds after the replacements, so control stays locked until they are done.
  engine::tween::DelayedCall(duration + 0.2f, [this] {
    FilterRelease(0.1f);
    EndReadyReward();
  });
}

}  // namespace puzzle::flow
