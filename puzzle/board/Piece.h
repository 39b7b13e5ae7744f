#pragma once
// The common base of everything that occupies a slot: it owns the piece's state object, its stack of
// covering front layers, its stability reports to the board and its fixed-step update. A piece is a scene
// object rented from the pools and hung under its slot; its local position is its offset from the slot's
// centre, and a piece at rest sits at local zero. What a kind can do beyond that is declared by the
// capability interfaces it implements.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Disposable.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "puzzle/board/BoardChanges.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Capabilities.h"
#include "engine/anim/Animator.h"
#include "puzzle/board/PieceAnimator.h"
#include "puzzle/board/Layers.h"
#include "puzzle/board/PieceState.h"

namespace puzzle::board {

class IPieceGenerator;
class IReactiveToNearMatch;
class NormalPiece;
class PieceGeneratorPiece;
class Slot;

// A slot's hold on the piece it holds. The holding slots hear the piece's own reports (the ends of its falls,
// landings and slides, a check of its stability, the loss of its top layer) straight from the piece, after
// the streams' own subscribers: falls and landings come with every step of a fall, and nothing but the
// holding slots follows these reports.
class PieceHold {
 public:
  explicit PieceHold(Slot* owner) : slot(owner) {}
  PieceHold(const PieceHold&) = delete;
  PieceHold& operator=(const PieceHold&) = delete;
  ~PieceHold() { Release(); }
  void Take(Piece& piece);
  void Release();
  Slot* slot;

 private:
  friend class Piece;
  Piece* m_piece = nullptr;
  PieceHold* m_next = nullptr;
  std::uint64_t m_mark = 0;  // new with every hold: a report skips holds taken while it runs
};

class Piece : public BoardElement, public UnstableElementBase, public INeedToClear, public engine::IAnimationEventReceiver {
 public:
  static constexpr int DefaultOrderInLayer = 210;
  static constexpr int PickedUpOrderInLayer = 310;

  Piece();
  ~Piece() override;

  virtual PieceType GetPieceType() const = 0;
  virtual void OnExitDestroyAnimation() {}
  virtual void OnFrontLayerRemoved(FrontLayer* frontLayer);
  void Clear() override;
  virtual void Initialize();

  PieceState& State() const { return *m_state; }
  PieceStateType StateType() const { return m_state->Type(); }
  // Installs a state object made elsewhere; the one it replaces lives until the end of the piece's step,
  // since it may be running.
  void InstallState(std::unique_ptr<PieceState> state);
  // Enters the piece's own state object of `type` (made on first use, restarted after): a piece changes
  // state several times a move, and an object left lives on, so one still running stays valid.
  inline void EnterState(PieceStateType type);
  // Tells the followers of the stability streams of a change of state. They act only when the piece's
  // flag changes, so a report that leaves the flag as it is goes unsent.
  inline void ReportStability(bool stable);

  const std::vector<FrontLayer*>& FrontLayers() const { return m_frontLayers; }
  FrontLayer* TopFrontLayer() const { return m_frontLayers.empty() ? nullptr : m_frontLayers.back(); }
  void SetFrontLayer(FrontLayer* frontLayer);

  // Asked for every cell of every match search: the common uncovered case is answered inline.
  bool IsMatchable() const {
    if (!m_matchableKind || !m_colored || !m_state->IsCanMatch()) return false;
    return m_frontLayers.empty() || IsMatchableUnderCover();
  }
  bool IsChangeableToOtherPiece() const;
  bool Damageable() const;

  void StartSuggestAnimation();
  void ExitSuggestAnimation();
  // The board cell under the piece's world position (not necessarily its slot's).
  Vector2Int GetIntPosition() const;
  void ActivateGraphic(bool isActive);
  // Render layer 10 by default, 12 when drawn in front.
  void ChangeLayerSettings(bool isDefault);

  void CommonStartFall();
  void CommonStartWarpEnterFall(Vector2Int offset);
  void CommonStartWarpExitFall();
  void CommonStartLanding();
  // Called by the landing state when its time is up.
  void OnLandingEnd();
  // Called by the fall states as the piece reaches its slot's centre.
  void OnFallMoveEnd();
  // A settled piece skips its fixed step until its state changes; whoever changes what the step reads
  // (the fall speed) from outside wakes it.
  void WakeStep();

  // The piece's own reports go to their streams and then to the slots holding the piece; they are pushed
  // only through these, so no holder misses one.
  void ReportNeedCheckStable();
  void ReportTopFrontLayerRemoved();
  void ReportSlideMoveEnd();
  UnitStream OnNeedCheckStableObservable() { return m_onNeedCheckStable.AsObservable(); }
  UnitStream OnTopFrontLayerRemovedObservable() { return m_onTopFrontLayerRemoved.AsObservable(); }
  UnitStream OnSlideMoveEndObservable() { return m_onSlideMoveEnd.AsObservable(); }

  PieceAnimator* Animator() const { return m_animator; }
  // The destroy clip's end event ("OnExitDestroyAnimation") calls OnExitDestroyAnimation.
  void OnAnimationEvent(const engine::AnimationEvent& e) override;
  int sortingOrder = DefaultOrderInLayer;
  // Pictures hidden while a match-disabling layer covers the piece.
  std::vector<engine::GameObject*> m_graphics;
  // Whether the picture is drawn only outside masks (a warp gate's mask hides the part inside the gate).
  bool visibleOutsideMaskOnly = false;
  IFallable* Fallable() const { return m_fallable; }
  // The kind's capabilities, looked up once when the piece wakes (a pooled piece keeps its kind); the
  // match, reach and state checks ask them many times a frame.
  IColored* Colored() const { return m_colored; }
  IBomb* Bomb() const { return m_bomb; }
  IPieceGenerator* Generator() const { return m_generator; }
  bool HasMatchableKind() const { return m_matchableKind; }
  bool HasSwappableKind() const { return m_swappableKind; }
  bool HasDestroyableKind() const { return m_destroyableKind; }
  bool HasShufflableKind() const { return m_shufflableKind; }
  // Asked once per piece made, placed or removed (so several times a refill).
  IDestroyable* Destroyable() const { return m_destroyable; }
  IDurable* Durable() const { return m_durable; }
  ILarge* Large() const { return m_large; }
  IMovableToTargetIcon* MovableToTargetIcon() const { return m_movable; }
  IDamageable* DamageableKind() const { return m_damageable; }
  bool IsDamageableToBackLayerKind() const { return m_damageableToBackLayer; }
  NormalPiece* AsNormalPiece() const { return m_normal; }
  PieceGeneratorPiece* AsGeneratorPiece() const { return m_generatorPiece; }
  // Whether the board made this piece and lists it among its pieces (set and cleared by the board only).
  bool m_isListedByBoard = false;
  // The kind's own reaction to a match beside it (a covering layer may have its own).
  IReactiveToNearMatch* NearMatchReaction() const { return m_nearMatch; }

 protected:
  // Drops a layer from the stack and clears its subscriptions, leaving the board untouched.
  void ForgetFrontLayer(FrontLayer* layer);
  void Awake() override;
  void FixedUpdate() override;
  // A kind whose FixedUpdate does more than the piece's own step returns false, so it is never left out.
  virtual bool RestsWhenSettled() const { return true; }
  // A kind whose own Update only waits on a timer of its own returns true while none runs: the piece then
  // rests as one without an Update does, and the kind wakes it (WakeStep) as it starts the timer.
  virtual bool IsUpdateIdle() const { return false; }
  void OnDestroy() override;

 private:
  bool IsMatchableUnderCover() const;
  void DropRetiredStates();
  // Whether a step now would change nothing, so the piece may leave the loop.
  bool MayRest(float deltaTime) const {
    if (!HasOnlyFixedUpdateHook()) [[unlikely]]
      return MayRestWithItsUpdate(deltaTime);
    return m_state->IsSettled(deltaTime) && RestsWhenSettled();
  }
  // Out of line: few kinds have an Update, and the state change and the step run for every piece.
  bool MayRestWithItsUpdate(float deltaTime) const;
  // The first entry of a kind makes its object (once per piece and kind).
  void MakeState(PieceStateType type);
  // Tells the stream's subscribers, then the slots that held the piece as the report began, each unless it
  // let go of the piece or took it anew meanwhile (as a push skips a follower unlinked or linked during it).
  void Report(UnitSubject& stream, void (*tell)(Slot&));
  [[gnu::noinline]] void ReportToMany(UnitSubject& stream, void (*tell)(Slot&));
  friend class PieceHold;
  PieceHold* m_holds = nullptr;  // in the order taken
  // The current state, one of m_states.
  PieceState* m_state = nullptr;
  std::array<std::unique_ptr<PieceState>, PieceState::kKinds> m_states;
  std::vector<std::unique_ptr<PieceState>> m_retiredStates;
  std::vector<FrontLayer*> m_frontLayers;
  std::map<FrontLayer*, std::unique_ptr<engine::CompositeDisposable>> m_frontLayerDisposers;
  UnitSubject m_onNeedCheckStable;
  UnitSubject m_onTopFrontLayerRemoved;
  UnitSubject m_onSlideMoveEnd;
  PieceAnimator* m_animator = nullptr;
  IFallable* m_fallable = nullptr;
  IColored* m_colored = nullptr;
  IBomb* m_bomb = nullptr;
  IPieceGenerator* m_generator = nullptr;
  IMovableToTargetIcon* m_movable = nullptr;
  IReactiveToNearMatch* m_nearMatch = nullptr;
  IDestroyable* m_destroyable = nullptr;
  IDurable* m_durable = nullptr;
  ILarge* m_large = nullptr;
  IDamageable* m_damageable = nullptr;
  NormalPiece* m_normal = nullptr;
  PieceGeneratorPiece* m_generatorPiece = nullptr;
  bool m_damageableToBackLayer = false;
  bool m_matchableKind = false, m_swappableKind = false, m_destroyableKind = false, m_shufflableKind = false;
};

// Both run on every change of state.
inline void Piece::EnterState(PieceStateType type) {
  BoardChanges::Note();
  auto& held = m_states[static_cast<int>(type)];
  if (!held) [[unlikely]]
    MakeState(type);
  else
    held->Restart();
  m_state = held.get();
  // A resting piece entering a state whose step would change nothing stays out of the loop: waking it
  // would only run one empty step before it rests again.
  if (IsResting() && MayRest(engine::Time::Get().fixedDeltaTime)) return;
  SetResting(false);
}

inline void Piece::ReportStability(bool stable) {
  if (m_isStable == stable) return;
  if (stable)
    PushBecameStable();
  else
    PushBecameUnstable();
}

inline bool PieceState::IsChangeableState(PieceStateType next) const {
  const Piece* p = piece;
  if (!p) return false;
  if (next == PieceStateType::GatheringToGenerateBomb) return IsCanMatch();
  if (!IsChangeableTo(next)) return false;
  switch (next) {
    case PieceStateType::Swapping: return !p->TopFrontLayer() && p->HasSwappableKind();
    case PieceStateType::Destroying: return p->HasDestroyableKind();
    case PieceStateType::Falling: return !p->TopFrontLayer() && p->Fallable();
    case PieceStateType::Shuffling: return !p->TopFrontLayer() && p->HasShufflableKind();
    case PieceStateType::ChangingToOtherPiece: return !p->TopFrontLayer();
    case PieceStateType::ColorSweepTarget:
    case PieceStateType::MovingToCargo: return IsChangeableByBoard(next);
    default: return true;
  }
}

}  // namespace puzzle::board
