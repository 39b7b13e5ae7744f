#pragma once
// The special gauge beside the board: detonated bombs fill it by kind, level rate and combo; when it holds
// a hundred or more the input is locked and, at the next stable board, one colour-sweep bomb per full
// hundred replaces a piece of the current wave; the gauge keeps the remainder.
#include <functional>
#include <map>
#include <string>

#include "engine/Math.h"
#include "foundation/core/ScriptBinding.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::flow {

class WaveManager;

// The scripts reach it as "SpecialGauge" (its generate position above all).
class SpecialGauge : public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "SpecialGauge";
  static constexpr float GaugeMax = 100;
  static constexpr float FillAmountMin = 0.141f;
  static constexpr float FillAmountMax = 0.856f;

  SpecialGauge(FlowContext& ctx, WaveManager& waves) : m_ctx(ctx), m_waves(waves) {}

  void Initialize(float gaugeIncreaseRate);
  void AddGauge(PieceType pieceType, int comboID);
  void AddGauge(float add);
  void GenerateSpecialBombIfExist();
  void LockGeneratePosition(engine::Vector2Int position) {
    IsLockGeneratePosition = true;
    GeneratePosition = position;
  }
  void UnlockGeneratePosition() { IsLockGeneratePosition = false; }
  const foundation::ScriptBinding& GetBinding() const override;
  static float FillAmount(float visualGauge) { return FillAmountMin + visualGauge / GaugeMax * (FillAmountMax - FillAmountMin); }

  bool IsGaugeIncreasable = true;
  float Gauge = 0;
  float VisualGauge() const { return m_visualGauge; }
  std::map<PieceType, int> GaugeIncreaseDatasByBomb;
  bool IsLockGeneratePosition = false;
  engine::Vector2Int GeneratePosition;
  float GaugeIncreaseRate = 1;
  bool IsReadyReward = false;
  bool IsShown = true;
  std::string AnimatorState;
  // The bomb combo count of a combo identifier (0 without an entry); unset, the bomb combo manager's.
  std::function<int(int)> comboCount;
  // Where the bombs' fly-in effects end: the gauge image converted to the board camera. The HUD sets it.
  std::function<engine::Vector3()> GaugeWorldPosition;
  int BombsPlaced = 0;

 private:
  void TweenVisual(float to);
  void EndReadyReward();
  FlowContext& m_ctx;
  WaveManager& m_waves;
  float m_visualGauge = 0;
};

}  // namespace puzzle::flow
