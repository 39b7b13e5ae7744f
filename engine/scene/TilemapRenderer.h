#pragma once
// A tile layer in world space: a grid of square cells, each holding a tile sprite or none, drawn by the
// cameras like any renderer (one sprite per filled cell, stretched over the cell). Cell (0, 0) has its
// lower-left corner at the transform's position; cells grow right and up.
#include <map>
#include <memory>
#include <utility>

#include "engine/Math.h"
#include "engine/scene/Renderers.h"

namespace engine {

class TilemapRenderer : public Renderer {
 public:
  float cellSize = 1.0f;

  void SetTile(Vector2Int cell, std::shared_ptr<Sprite> tile);
  // Empties the cell; nothing for an empty one.
  void RemoveTile(Vector2Int cell) { m_tiles.erase({cell.x, cell.y}); }
  void ClearAllTiles() { m_tiles.clear(); }
  bool HasTile(Vector2Int cell) const { return m_tiles.count({cell.x, cell.y}) != 0; }
  std::size_t TileCount() const { return m_tiles.size(); }
  // The cell holding a world point, and the world centre of a cell.
  Vector2Int WorldToCell(Vector3 world) const;
  Vector3 GetCellCenterWorld(Vector2Int cell) const;

  void Draw(const Camera& camera, DrawList& out) const override;

 private:
  std::map<std::pair<int, int>, std::shared_ptr<Sprite>> m_tiles;
};

}  // namespace engine
