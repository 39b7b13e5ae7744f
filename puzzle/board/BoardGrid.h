#pragma once
// Ties grid positions to the scene: the board's tile map (stacked layers of tiles, a rotation per cell),
// the world centre of a cell, the checkered slot tiles and the outline tiles drawn around the board. The
// tile map is kept as data so a headless run and a renderer see the same cells. Developer overlays paint
// the supply paths over the slot tiles and the predicted board below the board (y - 10).
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "engine/BlockPool.h"
#include "engine/Disposable.h"
#include "engine/Math.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace puzzle::board {

using engine::Vector2Int;
using engine::Vector3;

enum class SlotOutlineType : int { Point = 0, Line1 = 1, Line2 = 2, Line3 = 3, Line4 = 4 };

enum class TileKind : int {
  SlotTile,
  DarkSlotTile,
  Outline0,
  Outline1,
  Outline2,
  Outline3,
  Outline4,
  TestRed,
  TestBlue,
  // The developer overlay of the predicted board, one tile per piece colour and one for other kinds.
  TestWhitePiece,
  TestBlackPiece,
  TestRedPiece,
  TestBluePiece,
  TestYellowPiece,
  TestGreenPiece,
  TestUnknownPiece,
};

struct Tile {
  TileKind kind = TileKind::SlotTile;
  float rotation = 0;  // degrees about the axis out of the screen, counter-clockwise positive
};

namespace SlotOutline {
float GetRotation(SlotOutlineType type, int slotDirection);
}

class BoardGrid : public foundation::SingletonBehaviour<BoardGrid>, public foundation::IScriptTarget {
 public:
  // The scripts reach it as "Tilemap".
  const foundation::ScriptBinding& GetBinding() const override;
  // World units between the centres of two neighbouring cells, and the world centre of cell (0, 0).
  float cellSize = 1.0f;
  Vector3 origin;

  float TileSize() const { return m_tileSize; }
  Vector3 GetTilemapPosition(Vector2Int position) const;
  Vector2Int WorldToCell(Vector3 world) const;
  void SetSlotTile(Vector2Int slotPos);
  void SetSlotOutlineTile(Vector2Int position, SlotOutlineType type, int outlineDirection);
  // For the story scripts: a cell's centre on the system canvas (to point at it from the interface), and
  // a named scene object put at a world point (nothing when no object has that name).
  Vector3 GetSystemCanvasPositionOnTilemap(Vector2Int tilemapPosition) const;
  void SetWorldPosition(const std::string& objectName, Vector3 position);
  void Clear() {
    m_tiles.clear();
    ++m_revision;
  }

  // Developer overlays. Supply paths: red where the slot's supply source priority is 1, blue where it is
  // higher, the plain slot tile elsewhere.
  void TestUpdateSupplyInfoTiles();
  // The predicted board at (x, y - 10): a blue frame on layer 5 and the predicted piece on layer 1; draws
  // nothing while IsEnablePredictionBoardTile is false.
  void TestUpdatePredictionBoardTile();
  // "blue" or "red" paints the slot cell; any other text does nothing.
  void TestChangeSlotTile(Vector2Int _pos, const std::string& _tileColor);
  void TestTogglePredictionBoardTile() { IsEnablePredictionBoardTile = !IsEnablePredictionBoardTile; }
  bool IsEnablePredictionBoardTile = false;

  // The tile at (x, y, layer), or null.
  const Tile* GetTile(Vector2Int position, int layer) const;
  std::size_t TileCount() const { return m_tiles.size(); }
  // Every tile by (x, y, layer), and a count that moves on with each change of them, so a drawing of the
  // tiles looks at them again only when they changed.
  // Made anew with every board: the nodes come from the engine's recycled blocks.
  using TileMap = std::map<std::tuple<int, int, int>, Tile, std::less<std::tuple<int, int, int>>,
                           engine::BlockAllocator<std::pair<const std::tuple<int, int, int>, Tile>>>;
  const TileMap& Tiles() const { return m_tiles; }
  std::uint64_t Revision() const { return m_revision; }

 protected:
  void AwakeChild() override;

 private:
  void SetTile(Vector2Int position, int layer, TileKind kind) {
    m_tiles[{position.x, position.y, layer}] = Tile{kind, 0};
    ++m_revision;
  }
  void RemoveTile(Vector2Int position, int layer) {
    m_tiles.erase({position.x, position.y, layer});
    ++m_revision;
  }

  float m_tileSize = 1.0f;
  TileMap m_tiles;
  std::uint64_t m_revision = 0;
  engine::Subscription m_levelInit;
};

}  // namespace puzzle::board
