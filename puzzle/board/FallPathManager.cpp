#include "puzzle/board/FallPathManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/PartitionEdges.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceGenerator.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {

const FallPathManager* FallPathManager::SpeedsWithoutManager() {
  if (auto* m = Instance()) return m;
  static FallPathManager fallback;
  return &fallback;
}

void FallPathManager::AwakeChild() {
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { Clear(); });
}

void FallPathManager::Clear() {
  for (auto& [k, d] : m_partitionDisposers) d->Dispose();
  m_partitionDisposers.clear();
}

namespace {
// Bumped whenever slots or their fall edges change.
unsigned& LayoutStamp() {
  static thread_local unsigned stamp = 0;
  return stamp;
}

// What the slots' fall sources were found on. Only slots, gravity and walls decide where a side leads, and
// each of them changing bumps a stamp or a count here.
struct GraphKey {
  const BoardManager* board = nullptr;
  unsigned layout = 0;
  unsigned walls = 0;
  std::size_t partitions = 0;
  std::size_t slots = 0;
  bool operator==(const GraphKey&) const = default;
};
GraphKey KeyOf(const BoardManager& board) {
  return {&board, LayoutStamp(), PartitionEdges::LayoutStamp(), board.SlotPartitions.size(), board.Slots.size()};
}
GraphKey& BuiltGraph() {
  static thread_local GraphKey key;
  return key;
}

// Finds where each slot's gravity sides lead, for the refills to read.
void FindFallSources(const BoardManager& board) {
  for (Slot* r : board.SlotList) {
    const auto gravity = r->GravitySet.List();
    r->FallSources = {};
    for (std::size_t i = 0; i < gravity.size(); ++i)
      r->FallSources[i] = board.GetAdjacentSlot(r->Position, gravity[i].m_direction);
  }
  BuiltGraph() = KeyOf(board);
}
}  // namespace

std::array<Slot*, 3> FallPathManager::FallSources(const BoardManager& board, const Slot& slot) {
  // Broken walls leave the board as the level goes on: the sources are found again after any change.
  if (BuiltGraph() != KeyOf(board)) [[unlikely]]
    FindFallSources(board);
  if (IsInSlotList(board.SlotList, &slot)) [[likely]]
    return slot.FallSources;
  std::array<Slot*, 3> found{};
  const auto gravity = slot.GravitySet.List();
  for (std::size_t i = 0; i < gravity.size(); ++i) found[i] = board.GetAdjacentSlot(slot.Position, gravity[i].m_direction);
  return found;
}

void FallPathManager::AttachFallDestinationToSlots() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  ForgetSupplyWalk();
  FindFallSources(*board);
  // Each list gets its room at once: a slot has a few edges, and a board a few hundred slots.
  std::vector<unsigned char> edges(board->SlotList.size(), 0);
  for (Slot* r : board->SlotList)
    for (Slot* s : r->FallSources)
      if (s) ++edges[s->ListIndex];
  for (Slot* s : board->SlotList) s->FallDestinations.reserve(edges[s->ListIndex]);
  for (Slot* r : board->SlotList) {
    const auto gravity = r->GravitySet.List();
    for (std::size_t i = 0; i < gravity.size(); ++i) {
      const SlotGravity& g = gravity[i];
      Slot* s = r->FallSources[i];
      if (!s) continue;
      FallDestination d;
      d.slot = r;
      d.priority = g.m_priority;
      auto* gate = dynamic_cast<WarpGateSlotPartition*>(board->GetSlotPartition(r->Position, g.m_direction));
      if (gate && gate->OtherGate) {
        d.warpGate = gate->OtherGate;
        d.direction = Direction::Reverse(gate->OtherGate->PortalDirection);
      } else {
        d.direction = Direction::Reverse(g.m_direction);
      }
      s->FallDestinations.push_back(d);
    }
  }
  // Highest priority first, in the order found within a priority. A list holds a few edges: sorted in place.
  for (Slot* s : board->SlotList) {
    auto& list = s->FallDestinations;
    for (std::size_t i = 1; i < list.size(); ++i)
      for (std::size_t j = i; j > 0 && list[j - 1].priority < list[j].priority; --j) std::swap(list[j - 1], list[j]);
  }
}

void FallPathManager::SubscribePartitions() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (SlotPartition* p : board->SlotPartitions) {
    auto* interceptor = dynamic_cast<IInterceptor*>(p);
    if (!interceptor) continue;
    auto bundle = std::make_unique<engine::CompositeDisposable>();
    bundle->Add(interceptor->OnDisableInterceptorObserver().Subscribe([this, p, interceptor](const Unit&) {
      auto* b = BoardManager::Instance();
      if (!b) return;
      const Vector2Int c = p->Position;
      const int x0 = c.x - 1, x1 = p->IsVertical ? c.x : c.x + 1;
      const int y0 = c.y - 1, y1 = p->IsVertical ? c.y + 1 : c.y;
      std::vector<Slot*> around;
      for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
          if (Slot* s = b->GetSlot({x, y})) around.push_back(s);
      for (Slot* s : around) UpdateSupplyArea(s);
      for (Slot* s : around)
        if (s->GetPiece()) TryFall(s);
      auto it = m_partitionDisposers.find(interceptor);
      if (it != m_partitionDisposers.end()) {
        auto owned = std::move(it->second);  // disposed after this handler returns
        m_partitionDisposers.erase(it);
        owned->Dispose();
      }
    }));
    m_partitionDisposers[interceptor] = std::move(bundle);
  }
}

namespace {
// A piece that neither falls nor generates stops the supply at its slot, as does one under a front layer.
bool BlocksSupply(const Slot* slot) {
  const Piece* p = slot->GetPiece();
  return p && !p->Generator() && (p->TopFrontLayer() || !p->Fallable());
}

// Spreads supply onwards from the slots on the stack. What a slot passes on does not depend on its own
// priority, so a full walk (a fresh stamp) lets every slot spread once and ends where walks one generator
// at a time would; a partial walk (stamp 0) spreads again from each slot whose priority rises, since the
// slots beyond it may not have been reached before. Priorities are bounded, so a closed loop ends.
void SpreadSupply(const BoardManager& board, std::vector<Slot*>& stack, unsigned stamp) {
  while (!stack.empty()) {
    Slot* slot = stack.back();
    stack.pop_back();
    if (!slot->IsOnSupplyPath) continue;
    if (stamp != 0) {
      if (slot->SupplyWalkStamp == stamp) continue;
      slot->SupplyWalkStamp = stamp;
    }
    if (BlocksSupply(slot)) continue;
    for (auto it = slot->FallDestinations.rbegin(); it != slot->FallDestinations.rend(); ++it) {
      const FallDestination& d = *it;
      // All pure: a target already reached at this priority needs no wall question (a diagonal's is dear).
      Slot* next = board.GetAdjacentSlot(slot->Position, d.direction);
      if (!next) continue;
      if (next->IsOnSupplyPath && next->SupplySourcePriority >= d.priority) continue;
      if (board.IsBanPieceMoveByPartition(slot->Position, d.direction)) continue;
      next->IsOnSupplyPath = true;
      next->SupplySourcePriority = std::max(next->SupplySourcePriority, d.priority);
      if (stamp == 0 || next->SupplyWalkStamp != stamp) stack.push_back(next);
    }
  }
}

std::vector<Slot*>& SupplyStack() {
  static thread_local std::vector<Slot*> stack;  // keeps its memory between walks
  return stack;
}

// Counts the notes of NoteSupplyChange.
unsigned& SupplyChanges() {
  static thread_local unsigned count = 0;
  return count;
}

// The last full walk. With the same slots and fall edges, the same generators, the same blocking pieces
// and the same walls a walk marks the board alike, so a board found still carrying
// those marks is left as it is (every settling asks for a walk, and most change nothing it reads). The
// generators and blocking pieces are as walked while no supply change has been noted since.
struct SupplyMemo {
  struct Entry {
    Slot* slot;
    std::uint8_t input;
    bool onPath;
    int priority;
  };
  // What a walk reads of the walls: where each stands, whether it holds pieces back, where a gate leads.
  struct Wall {
    const SlotPartition* partition;
    Vector2Int position;
    bool vertical;
    bool blocks;
    const Slot* leadsTo;
    bool operator==(const Wall&) const = default;
  };
  const BoardManager* board = nullptr;  // none kept
  unsigned layout = 0;
  unsigned changes = 0;
  std::vector<Entry> entries;
  std::vector<Wall> walls;
};
SupplyMemo& Memo() {
  static thread_local SupplyMemo memo;
  return memo;
}
// What a full walk reads of a slot besides the edges: whether it starts the walk, and whether its piece
// stops the supply there.
std::uint8_t SupplyInput(const Slot* s) {
  return static_cast<std::uint8_t>((s->IsPieceGenerator() ? 1 : 0) | (BlocksSupply(s) ? 2 : 0));
}

// Walls open and close, and gates link, without telling the walk: their state is part of what it read.
void ReadWalls(const BoardManager& board, std::vector<SupplyMemo::Wall>& out) {
  out.clear();
  for (const SlotPartition* p : board.SlotPartitions) {
    const auto* interceptor = engine::CachedCast<const IInterceptor>(p);
    const auto* gate = engine::CachedCast<const WarpGateSlotPartition>(p);
    out.push_back({p, p->Position, p->IsVertical, interceptor && interceptor->IsInterceptEnable(),
                   gate ? gate->GetWarpDestinationSlot() : nullptr});
  }
}

bool WallsStandAsWalked(const BoardManager& board, const std::vector<SupplyMemo::Wall>& walked) {
  if (walked.size() != board.SlotPartitions.size()) return false;
  static thread_local std::vector<SupplyMemo::Wall> now;
  ReadWalls(board, now);
  return now == walked;
}

// Debug builds read the inputs again on each walk kept without a noted change, and stop the program when
// one differs, so a write that forgets its note shows in the tests.
#ifdef NDEBUG
constexpr bool kCheckKeptInputs = false;
#else
constexpr bool kCheckKeptInputs = true;
#endif

bool InputsStandAsWalked(const BoardManager& board) {
  const SupplyMemo& memo = Memo();
  for (std::size_t i = 0; i < memo.entries.size(); ++i)
    if (memo.entries[i].input != SupplyInput(board.SlotList[i])) return false;
  return true;
}

bool MarksStandAsWalked(const BoardManager& board) {
  SupplyMemo& memo = Memo();
  if (memo.board != &board || memo.layout != LayoutStamp() || memo.entries.size() != board.SlotList.size() ||
      !WallsStandAsWalked(board, memo.walls))
    return false;
  // The marks are written by partial walks too (and by hand in tests).
  for (std::size_t i = 0; i < memo.entries.size(); ++i) {
    const SupplyMemo::Entry& e = memo.entries[i];
    const Slot* s = board.SlotList[i];
    if (e.slot != s || e.onPath != s->IsOnSupplyPath || e.priority != s->SupplySourcePriority) return false;
  }
  if (memo.changes == SupplyChanges()) {
    if (kCheckKeptInputs && !InputsStandAsWalked(board)) {
      std::fprintf(stderr, "FallPathManager: the kept supply walk is stale: a write noted no supply change\n");
      std::abort();
    }
    return true;
  }
  // A noted change often leaves the inputs as they were (a blocking piece moved and back, a cover on a piece
  // that stops the supply anyway).
  if (!InputsStandAsWalked(board)) return false;
  memo.changes = SupplyChanges();
  return true;
}
}  // namespace

void FallPathManager::ForgetSupplyWalk() { ++LayoutStamp(); }

void FallPathManager::NoteSupplyChange() { ++SupplyChanges(); }

bool FallPathManager::BearsOnSupply(const Piece* p) {
  return p && (p->Generator() || p->TopFrontLayer() || !p->Fallable());
}

void FallPathManager::UpdateAllSupplyArea() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  if (MarksStandAsWalked(*board)) return;
  static unsigned lastStamp = 0;
  if (++lastStamp == 0) ++lastStamp;
  auto& stack = SupplyStack();
  stack.clear();
  auto& memo = Memo();
  memo.board = nullptr;
  memo.entries.clear();
  for (Slot* s : board->SlotList) {
    const std::uint8_t input = SupplyInput(s);
    const bool gen = (input & 1) != 0;
    s->IsOnSupplyPath = gen;
    s->SupplySourcePriority = gen ? INT_MAX : 0;
    if (gen) stack.push_back(s);
    memo.entries.push_back({s, input, false, 0});
  }
  SpreadSupply(*board, stack, lastStamp);
  ReadWalls(*board, memo.walls);
  for (auto& e : memo.entries) {
    e.onPath = e.slot->IsOnSupplyPath;
    e.priority = e.slot->SupplySourcePriority;
  }
  memo.board = board;
  memo.layout = LayoutStamp();
  memo.changes = SupplyChanges();
}

void FallPathManager::UpdateSupplyArea(Slot* start) {
  auto* board = BoardManager::Instance();
  if (!board || !start) return;
  auto& stack = SupplyStack();
  stack.assign(1, start);
  SpreadSupply(*board, stack, 0);
}

namespace {
// Inline: asked on every refill attempt, most of which find every destination taken.
[[gnu::always_inline]] inline const FallDestination* FirstAcceptable(BoardManager& board, Slot* from) {
  for (const auto& d : from->FallDestinations) {
    // All pure: the plain reads first, the swap question (a service call) last.
    if (d.slot->IsOnSupplyPath && d.priority < d.slot->SupplySourcePriority) continue;
    if (!d.slot->IsFreeToSupply()) continue;
    if (board.IsBanPieceMoveByPartition(from->Position, d.direction)) continue;
    if (d.slot->IsSwapping()) continue;
    return &d;
  }
  return nullptr;
}

// A piece generator's step: it makes the next piece of its list into the first slot that takes one. Out of
// line, so the plain piece's step (asked on every refill, mostly in vain) stays small.
[[gnu::noinline]] bool GeneratorFall(BoardManager& board, Slot* slot, IPieceGenerator* gen) {
  if (!gen->IsGeneratable()) return false;
  const FallDestination* d = FirstAcceptable(board, slot);
  if (!d) return false;
  auto next = gen->GetNextPieceInfo();
  gen->ProceedIndex();
  gen->OnGeneratePiece();
  if (!next) return false;
  PieceInfo info;
  info.pieceType = next->m_pieceType;
  info.pieceColor = next->m_pieceColor;
  info.durability = next->m_durability;
  Piece* made = board.GeneratePiece(info, true);
  if (!made) return false;
  Slot* target = d->slot;
  const Direction::Type dir = d->direction;
  if (d->warpGate) {
    const Vector2Int v = Direction::GetVector(Direction::Reverse(d->warpGate->PortalDirection));
    target->SetPiece(made, false);
    target->StartFall(v, true);
    if (Piece* copy = board.CopyPiece(made)) {
      copy->transform()->SetParent(slot->transform(), false);
      if (copy->Fallable()) copy->Fallable()->StartWarpEnterFall(Direction::GetVector(dir));
    }
    return true;
  }
  target->SetPiece(made, false);
  target->StartFall(Direction::GetVector(Direction::Reverse(dir)), false);
  slot->OnEmpty();
  return true;
}
}  // namespace

namespace {
// The move of one fall step, once its destination is known. Out of line: most attempts find none, and
// they stay small.
[[gnu::noinline]] bool FallTo(BoardManager& board, Slot* slot, Piece* piece, const FallDestination* d) {
  Slot* target = d->slot;
  const Direction::Type dir = d->direction;
  if (d->warpGate) {
    const Vector2Int v = Direction::GetVector(Direction::Reverse(d->warpGate->PortalDirection));
    Piece* copy = board.CopyPiece(piece);
    if (copy) {
      target->SetPiece(copy, false);
      target->StartFall(v, true);
    }
    if (piece->Fallable()) piece->Fallable()->StartWarpEnterFall(Direction::GetVector(dir));
    slot->ReleasePiece();
  } else {
    board.ExchangePieces(slot, target, false);
    target->StartFall(Direction::GetVector(Direction::Reverse(dir)), false);
  }
  slot->OnEmpty();
  return true;
}
}  // namespace

bool FallPathManager::TryFall(Slot* slot) {
  auto* board = BoardManager::Instance();
  if (!slot || !board) return false;
  return TryFall(*board, slot);
}

bool FallPathManager::TryFall(BoardManager& board, Slot* slot) {
  Piece* piece = slot->GetPiece();
  if (!piece) return false;
  if (auto* gen = piece->Generator()) return GeneratorFall(board, slot, gen);
  // Both questions are pure; most refill attempts find every destination taken, so that is asked first.
  const FallDestination* d = FirstAcceptable(board, slot);
  if (!d || !slot->IsFallable()) return false;
  return FallTo(board, slot, piece, d);
}

void FallPathManager::OnFallFinish(Slot* slot) {
  if (!slot) return;
  Piece* piece = slot->GetPiece();
  if (!piece) return;
  if (auto* board = BoardManager::Instance(); board && TryFall(*board, slot)) return;
  if (IFallable* f = slot->GetPiece() ? slot->GetPiece()->Fallable() : nullptr) f->StartLanding();
}

}  // namespace puzzle::board
