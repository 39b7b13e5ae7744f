#pragma once
// What the bombs need of the level flow and the screen, as interfaces with do-nothing implementations: the
// special gauge and the detonation script trigger, the open targets a missile aims at, the dimming filter of
// the colour sweep, the level number and the analytics of detonations, the puppet names. Each is found in
// the current engine's service registry; a missing one is replaced by its null form, so the gimmicks run
// headless alone and the level flow plugs in its own without changing them.
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "puzzle/board/BoardTypes.h"
#include "puzzle/board/DifficultyModulator.h"

namespace puzzle::board {
class Piece;
}

namespace puzzle::gimmicks {

using board::ColorLabel;
using board::ObjectType;
using board::PieceType;
using engine::Vector2Int;

enum class TargetRoughType : int {
  Else = 0,
  DestroyPiece = 1,
  CollectPiece = 2,
  DestroyFrontLayer = 3,
  DestroyBackLayer = 4,
  RevealBottomLayer = 5,
};

// The target type number of the windmill target, whose active windmills a missile leaves alone.
inline constexpr int DestroyWindmillTargetType = 113;
inline constexpr int DestroyColoredPieceTargetType = 0;

// The master data of one target as a missile reads it.
struct MissileTargetData {
  int TargetType = 0;
  TargetRoughType RoughType = TargetRoughType::Else;
  ObjectType TargetObjectType = ObjectType::None;
  ColorLabel TargetColor = ColorLabel::None;
  float MissilePriority = 1;
};

class IGimmickLevel {
 public:
  virtual ~IGimmickLevel() = default;
  // The special gauge: whether a detonation may raise it now, and its increase rate.
  virtual bool IsSpecialGaugeIncreasable() const { return false; }
  virtual float SpecialGaugeIncreaseRate() const { return 0; }
  // Makes the effect that flies from the bomb to the gauge.
  virtual void IncreaseSpecialGauge(board::Piece* /*bomb*/) {}
  virtual bool IsSendDetonateBombTrigger() const { return false; }
  virtual void SendDetonateBombTrigger(PieceType /*type*/, Vector2Int /*cell*/) {}
  // The current wave's main targets that are not achieved and still need something, in wave order.
  virtual std::vector<MissileTargetData> OpenMainTargets() const { return {}; }
  virtual std::optional<MissileTargetData> CurrentSubTarget() const { return std::nullopt; }
  // Between 0 and 1: the chance that a missile tries the coloured-piece targets first; by default the
  // difficulty modulator's entry for the level's missile difficulty (even odds while it has no entries).
  virtual float MissileAimAtNormalPieceTargetProbability() const {
    auto* d = board::DifficultyModulator::Instance();
    if (d && !d->m_missileAimAtNormalPieceTargetProbabilities.empty()) return d->MissileAimAtNormalPieceTargetProbability();
    return 0.5f;
  }
  // Whether a piece counts for an open main target (durable main-target pieces take no blast push).
  virtual bool IsMainTargetPiece(const board::Piece*) const { return false; }
  // The level being played (for the detonation report).
  virtual int PuzzleLevel() const { return 0; }
};

// The counted dimming filter over the board: every activation is paired with one release.
class IBlackFilter {
 public:
  virtual ~IBlackFilter() = default;
  virtual void Activate(float fadeSeconds) = 0;
  virtual void Release(float fadeSeconds) = 0;
};

class CountingBlackFilter : public IBlackFilter {
 public:
  void Activate(float) override { ++Count; }
  void Release(float) override {
    if (Count > 0) --Count;
  }
  bool IsDark() const { return Count > 0; }
  int Count = 0;
};

// The puppet entries of the puppet settings, by kind.
class IPuppetNames {
 public:
  virtual ~IPuppetNames() = default;
  virtual std::string GetName(int puppetKind) const = 0;
  virtual int CurrentPuzzlePuppet() const = 0;
};
class NullPuppetNames : public IPuppetNames {
 public:
  std::string GetName(int) const override { return {}; }
  int CurrentPuzzlePuppet() const override { return 0; }
};

namespace GimmickServices {
template <typename I, typename Null>
I& Get() {
  auto& e = engine::Engine::Current();
  if (I* s = e.GetService<I>()) return *s;
  return *e.SetService<I>(std::make_shared<Null>());
}
inline IGimmickLevel& Level() { return Get<IGimmickLevel, IGimmickLevel>(); }
inline IBlackFilter& BlackFilter() { return Get<IBlackFilter, CountingBlackFilter>(); }
inline IPuppetNames& PuppetNames() { return Get<IPuppetNames, NullPuppetNames>(); }
}  // namespace GimmickServices

}  // namespace puzzle::gimmicks
