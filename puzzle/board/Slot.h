#pragma once
// One cell of the board that can hold a piece, with the cell's own rules: the back layer under the piece,
// its generator, whether it collects, the sides it is refilled from (its gravity) and where its piece may
// fall to. A slot runs its own part of the refill cycle: when it empties it waits (in real time, so the
// game's time scale does not stretch it), then fills itself from a reserved bomb, its generator or its
// sources; when a piece comes to rest in it, it starts the match search and lets the piece fall on.
#include <array>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "puzzle/board/BoardChanges.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/Layers.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/board/PredictionSlot.h"
#include "puzzle/board/SkipSlot.h"

namespace puzzle::board {

class CollectorSlotEffect;
class IBoardPlay;
class Piece;
class PieceGeneratorHolder;
class SlotShine;
class WarpGateSlotPartition;

struct SlotGravity {
  Direction::Type m_direction = Direction::Type::Top;
  int m_priority = 2;
};

class SlotGravitySet {
 public:
  SlotGravitySet() { SetGravitySet(Direction::Type::Top); }
  // The list becomes the main side (priority 2), then 45 degrees clockwise and counter-clockwise of it
  // (priority 1). Three at most, so it is kept in place: no slot allocates for it.
  void SetGravitySet(Direction::Type direction);
  void ListClear() { m_count = 0; }
  std::span<const SlotGravity> List() const { return {m_list.data(), m_count}; }

 private:
  std::array<SlotGravity, 3> m_list{};
  std::size_t m_count = 0;
};

class Slot;

// One edge of the fall graph, kept in the source slot's list.
struct FallDestination {
  Direction::Type direction = Direction::Type::Null;
  int priority = 0;
  Slot* slot = nullptr;
  WarpGateSlotPartition* warpGate = nullptr;
};

// Final: the board's hot paths call a slot's virtuals (its piece, its position) on Slot pointers, and these
// resolve without a table look-up.
class Slot final : public BoardElement, public UnstableElementBase, public INeedToClear, public ISlot {
 public:
  Slot();
  ~Slot() override;
  ObjectType GetObjectType() const override { return ObjectType::Slot; }

  Vector2Int GetPosition() const override { return Position; }
  Piece* GetPiece() const override { return m_piece; }
  bool IsMatchable() const override;
  bool IsPrediction() const override { return false; }

  void Initialize(const SlotData& slotData);
  // Puts a piece into the slot and subscribes to it; an earlier piece is released first.
  void SetPiece(Piece* piece, bool isWorldPositionStay);
  void ReleasePiece();
  void SetBackLayer(BackLayer* backLayer);
  // Starts the empty wait; the refill step runs when it ends.
  void OnEmpty();
  void OnPieceFitInSlot();
  // What the slot does as its piece ends a slide or loses its top layer (told by the piece).
  void OnPieceSlideMoveEnd();
  void OnPieceTopFrontLayerRemoved();
  void StartGeneratePiece();
  bool StartFall(Vector2Int fallSourceOffset, bool isWarp);
  bool IsPieceGenerator() const;
  Piece* TryGetPieceGeneratorPiece() const;
  void Clear() override;

  bool IsSwappable() const;
  bool IsCanBeSwapTarget() const;
  // IsSwappable without its wave test, and IsCanBeSwapTarget, answered together (they share their tests): for
  // a scan that walks the current wave itself.
  struct SwapAbility {
    bool swappable = false;
    bool target = false;
  };
  SwapAbility SwapAbilities() const;
  // The same with the board's play service at hand (a scan asks it of every cell).
  SwapAbility SwapAbilities(const IBoardPlay& play) const;
  bool IsDetonatableBombBySwap() const;
  // Asked for every fall destination on every refill: the held piece and the wait decide most answers here.
  bool IsCanBeSupplied() const { return IsFreeToSupply() && !IsSwapping(); }
  // The first part of the answer: the slot holds no piece and waits for none.
  bool IsFreeToSupply() const { return !m_piece && !m_emptyWait; }
  // Whether a swap moves this slot's piece now (asks the swap service).
  bool IsSwapping() const;
  bool IsFallable() const;
  bool IsShafflable() const;
  bool IsPieceChangeable() const;

  Vector2Int Position;
  // The slot's place in the board's slot list.
  unsigned ListIndex = 0;
  bool IsOnSupplyPath = false;
  int SupplySourcePriority = 0;
  unsigned SupplyWalkStamp = 0;  // the last full supply walk that spread from this slot
  // Emptied, and waiting for its refill to be due. Written through SetEmptyWait, which notes the change to the
  // board (a kept colour snapshot's swap answers read it).
  bool IsEmptyWait() const { return m_emptyWait; }
  void SetEmptyWait(bool wait) {
    BoardChanges::Note();
    m_emptyWait = wait;
  }
  bool IsCollector = false;
  PieceType GenerateBombType = PieceType::None;
  SlotGravitySet GravitySet;
  // Made anew with every board: the room comes from the engine's recycled blocks.
  std::vector<FallDestination, engine::BlockAllocator<FallDestination>> FallDestinations;
  // The slot each gravity side leads to (null where none), in the sides' order, as the fall graph was built:
  // a refill asks these for a piece. Read through FallPathManager::FallSources, which knows whether they hold.
  std::array<Slot*, 3> FallSources{};
  BackLayer* m_backLayer = nullptr;
  PieceGeneratorHolder* PieceGenerator() const { return m_pieceGenerator.get(); }
  PieceGeneratorHolder& EnsurePieceGenerator();
  // The shine a blast passing over the slot plays, and the highlight shown while a selected bomb's range
  // covers the slot (hidden when made and when the slot is initialised). Few slots ever show either, so each
  // is made on first use and kept across the slot's rents; a view dresses them through the template
  // decorations named below. An engine that draws no frame makes no shine: GetSlotShine is then null.
  SlotShine* GetSlotShine();
  engine::GameObject* ExplosionRangeEffect();
  // The highlight when it has been made, without making it.
  engine::GameObject* ExplosionRangeEffectIfMade() const { return m_explosionRangeEffect; }
  static constexpr const char* kShineDecorationName = "Board.SlotShine";
  static constexpr const char* kExplosionRangeDecorationName = "Board.ExplosionRangeEffect";
  // A collector's mark (none when not a collector, or when its pool gave none).
  CollectorSlotEffect* GetCollectorSlotEffect() const { return m_collectorSlotEffect; }
  PredictionSlot& Prediction() { return m_prediction; }
  SkipSlot& Skip() { return m_skip; }
  // Trial exchange for move searches: swaps the held pieces only (no subscriptions, parents or states),
  // so a second call restores the board exactly; nothing may run in between.
  void TrialExchangePiece(Slot* other) { std::swap(m_piece, other->m_piece); }
  // Exchanges the held pieces as releasing both and setting each into the other slot would (this slot's
  // new piece is parented first). Each piece keeps its followers, which now serve the other slot, when they
  // are the last ones of its streams, where setting it afresh would put them.
  void ExchangePiece(Slot* other, bool isWorldPositionStay);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void RefillStep();
  void ReturnCollectorSlotEffect();
  SlotShine* m_slotShine = nullptr;
  engine::GameObject* m_explosionRangeEffect = nullptr;
  CollectorSlotEffect* m_collectorSlotEffect = nullptr;
  // Asked on every refill; a bomb is seldom reserved, so the check is inline and the making out of line.
  bool GenerateReservedBomb() { return !m_piece && GenerateBombType != PieceType::None && MakeReservedBomb(); }
  bool MakeReservedBomb();

  Piece* m_piece = nullptr;
  // The hold on the held piece and the handlers of its capabilities' events, taken and linked in SetPiece
  // and let go on release; they serve whichever slot holds them, so an exchange hands them over with the
  // piece instead of relinking all of them.
  struct PieceFollowers;
  void UnlinkPiece();
  void OnPieceDestroyEnd();
  void OnPieceStartMoveToTargetIcon();
  std::unique_ptr<PieceFollowers> m_followers;
  Piece* m_linkedPiece = nullptr;
  engine::CompositeDisposable m_backLayerDisposer;
  std::unique_ptr<PieceGeneratorHolder> m_pieceGenerator;
  double m_refillDueTime = 0;  // unscaled seconds
  bool m_emptyWait = false;
  PredictionSlot m_prediction{this};
  SkipSlot m_skip{this};
};

// Whether `slot` is in `list`, the board's slot list, read off the place it was listed at.
inline bool IsInSlotList(const std::vector<Slot*>& list, const Slot* slot) {
  return slot && slot->ListIndex < list.size() && list[slot->ListIndex] == slot;
}

}  // namespace puzzle::board
