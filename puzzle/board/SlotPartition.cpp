/*
 * Places partitions on cell edges, tests steps against them and finds where a warp gate leads.
 * Setting a position or linking a gate raises the shared layout stamp. FindOtherGate searches the
 * board's partition list, so both gates must be listed with their IDs set before it runs, and it
 * links one side only.
 */
#include "puzzle/board/SlotPartition.h"

#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/PartitionEdges.h"

namespace puzzle::board {

void SlotPartition::Initialize(Vector2Int position, Direction::Type d) {
  ++PartitionEdges::LayoutStamp();
  Position = position;
  float turn = 0;
  switch (d) {
    case Direction::Type::Top: IsVertical = false; break;
    case Direction::Type::Bottom: IsVertical = false; turn = 180; break;
    case Direction::Type::Left: IsVertical = true; turn = 90; break;
    case Direction::Type::Right: IsVertical = true; turn = 270; break;
    default: break;
  }
  transform()->SetLocalEulerAngles({0, 0, turn});
}

bool SlotPartition::IsIntercept(Vector2Int p, Direction::Type d) const {
  if (!Direction::IsInCross(d)) return false;
  const bool horizontalStep = d == Direction::Type::Left || d == Direction::Type::Right;
  if (horizontalStep != IsVertical) return false;
  // An edge is stored under the cell to its right or above it, so both ways across agree: Right
  // from (2,3) and Left from (3,3) both test (3,3).
  Vector2Int o{0, 0};
  if (d == Direction::Type::Right) o = {1, 0};
  if (d == Direction::Type::Top) o = {0, 1};
  return Position == p + o;
}

void WarpGateSlotPartition::Initialize(Vector2Int position, Direction::Type d) {
  SlotPartition::Initialize(position, d);
  const auto& colors = Services::Settings().WarpgateEffectColors;
  // ID picks the colour, so it must be set before this call; an empty list leaves the colour as it
  // was.
  if (!colors.empty()) effectColor = ListExtension::LoopElementAt(colors, ID);
}

void WarpGateSlotPartition::FindOtherGate() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  ++PartitionEdges::LayoutStamp();  // the partner decides where this gate's edge leads
  for (SlotPartition* p : board->SlotPartitions)
    if (auto* gate = dynamic_cast<WarpGateSlotPartition*>(p); gate && gate != this && gate->ID == ID) OtherGate = gate;
}

Slot* WarpGateSlotPartition::GetWarpDestinationSlot() const {
  if (!OtherGate) return nullptr;
  auto* board = BoardManager::Instance();
  if (!board) return nullptr;
  // With the partner at (4,5), Bottom gives (4,4), Left gives (3,5), and Top or Right give (4,5)
  // itself, the cell above or right of the edge.
  Vector2Int cell = OtherGate->Position;
  switch (OtherGate->PortalDirection) {
    case Direction::Type::Bottom: cell = cell + Vector2Int{0, -1}; break;
    case Direction::Type::Left: cell = cell + Vector2Int{-1, 0}; break;
    case Direction::Type::Top:
    case Direction::Type::Right: break;
    default: return nullptr;
  }
  return board->GetSlot(cell);
}

}  // namespace puzzle::board
