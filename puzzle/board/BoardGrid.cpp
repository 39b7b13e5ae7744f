/*
 * Converts between grid cells and world points and keeps the board's tiles in one map keyed by x,
 * y and layer. Slot tiles, outlines and developer overlays are all written to that map, and each
 * write raises the revision that tells a drawing to look again. The grid offers itself to the
 * scripts when it wakes, and it empties the map whenever a level is initialised.
 */
#include "puzzle/board/BoardGrid.h"

#include <cmath>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

float SlotOutline::GetRotation(SlotOutlineType type, int d) {
  using D = Direction::Type;
  // Straight lines are turned by side, counter-clockwise from Top at 0 degrees; corner shapes are
  // turned by diagonal, from TopLeft at 0. A direction of the other family, or Null, gets 0 too,
  // and Line4 is not turned at all.
  const auto dir = static_cast<D>(d);
  switch (type) {
    case SlotOutlineType::Line1:
    case SlotOutlineType::Line3:
      return dir == D::Left ? 90.f : dir == D::Bottom ? 180.f : dir == D::Right ? 270.f : 0.f;
    case SlotOutlineType::Point:
    case SlotOutlineType::Line2:
      return dir == D::BottomLeft ? 90.f : dir == D::BottomRight ? 180.f : dir == D::TopRight ? 270.f : 0.f;
    default: return 0.f;
  }
}

const foundation::ScriptBinding& BoardGrid::GetBinding() const {
  // Built once, on the first request. The quoted names are what scripts use, so renaming a method
  // leaves them valid while changing a string breaks its scripts.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("BoardGrid")
          .Op("GetTilemapPosition", &BoardGrid::GetTilemapPosition, {"_position"})
          .Op("GetSystemCanvasPositionOnTilemap", &BoardGrid::GetSystemCanvasPositionOnTilemap, {"tilemapPosition"})
          .Op("SetWorldPosition", &BoardGrid::SetWorldPosition, {"objectName", "position"})
          .Op("TestTogglePredictionBoardTile", &BoardGrid::TestTogglePredictionBoardTile)
          .Field("IsEnablePredictionBoardTile", &BoardGrid::IsEnablePredictionBoardTile);
  return binding;
}

void BoardGrid::AwakeChild() {
  foundation::ScriptTargetRegistry().AddTarget(this, "Tilemap");
  m_levelInit = Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) { Clear(); });
  // The origin cancels out, which leaves the cell size as it is at this moment. A cellSize changed
  // later moves the cells but not TileSize().
  m_tileSize = GetTilemapPosition({1, 0}).x - GetTilemapPosition({0, 0}).x;
}

Vector3 BoardGrid::GetTilemapPosition(Vector2Int p) const {
  return {origin.x + p.x * cellSize, origin.y + p.y * cellSize, origin.z};
}

Vector3 BoardGrid::GetSystemCanvasPositionOnTilemap(Vector2Int p) const {
  return Services::LevelFlow().WorldToSystemCanvas(GetTilemapPosition(p));
}

void BoardGrid::SetWorldPosition(const std::string& objectName, Vector3 position) {
  if (auto* go = engine::Engine::Current().Find(objectName)) go->transform()->SetPosition(position);
}

namespace {
// std::floor of a float in int range, in integer arithmetic: blasts ask the cell of every piece on each
// step, and baseline x86-64 has no single instruction for the float floor.
int FloorToInt(float v) {
  // The cast cuts towards zero, so only negative fractions need the step down: -1.3 becomes -1,
  // which is above -1.3, and the result is -2, while 2.7 gives 2 directly.
  const int t = static_cast<int>(v);
  return static_cast<float>(t) > v ? t - 1 : t;
}
}  // namespace

Vector2Int BoardGrid::WorldToCell(Vector3 w) const {
  // Half a cell is added because a cell's position is its centre: with size 1 and origin 0, cell 2
  // takes in x from 1.5 up to, but not including, 2.5.
  return {FloorToInt((w.x - origin.x) / cellSize + 0.5f), FloorToInt((w.y - origin.y) / cellSize + 0.5f)};
}

void BoardGrid::SetSlotTile(Vector2Int p) {
  // Compared with 0 and not with 1, because the remainder of a negative odd sum is -1 in C++; the
  // checker pattern thus runs on across negative cells.
  const bool odd = ((p.x + p.y) % 2) != 0;
  SetTile(p, 0, odd ? TileKind::DarkSlotTile : TileKind::SlotTile);
}

void BoardGrid::SetSlotOutlineTile(Vector2Int p, SlotOutlineType type, int direction) {
  const int t = static_cast<int>(type);
  if (t < 0 || t > 4) return;
  // One cell can receive several outline tiles, such as two lines facing each other, so a new tile
  // takes the lowest free layer instead of replacing an earlier one.
  int layer = 0;
  while (m_tiles.count({p.x, p.y, layer})) ++layer;
  // Relies on Outline0 to Outline4 standing together in TileKind, in the order of SlotOutlineType:
  // Line2 is 2 and becomes Outline2.
  m_tiles[{p.x, p.y, layer}] = Tile{static_cast<TileKind>(static_cast<int>(TileKind::Outline0) + t),
                                    SlotOutline::GetRotation(type, direction)};
  ++m_revision;
}

const Tile* BoardGrid::GetTile(Vector2Int p, int layer) const {
  auto it = m_tiles.find({p.x, p.y, layer});
  return it == m_tiles.end() ? nullptr : &it->second;
}

void BoardGrid::TestUpdateSupplyInfoTiles() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (Slot* slot : board->SlotList) {
    TileKind kind = TileKind::SlotTile;
    if (slot->IsOnSupplyPath && slot->SupplySourcePriority == 1) kind = TileKind::TestRed;
    else if (slot->IsOnSupplyPath && slot->SupplySourcePriority > 1) kind = TileKind::TestBlue;
    SetTile(slot->Position, 0, kind);
  }
}

namespace {
std::optional<TileKind> PredictedPieceTile(const Piece* piece) {
  // No value means that no tile is drawn, and the caller then removes the old one. A piece of
  // another kind, or one without a colour part, gets the unknown tile instead.
  if (!piece) return std::nullopt;
  if (piece->GetPieceType() != PieceType::NormalPiece || !piece->Colored()) return TileKind::TestUnknownPiece;
  switch (piece->Colored()->GetColor()) {
    case ColorLabel::White: return TileKind::TestWhitePiece;
    case ColorLabel::Black: return TileKind::TestBlackPiece;
    case ColorLabel::Red: return TileKind::TestRedPiece;
    case ColorLabel::Blue: return TileKind::TestBluePiece;
    case ColorLabel::Green: return TileKind::TestGreenPiece;
    case ColorLabel::Yellow: return TileKind::TestYellowPiece;
    default: return std::nullopt;
  }
}
}  // namespace

void BoardGrid::TestUpdatePredictionBoardTile() {
  if (!IsEnablePredictionBoardTile) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (Slot* slot : board->SlotList) {
    // The overlay stands ten rows below the board: the slot at (3, 4) is shown at (3, -6).
    const Vector2Int cell{slot->Position.x, slot->Position.y - 10};
    SetTile(cell, 5, TileKind::TestBlue);
    // A cell whose predicted piece has gone must lose its tile, or the picture of an earlier call
    // would remain.
    if (auto kind = PredictedPieceTile(slot->Prediction().GetPiece())) SetTile(cell, 1, *kind);
    else RemoveTile(cell, 1);
  }
}

void BoardGrid::TestChangeSlotTile(Vector2Int pos, const std::string& color) {
  if (color == "blue") SetTile(pos, 0, TileKind::TestBlue);
  else if (color == "red") SetTile(pos, 0, TileKind::TestRed);
}

}  // namespace puzzle::board
