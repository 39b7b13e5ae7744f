/*
 * Works out which cells and walls a blast can reach, then spends those entries as its trigger
 * touches things. Initialize fills the four lists through AppendExplosionTargets, TriggerCells
 * reports the cells covered in a step, and the OnContact handlers look the touched position up
 * before telling anything to react. The slot handler just reads the piece list while the piece
 * handler spends from it, so a slot contact that follows the piece's contact leaves the back layer
 * alone. FixedUpdate counts the lifetime down and ends the blast through OnFinishAnimationEvent.
 */
#include "puzzle/gimmicks/BombExplosion.h"

#include "puzzle/board/SlotEffects.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/board/SlotPartition.h"
#include "puzzle/gimmicks/ExplosionImpact.h"
#include "puzzle/gimmicks/GimmickCapabilities.h"
#include "puzzle/gimmicks/GimmickSettings.h"

namespace puzzle::gimmicks {

using board::ConstantValue::SlotXNumberInWave;
using board::ConstantValue::SlotYNumberInWave;

namespace {

// Takes out one entry at most and tells whether there was one. The contact handlers use that
// answer as their once-only check, so a position listed twice could be spent twice.
bool Erase(std::vector<Vector2Int>& list, Vector2Int p) {
  auto it = std::find(list.begin(), list.end(), p);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}
bool Has(const std::vector<Vector2Int>& list, Vector2Int p) { return std::find(list.begin(), list.end(), p) != list.end(); }

void React(board::BoardElement* e) {
  if (auto* r = engine::CachedCast<board::IReactiveToExplosion>(e)) r->ReactToExplosion();
}

// Area cells of the middle (radius 2, reach 3) and large (radius 3, reach 4) blasts, row by row.
std::vector<Vector2Int> AreaOffsets(int r) {
  std::vector<Vector2Int> out;
  // Cutting by |dx| + |dy| trims the square's corners. For r = 2 the reach is 3, so the four cells
  // with a sum of 4 drop out and 21 of 25 remain; for r = 3 the reach is 4 and 37 of 49 remain.
  const int reach = r + 1;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx)
      if (std::abs(dx) + std::abs(dy) <= reach) out.push_back({dx, dy});
  return out;
}

// The offsets are worked out once: an area blast lists its cells on every physics step it lives.
template <typename F>
void ForAreaCells(BombExplosionType type, F&& f) {
  // Function statics in a template belong to one instantiation, so each distinct callable type
  // passed in builds its own pair of lists on first use.
  static const std::vector<Vector2Int> middle = AreaOffsets(2), large = AreaOffsets(3);
  for (Vector2Int o : type == BombExplosionType::Large ? large : middle) f(o);
}

// Appends the four lists of a blast to the vectors given (a pooled blast refills its own, keeping their
// memory).
template <typename HasSlot>
void AppendExplosionTargets(BombExplosionType type, Vector2Int c, Vector2Int d, const HasSlot& hasSlot,
                            std::vector<Vector2Int>& pieces, std::vector<Vector2Int>& backLayers,
                            std::vector<Vector2Int>& vWalls, std::vector<Vector2Int>& hWalls) {
  auto cell = [&](Vector2Int p) {
    if (!hasSlot(p)) return;
    pieces.push_back(p);
    backLayers.push_back(p);
  };
  // Skips the slot check, so the centre of a mini-cross or missile blast is listed even where no
  // slot stands.
  auto always = [&](Vector2Int p) {
    pieces.push_back(p);
    backLayers.push_back(p);
  };
  switch (type) {
    case BombExplosionType::Line: {
      const bool sideways = d.x != 0;
      // The walk starts at the blast's own cell and runs a whole board length wherever that cell
      // lies; positions without a slot are dropped by `cell`, which also lets a line continue past
      // gaps.
      const int n = sideways ? SlotXNumberInWave : SlotYNumberInWave;
      for (int i = 0; i < n; ++i) cell({c.x + i * d.x, c.y + i * d.y});
      // The ranges below are kept as the level data expects them: relative towards Right and Top, absolute
      // down to row/column 0 towards Left and Bottom.
      if (d.x > 0)
        for (int i = 1; i <= 12; ++i) vWalls.push_back({c.x + i, c.y});
      else if (d.x < 0)
        for (int i = c.x; i >= 0; --i) vWalls.push_back({i, c.y});
      else if (d.y > 0)
        for (int i = 1; i <= 10; ++i) hWalls.push_back({c.x, c.y + i});
      else if (d.y < 0)
        for (int i = c.y; i >= 0; --i) hWalls.push_back({c.x, i});
      break;
    }
    case BombExplosionType::Middle:
      ForAreaCells(type, [&](Vector2Int o) { cell(c + o); });
      // Lists the walls lying between two covered cells of a row, not those on the outer edge.
      // Rows with |dy| <= 1 cover five cells and get the four offsets -1 to 2; rows with |dy| = 2
      // cover three cells and get 0 and 1. The second loop does the same with the axes swapped.
      for (int dy = -2; dy <= 2; ++dy) {
        const int lo = std::abs(dy) <= 1 ? -1 : 0, hi = std::abs(dy) <= 1 ? 2 : 1;
        for (int a = lo; a <= hi; ++a) vWalls.push_back({c.x + a, c.y + dy});
      }
      for (int dx = -2; dx <= 2; ++dx) {
        const int lo = std::abs(dx) <= 1 ? -1 : 0, hi = std::abs(dx) <= 1 ? 2 : 1;
        for (int a = lo; a <= hi; ++a) hWalls.push_back({c.x + dx, c.y + a});
      }
      break;
    case BombExplosionType::Large: {
      ForAreaCells(type, [&](Vector2Int o) { cell(c + o); });
      // The same inner-wall rule for the larger area, where `a` is the wall's offset and `other`
      // the row or column it stands in. The limits differ by sign because wall offset a separates
      // cells a - 1 and a. At other = 2 the cells run from -2 to 2, and the kept offsets are -1 to
      // 2.
      auto keep = [](int a, int other) {
        if (a < 0) return std::abs(a) + std::abs(other) <= 3;
        if (a == 0) return true;
        return std::abs(a) + std::abs(other) <= 4;
      };
      for (int a = -2; a <= 3; ++a)
        for (int dy = -3; dy <= 3; ++dy)
          if (keep(a, dy)) vWalls.push_back({c.x + a, c.y + dy});
      for (int a = -2; a <= 3; ++a)
        for (int dx = -3; dx <= 3; ++dx)
          if (keep(a, dx)) hWalls.push_back({c.x + dx, c.y + a});
      break;
    }
    case BombExplosionType::MiniCross:
      always(c);
      cell({c.x, c.y + 1});
      cell({c.x, c.y - 1});
      cell({c.x - 1, c.y});
      cell({c.x + 1, c.y});
      // The four sides of the centre cell: its own coordinate gives the left and lower wall, one
      // more gives the right and upper wall.
      vWalls.insert(vWalls.end(), {c, {c.x + 1, c.y}});
      hWalls.insert(hWalls.end(), {c, {c.x, c.y + 1}});
      break;
    case BombExplosionType::Missile: always(c); break;
    default: break;
  }
}

}  // namespace

ExplosionTargets MakeExplosionTargets(BombExplosionType type, Vector2Int c, Vector2Int d,
                                      const std::function<bool(Vector2Int)>& hasSlot) {
  // Goes through the same routine as a live blast, so a list asked for in advance agrees with what
  // a blast of that kind would fill for the same slots.
  ExplosionTargets t;
  AppendExplosionTargets(type, c, d, hasSlot, t.TargetPiecePositions, t.TargetBackLayerPositions,
                         t.TargetVerticalPartitionPositions, t.TargetHorizontalPartitionPositions);
  return t;
}

// Run when a blast is rented and again before each refill, so a reused blast carries nothing over
// from its last use.
void BombExplosion::ClearTargets() {
  TargetPiecePositions.clear();
  TargetBackLayerPositions.clear();
  TargetVerticalPartitionPositions.clear();
  TargetHorizontalPartitionPositions.clear();
}

void BombExplosion::FillTargets(Vector2Int moveDirection) {
  auto* board = board::BoardManager::Instance();
  // AppendExplosionTargets only adds, so the lists have to be emptied first. With no board the
  // slot check fails for every cell, and just the unconditional centres and the walls get listed.
  ClearTargets();
  AppendExplosionTargets(
      GetBombExplosionType(), m_cell, moveDirection,
      [board](Vector2Int p) { return board && board->GetSlot(p) != nullptr; }, TargetPiecePositions,
      TargetBackLayerPositions, TargetVerticalPartitionPositions, TargetHorizontalPartitionPositions);
}

void BombExplosion::Initialize(Vector3 position, Vector2Int cell) {
  transform()->SetPosition(position);
  m_cell = cell;
  // The report reaches the board through the handlers BombExplosionManager::Track subscribed, so a
  // blast must be tracked before it is initialized to be counted.
  if (HoldsBoard()) OnBecomeUnstableObserver().OnNext({});
  FillTargets({});
  m_remaining = Lifetime();
  m_running = true;
}

void BombExplosion::OnFinishAnimationEvent() {
  // Stopped before removal, so a later physics step can't count the blast down and end it again.
  // Without a board the blast goes straight back to its pool.
  m_running = false;
  if (auto* board = board::BoardManager::Instance())
    board->RemoveBoardElement(this, false);
  else if (auto* pools = board::ObjectPoolManager::Instance())
    pools->Return(this);
}

void BombExplosion::FixedUpdate() {
  if (!m_running) return;
  m_remaining -= engine::Time::Get().fixedDeltaTime;
  // Repeated float subtraction can leave a tiny remainder where zero is due; the tolerance keeps
  // that from costing one more step.
  if (m_remaining <= 1e-6f) OnFinishAnimationEvent();
}

// Covers the same shape as the target lists but without asking for slots; the handlers' list
// lookups do the filtering. Kinds without a case of their own cover just their cell.
void BombExplosion::TriggerCells(std::vector<Vector2Int>& out) const {
  switch (GetBombExplosionType()) {
    case BombExplosionType::Middle:
    case BombExplosionType::Large: ForAreaCells(GetBombExplosionType(), [&](Vector2Int o) { out.push_back(m_cell + o); }); break;
    case BombExplosionType::MiniCross:
      out.push_back(m_cell);
      out.push_back({m_cell.x, m_cell.y + 1});
      out.push_back({m_cell.x, m_cell.y - 1});
      out.push_back({m_cell.x - 1, m_cell.y});
      out.push_back({m_cell.x + 1, m_cell.y});
      break;
    default: out.push_back(m_cell); break;
  }
}

void BombExplosion::OnContactSlot(board::Slot* slot) {
  const Vector2Int pos = slot->Position;
  // The back layer entry pays for the slot's shine, once per blast. Whether the back layer itself
  // is hit is decided below from the piece list.
  if (Erase(TargetBackLayerPositions, pos))
    if (auto* shine = slot->GetSlotShine()) shine->StartShineAnimation();
  if (!Has(TargetPiecePositions, pos)) return;
  board::BackLayer* back = slot->m_backLayer;
  if (!engine::CachedCast<board::IReactiveToExplosion>(back)) return;
  auto* board = board::BoardManager::Instance();
  // A piece may be held by a neighbouring slot while its own position is this cell, so the 3x3
  // slots around are searched by piece position. The first one found decides: the back layer
  // reacts only if that piece has no front layer and lets damage through, and the search ends
  // either way.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      board::Slot* n = board ? board->GetSlot(pos + Vector2Int{dx, dy}) : nullptr;
      board::Piece* over = n ? n->GetPiece() : nullptr;
      if (!over || over->GetIntPosition() != pos) continue;
      if (!over->TopFrontLayer() && over->IsDamageableToBackLayerKind()) React(back);
      return;
    }
  // No piece covers the cell, so the back layer takes the blast directly.
  React(back);
}

void BombExplosion::OnContactPiece(board::Piece* piece) {
  const Vector2Int c = piece->GetIntPosition();
  if (!Has(TargetPiecePositions, c)) return;
  // A bomb of this type that is already being destroyed is passed over with its entry unspent, so
  // another piece at the cell can still be hit.
  if (piece->GetPieceType() == board::PieceType::MiniCrossAndMissileBomb &&
      piece->StateType() == board::PieceStateType::Destroying)
    return;
  // Spent before anything reacts, so a contact on the same cell raised by those reactions finds no
  // entry.
  Erase(TargetPiecePositions, c);
  const bool isLine = GetBombExplosionType() == BombExplosionType::Line;
  if (isLine) AddImpactToPieces(BombExplosionType::Line, transform()->position());
  // A front layer takes the whole hit: neither the piece nor the back layer below is told.
  if (board::FrontLayer* top = piece->TopFrontLayer()) {
    React(top);
    return;
  }
  // Set before the piece reacts, so a bomb set off by that reaction already carries this blast's
  // combo.
  if (auto* bomb = piece->Bomb()) bomb->SetComboID(ComboID);
  React(piece);
  // This may remove the blast itself, so what follows works from the piece and the local cell and
  // not from the blast's members.
  if (isLine && engine::CachedCast<IInterceptLineBombExplosion>(piece)) OnFinishAnimationEvent();
  if (piece->IsDamageableToBackLayerKind()) {
    auto* board = board::BoardManager::Instance();
    board::Slot* slot = board ? board->GetSlot(c) : nullptr;
    if (slot) React(slot->m_backLayer);
  }
}

void BombExplosion::OnContactPartition(board::SlotPartition* partition) {
  // Tested before the list is touched, so a wall that can't react leaves its entry in place.
  if (!engine::CachedCast<board::IReactiveToExplosion>(partition)) return;
  auto& list = partition->IsVertical ? TargetVerticalPartitionPositions : TargetHorizontalPartitionPositions;
  if (Erase(list, partition->Position)) React(partition);
}

// --- kinds ---

void LineBombExplosion::Initialize(Vector3 position, Vector2Int cell) {
  // Does the base set-up itself because the base fills the lists with a zero direction.
  // SetDirection has to come first: the lists, the speed and the angle all derive from
  // MoveDirection.
  transform()->SetPosition(position);
  m_cell = cell;
  // Both cells start equal, so the first swept path begins at the blast's own cell.
  m_previousCell = m_currentCell = cell;
  OnBecomeUnstableObserver().OnNext({});
  FillTargets(MoveDirection);
  const float speed = GimmickSettings::Instance().m_lineBombExplosionSpeed;
  Speed = {speed * static_cast<float>(MoveDirection.x), speed * static_cast<float>(MoveDirection.y), 0};
  float angle = 0;
  if (MoveDirection.y > 0) angle = 90;
  else if (MoveDirection.y < 0) angle = 270;
  else if (MoveDirection.x < 0) angle = 180;
  transform()->SetLocalEulerAngles({0, 0, angle});
  m_remaining = Lifetime();
  m_running = true;
}

float LineBombExplosion::Lifetime() const {
  auto* grid = board::BoardGrid::Instance();
  const auto& s = GimmickSettings::Instance();
  // Time is distance over speed: 12 tiles of size 1 at speed 24 would last 0.5 seconds. The speed
  // setting must not be zero.
  return s.LineExplosionTravelTiles * (grid ? grid->TileSize() : 1.0f) / s.m_lineBombExplosionSpeed;
}

void LineBombExplosion::FixedUpdate() {
  if (!m_running) return;
  auto* grid = board::BoardGrid::Instance();
  // Saved before the move so TriggerCells can sweep from the old cell to the new one. The base
  // countdown runs last because it may end the blast.
  m_previousCell = m_currentCell;
  transform()->SetPosition(transform()->position() + Speed * engine::Time::Get().fixedDeltaTime);
  m_currentCell = grid ? grid->WorldToCell(transform()->position()) : m_cell;
  BombExplosion::FixedUpdate();
}

void LineBombExplosion::TriggerCells(std::vector<Vector2Int>& out) const {
  const Vector2Int span = m_currentCell - m_previousCell;
  // Projects the move onto the direction to count the cells passed, so a fast blast skips none.
  // From (2,5) to (4,5) heading (1,0) gives 2 steps and the cells (2,5), (3,5) and (4,5). A move
  // backwards or off the line reports just the current cell.
  const int steps = span.x * MoveDirection.x + span.y * MoveDirection.y;
  if (steps < 0 || m_previousCell + MoveDirection * steps != m_currentCell) {
    out.push_back(m_currentCell);
    return;
  }
  for (int i = 0; i <= steps; ++i) out.push_back(m_previousCell + MoveDirection * i);
}

// Initialize reads the lifetime once when it starts the countdown, so a changed setting affects
// later blasts and not those already running.
float MiddleBombExplosion::Lifetime() const { return GimmickSettings::Instance().MiddleExplosionLifetime; }
float LargeBombExplosion::Lifetime() const { return GimmickSettings::Instance().LargeExplosionLifetime; }
float MiniCrossBombExplosion::Lifetime() const { return GimmickSettings::Instance().MiniCrossExplosionLifetime; }
float MissileBombExplosion::Lifetime() const { return GimmickSettings::Instance().MissileExplosionLifetime; }

}  // namespace puzzle::gimmicks
