#pragma once
// The single owner of the running level's board. It holds every slot by grid position and every piece and
// partition; it knows how many board elements are still moving or animating, and when that number falls to
// zero it runs the board-stable cascade, whose end raises the board-stable event. It relays the start and
// end of every element's destruction, builds the board from a level's layout, creates and removes single
// elements (renting them from the pools), empties the board between levels and answers the board rules
// (partitions, adjacency through warp gates, surface damage).
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Disposable.h"
#include "engine/GameObject.h"
#include "engine/Stream.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/board/PartitionEdges.h"

namespace puzzle::board {

struct Reach;

class Slot;
class Piece;
class SlotPartition;
class FrontLayer;
class BackLayer;
class PredictionSlot;
class SkipSlot;

struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const RectInt&) const = default;
};

class BoardManager;

// The board's followers of one element: two of its stability and two of its destruction. Elements come and
// go on every refill, so the followers are kept in a free list and linked without allocating; both kinds
// share one record, so an element is looked up once when it is made and once when it is removed. The
// followers call the handlers directly, as every stability change of every element passes through them.
struct ElementLinks {
  explicit ElementLinks(BoardManager* board);
  ElementLinks(const ElementLinks&) = delete;
  ElementLinks& operator=(const ElementLinks&) = delete;
  BoardManager* const board;
  BoardElement* element = nullptr;
  IUnstableBoardElement* unstable = nullptr;
  UnstableElementBase* base = nullptr;
  bool isNormalPiece = false;  // counted when its destruction starts
  engine::Listener<engine::Unit> becameUnstable, becameStable, destroyStarted, destroyEnded;
  void UnlinkStability() {
    becameUnstable.Unlink();
    becameStable.Unlink();
    unstable = nullptr;
    base = nullptr;
  }
  void UnlinkDestruction() {
    destroyStarted.Unlink();
    destroyEnded.Unlink();
    isNormalPiece = false;
  }
  // Unlinked and bound to no element.
  void Reset() {
    UnlinkStability();
    UnlinkDestruction();
    element = nullptr;
  }
};

class BoardManager : public foundation::SingletonBehaviour<BoardManager> {
 public:
  BoardManager();
  ~BoardManager() override;

  engine::Transform* m_boardElementParent = nullptr;
  engine::Transform* m_slotParent = nullptr;
  engine::Transform* m_pieceParent = nullptr;
  engine::Transform* m_frontLayerParent = nullptr;
  engine::Transform* m_slotPartitionParent = nullptr;
  engine::Transform* m_spriteEffectParent = nullptr;
  engine::Transform* SpriteEffectParent() const { return m_spriteEffectParent; }

  // Slots in the order of the level's slot records, with a lookup by position.
  std::vector<Slot*> SlotList;
  // Made anew with every board: the nodes come from the engine's recycled blocks.
  std::unordered_map<Vector2Int, Slot*, std::hash<Vector2Int>, std::equal_to<Vector2Int>,
                     engine::BlockAllocator<std::pair<const Vector2Int, Slot*>>>
      Slots;
  std::vector<Piece*> Pieces;
  // How many of the pieces the board made and lists are bombs or colour sweeps: none, and no slot holds one.
  int ListedBombCount() const { return m_listedBombs; }
  std::vector<SlotPartition*> SlotPartitions;
  std::vector<BoardElement*> OtherBoardElements;
  RectInt BoardRect;

  int UnstableElementCount() const { return m_unstableElementCount; }
  int NormalPieceDestroyCount = 0;
  bool IsBoardStable() const { return m_unstableElementCount <= 0; }

  UnitStream OnBoardStableObservable() { return m_onBoardStable.AsObservable(); }
  UnitStream OnBoardUnstableObservable() { return m_onBoardUnstable.AsObservable(); }
  engine::Observable<BoardElement*> OnBoardElementDestroyStartObservable() { return m_onDestroyStart.AsObservable(); }
  engine::Observable<BoardElement*> OnBoardElementDestroyEndObservable() { return m_onDestroyEnd.AsObservable(); }

  // Holds the board unstable while an outside effect runs; OnElementStable is its partner.
  void OnElementUnstable();
  // A stable report with nothing counted unstable (a late report after Clear) is ignored.
  void OnElementStable();

  [[gnu::always_inline]] Slot* GetSlot(Vector2Int position) const {
    if (m_slotGridCount != Slots.size()) [[unlikely]] return FindSlot(position);
    // Every slot sits in the grid: a bounds check and an index (match and reach searches call this a lot).
    // Unsigned offsets: a cell left of or below the box wraps past the width or height.
    const unsigned x = static_cast<unsigned>(position.x) - static_cast<unsigned>(m_slotGridOrigin.x);
    const unsigned y = static_cast<unsigned>(position.y) - static_cast<unsigned>(m_slotGridOrigin.y);
    if (x >= static_cast<unsigned>(m_slotGridWidth) || y >= static_cast<unsigned>(m_slotGridHeight)) return nullptr;
    return m_slotGrid[static_cast<std::size_t>(y) * static_cast<unsigned>(m_slotGridWidth) + x];
  }
  ISlot* GetSameTypeSlot(ISlot* slot, Vector2Int position) const;
  // The skip view of the slot at the position; none without a slot.
  SkipSlot* GetSkipSlot(Vector2Int position) const;
  // The prediction view of the slot at the position; none without a slot.
  PredictionSlot* GetPredictionSlot(Vector2Int position) const;
  bool IsSlotInCurrentWave(const Slot* slot) const;
  void ExchangePieces(Slot* slot1, Slot* slot2, bool isWorldPositionStay);

  void Clear();
  void Initialize();

  // Builds the board; a level whose layout is invalid (a duplicate slot position) is rejected with a log and
  // leaves the board empty.
  bool CreateBoard(const LevelData& levelData);

  Slot* GenerateSlot(const SlotData& slotData);
  Piece* GeneratePiece(PieceInfo& pieceInfo, bool isChangeNormalPieceSprite);
  void GenerateAndSetPiece(Vector2Int position, PieceInfo pieceInfo, bool isChangeNormalPieceSprite);
  void GenerateAndSetPiece(Slot* slot, PieceInfo pieceInfo, bool isChangeNormalPieceSprite);
  Piece* CopyPiece(Piece* piece);
  SlotPartition* GenerateSlotPartition(SlotPartitionType type, bool isVertical, Vector2Int position,
                                       Direction::Type direction, int id);
  void ConnectWarpGates();
  void RemoveBoardElement(BoardElement* element, bool isDummyPiece);
  // The same for a piece, whose kind is known without asking.
  void RemoveBoardElement(Piece* piece, bool isDummyPiece);
  // Takes a rented element (a layer, a juice) onto the board: listed with the other elements, its
  // stability counted and its destruction relayed until RemoveBoardElement.
  void RegisterBoardElement(BoardElement* element);

  // Initial colouring of the slots the level leaves to chance: no match where it can be avoided, rarest
  // colours (relative to their rates) first.
  // The difficulty's planned reaches are laid out first (largest first); cells with a planned front layer
  // take no part in them.
  void GenerateInitialPieces(std::vector<Slot*> candidateSlots, std::map<ColorLabel, int>& normalPieceCount,
                             WarningArea& reachWarningArea, WarningArea& matchWarningArea,
                             const std::vector<Vector2Int>& frontLayerCells = {});
  std::vector<ColorLabel> GetSmallColor(const std::map<ColorLabel, int>& boardColorCount) const;
  // One planned reach placed at the first candidate cell that takes it; none placed when no cell does.
  void GenerateInitialReach(const InitialReachInfo& info, std::vector<Slot*>& candidateSlots,
                            std::map<ColorLabel, int>& normalPieceCount, WarningArea& reachWarningArea,
                            WarningArea& matchWarningArea, const std::vector<Vector2Int>& frontLayerCells);

  void GenerateSlotOutlines();

  // A board without partitions answers these at once: falls, supply walks and reach scans ask them per edge.
  SlotPartition* GetSlotPartition(Vector2Int basePosition, Direction::Type direction) const {
    return SlotPartitions.empty() ? nullptr : FindSlotPartition(basePosition, direction);
  }
  bool IsBanPieceMoveByPartition(Vector2Int basePosition, Direction::Type direction) const {
    if (SlotPartitions.empty()) return false;
    if (Direction::IsInCross(direction)) return m_partitionEdges.Blocks(SlotPartitions, basePosition, direction);
    return IsBanByPartitionList(basePosition, direction);
  }
  Slot* GetAdjacentSlot(Vector2Int position, Direction::Type direction) const {
    return SlotPartitions.empty() ? GetSlot(position + Direction::GetVector(direction))
                                  : AdjacentSlotPastPartitions(position, direction);
  }
  void DamageToSlotSurface(Slot* slot);
  ColorLabel GetBiggestPieceColorInWave() const;

  // The slots of the current wave, in wave order (the whole board in slot order without waves).
  const std::vector<Slot*>& CurrentWaveSlots() const {
    if (const auto* wave = Services::LevelFlow().CurrentWaveSlots()) return *wave;
    return SlotList;
  }

  // Auto play: while on, every AutoPlayInterval seconds of game time the best reach of the wave is played
  // (when no swap runs and control is not locked). One loop at a time.
  bool IsAutoPlay() const { return m_isAutoPlay; }
  void SetIsAutoPlay(bool value);
  float AutoPlayInterval = 0.5f;
  // The longest the auto player waits for an unstable board to rest before it plays anyway (seconds).
  float AutoPlayStableWait = 3.0f;
  // One auto-play move now; false when no reach was found or a swap/lock stood in the way.
  bool AutoPlayStep();

 protected:
  void AwakeChild() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Track(BoardElement* element);
  void Track(Piece* piece);
  void Track(Slot* slot);
  // `base` is the element's common stability part when known (then read without a virtual call), else null.
  void Link(BoardElement* element, IUnstableBoardElement* unstable, UnstableElementBase* base);
  void Relay(BoardElement* element);
  void Relay(Piece* piece);
  void Link(BoardElement* element, IDestroyable* destroyable, bool isNormalPiece);
  void RemoveElement(BoardElement* element, Piece* piece);
  void RunBoardStableCascade();
  void GenerateSlotOutline(Vector2Int position);
  void GenerateCornerOutline(Vector2Int position);
  SlotPartition* FindSlotPartition(Vector2Int basePosition, Direction::Type direction) const;
  bool IsBanByPartitionList(Vector2Int basePosition, Direction::Type direction) const;
  Slot* AdjacentSlotPastPartitions(Vector2Int position, Direction::Type direction) const;
  engine::Transform* MakeParent(const char* name);

  int m_unstableElementCount = 0;
  struct LinkTable {
    explicit LinkTable(BoardManager* owner) : board(owner) {}
    BoardManager* board;
    // Pooled elements come back again and again: a released element keeps its (unlinked) followers and its
    // entry, so renting it again finds them without touching the map.
    std::unordered_map<BoardElement*, ElementLinks*, std::hash<BoardElement*>, std::equal_to<BoardElement*>,
                       engine::BlockAllocator<std::pair<BoardElement* const, ElementLinks*>>>
        byElement;
    std::deque<ElementLinks, engine::BlockAllocator<ElementLinks>> store;  // never moved; made anew with each board
    std::vector<ElementLinks*> free;
    // The element's followers, made (unlinked) when it has none.
    ElementLinks& Of(BoardElement* element);
    // The element's followers, or null.
    ElementLinks* Find(BoardElement* element) {
      auto it = byElement.find(element);
      return it == byElement.end() ? nullptr : it->second;
    }
    // Unlinks every follower and empties the table.
    void ReleaseAll();
  };
  friend struct ElementLinks;
  friend class UnstableElementBase;
  void OnLinkedUnstable(ElementLinks& links);
  void OnLinkedStable(ElementLinks& links);
  void OnLinkedDestroyStart(ElementLinks& links);
  void OnLinkedDestroyEnd(ElementLinks& links);
  LinkTable m_links{this};
  std::unordered_map<BoardElement*, std::unique_ptr<engine::CompositeDisposable>> m_removeDisposers;
  UnitSubject m_onBoardStable;
  UnitSubject m_onBoardUnstable;
  engine::Subject<BoardElement*> m_onDestroyStart;
  engine::Subject<BoardElement*> m_onDestroyEnd;
  engine::Subscription m_levelInit;
  const LevelData* m_currentLevel = nullptr;
  bool m_isAutoPlay = false;
  double m_autoPlayDue = 0;
  double m_autoPlayUnstableSince = -1;
  // The auto player's reach record, kept across moves: the wave scan writes the best reach into it.
  std::unique_ptr<Reach> m_autoPlayBest;
  // A dense copy of Slots over the board's bounding box, for the lookups of the match and reach search;
  // used while it holds as many slots as the map.
  void IndexSlot(Slot* slot);
  // The slot index over the box from `lo` to `hi`, filled from the slot map.
  void ResizeSlotGrid(Vector2Int lo, Vector2Int hi);
  Slot* FindSlot(Vector2Int position) const;
  std::vector<Slot*> m_slotGrid;
  int m_listedBombs = 0;
  Vector2Int m_slotGridOrigin;
  int m_slotGridWidth = 0, m_slotGridHeight = 0;
  std::size_t m_slotGridCount = 0;
  // SlotPartitions by edge, for the partition questions.
  PartitionEdges m_partitionEdges;
};

}  // namespace puzzle::board
