#pragma once
// What the board needs of its neighbours, as interfaces with do-nothing implementations: the level flow
// (settings, result, waves, triggers, the level-initialise stream), the gimmicks (mixers, rivers, combos,
// weed, diamonds), the match/reach/swap/stalemate side of the puzzle, and the services (sound, scripts).
// Each is found in the current engine's service registry; when none is registered the null one is
// installed, so a headless test runs the board alone and those subsystems plug in without changing it.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "engine/tween/Ease.h"
#include "foundation/appstate/Services.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

class Slot;
class Piece;
class BoardElement;
struct LevelData;

// Level-wide puzzle settings (an asset of the level flow).
struct PuzzleSettings {
  float LandingDuration = 0.1f;
  float OnSlotEmptyDuration = 0.05f;
  float m_pieceDestroyAnimationFixedDuration = 0.05f;
  float m_explosionImpactPowerAttenuationLevelPerSlot = 1.0f;
  std::vector<engine::Color> WarpgateEffectColors;
  float BombGenerateMatchPieceGetheringDuration = 0.15f;
  engine::Ease BombGenerateMatchPieceGetheringEasing = engine::Ease::InQuad;
};

enum class ResultType : int { Undecided = 0, Clear = 1, Failed = 2 };

class ILevelFlow {
 public:
  virtual ~ILevelFlow() = default;
  virtual PuzzleSettings& Settings() = 0;
  // Fires at every level initialise, just before the board is built.
  virtual engine::Observable<const LevelData*> OnLevelInitializeObservable() = 0;
  virtual ResultType GetResultType() const = 0;
  // The current wave's slots in wave order; null means the whole board is one wave.
  virtual const std::vector<Slot*>* CurrentWaveSlots() const = 0;
  virtual void SetWaveSlots() = 0;
  virtual void ProvideTargetElement(BoardElement* element) = 0;
  virtual bool IsBonusTimeActive() const = 0;
  virtual engine::Observable<engine::Unit> OnBonusTimeActivateObservable() = 0;
  virtual bool IsSendGenerateBombTrigger() const = 0;
  virtual std::string GenerateBombTriggerName() const = 0;
  virtual void SendGenerateBombTrigger() = 0;
  virtual bool IsSendGeneratingBombTrigger() const = 0;
  virtual void SendGeneratingBombTrigger(PieceType type) = 0;
  virtual void TryApplySubTargetReward() = 0;
  virtual void GenerateSpecialBombIfExist() = 0;
  // The move counter and the help-item window (the swap gate); a level flow without them allows every move.
  virtual int RemainMove() const { return 1 << 30; }
  virtual void ConsumeMove() {}
  // Sends once for every move the player spends.
  virtual engine::Observable<engine::Unit> OnConsumeMoveObservable() {
    static engine::Subject<engine::Unit> never;
    return never.AsObservable();
  }
  virtual bool IsHelpItemWindowActive() const { return false; }
  virtual void DeactivateHelpItemWindow() {}
  // The board has no move and no reshuffle can make one: the level flow ends the level.
  virtual void OnStalemateUnresolved() {}
  virtual bool IsSendMatchTrigger() const { return false; }
  virtual std::string MatchTriggerName() const { return {}; }
  // A board-camera world point on the system canvas, from its centre; the origin without a level camera.
  virtual engine::Vector3 WorldToSystemCanvas(engine::Vector3) const { return {}; }
};

class NullLevelFlow : public ILevelFlow {
 public:
  PuzzleSettings& Settings() override { return settings; }
  engine::Observable<const LevelData*> OnLevelInitializeObservable() override { return levelInitialize.AsObservable(); }
  ResultType GetResultType() const override { return result; }
  const std::vector<Slot*>* CurrentWaveSlots() const override { return nullptr; }
  void SetWaveSlots() override {}
  void ProvideTargetElement(BoardElement*) override {}
  bool IsBonusTimeActive() const override { return false; }
  engine::Observable<engine::Unit> OnBonusTimeActivateObservable() override { return bonusTime.AsObservable(); }
  bool IsSendGenerateBombTrigger() const override { return false; }
  std::string GenerateBombTriggerName() const override { return {}; }
  void SendGenerateBombTrigger() override {}
  bool IsSendGeneratingBombTrigger() const override { return false; }
  void SendGeneratingBombTrigger(PieceType) override {}
  void TryApplySubTargetReward() override {}
  void GenerateSpecialBombIfExist() override {}
  void ConsumeMove() override { consumeMove.OnNext({}); }
  engine::Observable<engine::Unit> OnConsumeMoveObservable() override { return consumeMove.AsObservable(); }
  void OnStalemateUnresolved() override { ++unresolvedStalemates; }

  // Raised by whoever starts a level (tests, the level flow until it brings its own).
  void RaiseLevelInitialize(const LevelData& level) { levelInitialize.OnNext(&level); }

  PuzzleSettings settings;
  ResultType result = ResultType::Undecided;
  engine::Subject<const LevelData*> levelInitialize;
  engine::Subject<engine::Unit> bonusTime;
  engine::Subject<engine::Unit> consumeMove;
  int unresolvedStalemates = 0;
};

class IBoardGimmicks {
 public:
  virtual ~IBoardGimmicks() = default;
  // Diamond stabiliser, river list, mixer manager, weed and spiderweb growers, in this order.
  virtual void InitializeForLevel() {}
  // River list, weed and spiderweb growers.
  virtual void ClearForLevel() {}
  virtual void TryGenerateMixedJuices() {}
  virtual int RiverSlideCount() const { return 0; }
  virtual void RiverSlideAll() {}
  virtual void RiverChangeSprites() {}
  virtual void ResetBombCombo() {}
  // Weed, then spiderweb.
  virtual void GrowOnBoardStable() {}
  virtual void TrySetDiamondGenerateLightCountDown() {}
  virtual void DoDiamondGenerateCountDown() {}
  // A diamond generator's answer for a slot flagged as one; none when no diamond is allowed now.
  virtual std::optional<PieceInfo> GetDiamondPieceInfo() { return std::nullopt; }
  virtual int GetNewComboID() { return 0; }
  // The colour-sweep bomb: whether a piece is one, and arming it with the slot it was swapped with (true
  // when it then started).
  virtual bool IsColorSweepBomb(const Piece*) const { return false; }
  virtual bool ArmColorSweep(Piece*, Slot*) { return false; }
  // Kind-specific set-up of a generated piece (mixer lamps, windmill activation).
  virtual void OnPieceGenerated(Piece*, const PieceInfo&) {}
  // The level's layers (back, bottom, front), once the slots, partitions and initial pieces stand and
  // before the fall paths are set up.
  virtual void CreateLayers(const LevelData&) {}
};

// Colours that must not be placed at a position.
using WarningArea = std::map<engine::Vector2Int, std::vector<ColorLabel>>;

struct InitialReachInfo {
  int PieceCountInReach = 3;
  bool IsSquare = false;
};

// A planned reach shape for the initial pieces: the cells that will hold the reach's colour and stay put,
// and the cells beside the swap target from which a piece of that colour would be swapped in.
struct ReachCandidate {
  std::vector<Slot*> StaticSlots;
  std::vector<Slot*> SwapTargetCandidates;
};

// The match, reach, swap, stalemate, prediction and difficulty side of the puzzle.
class IBoardPlay {
 public:
  virtual ~IBoardPlay() = default;
  // Activates every waiting match with the delay ignored (the first cascade step).
  virtual void ActivateWaitingMatches() {}
  // Match search at a slot whose piece came to rest, with follow-ups and overlap resolution.
  virtual void SearchMatchAfterFit(Slot*) {}
  // Whether a match stands at the slot (no match information updated).
  virtual bool HasMatchAt(Slot*) { return false; }
  virtual bool IsInMatch(engine::Vector2Int) const { return false; }
  virtual bool IsSlotSwapping(const Slot*) const { return false; }
  // True when it relocated the pieces (the cascade then stops).
  virtual bool RelocatePiecesIfStalemate() { return false; }
  virtual void SetShufflable(bool) {}
  virtual void TryActivateMatchForcibly(Piece*) {}
  virtual void UpdateWarningArea(Slot*, WarningArea& /*reach*/, WarningArea& /*match*/) {}
  virtual std::vector<InitialReachInfo> GetInitialReachInfo() { return {}; }
  // Reach shapes around a swap target made of empty candidate cells (cells with a planned front layer
  // are left out), in a random order.
  virtual std::vector<ReachCandidate> GetReachPattern2(Slot* /*swapTarget*/, const InitialReachInfo&,
                                                       const std::vector<Slot*>& /*candidates*/,
                                                       const std::vector<engine::Vector2Int>& /*frontLayerCells*/) {
    return {};
  }
  // The difficulty modulator's next bonus run length, shared by all generators.
  virtual std::optional<int> DequeuePieceGenerationBonus() { return std::nullopt; }
};

using IBoardSound = foundation::ISoundPlayer;
// Records the cues played, in order. A play sounds thousands of cues from a few dozen names: each name is
// kept once for the process and the record points at it.
class NullBoardSound : public IBoardSound {
 public:
  int PlaySeByName(const std::string& cueName, bool, const std::string&) override {
    played.push_back(Intern(cueName));
    return 0;
  }
  std::vector<std::string_view> played;

 private:
  static std::string_view Intern(const std::string& name) {
    static std::mutex guard;
    static std::unordered_set<std::string> names;  // nodes stay put, so the views stay valid
    std::lock_guard lock(guard);
    auto it = names.find(name);
    if (it == names.end()) it = names.insert(name).first;
    return *it;
  }
};

using IScriptBridge = foundation::IScriptBridge;
class NullScriptBridge : public IScriptBridge {
 public:
  void Send(const std::string& jsCode) override { sent.push_back(jsCode); }
  std::vector<std::string> sent;
};

namespace Services {
// The stand-in installed on first use when no real service is set (out of line: it runs once).
template <typename I, typename Null>
[[gnu::noinline]] I& InstallNull() {
  return *engine::Engine::Current().SetService<I>(std::make_shared<Null>());
}
template <typename I, typename Null>
inline I& Get() {
  if (I* s = engine::Engine::Current().GetService<I>()) [[likely]] return *s;
  return InstallNull<I, Null>();
}
inline ILevelFlow& LevelFlow() { return Get<ILevelFlow, NullLevelFlow>(); }
inline IBoardGimmicks& Gimmicks() { return Get<IBoardGimmicks, IBoardGimmicks>(); }
inline IBoardPlay& Play() { return Get<IBoardPlay, IBoardPlay>(); }
inline IBoardSound& Sound() { return Get<IBoardSound, NullBoardSound>(); }
inline IScriptBridge& Script() { return Get<IScriptBridge, NullScriptBridge>(); }
inline PuzzleSettings& Settings() { return LevelFlow().Settings(); }
}  // namespace Services

}  // namespace puzzle::board
