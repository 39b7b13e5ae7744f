/*
 * Keeps a sparse grid of tile sprites and draws each filled cell as one sprite command. Cells are
 * measured in the transform's local space, so moving, turning or scaling the transform carries the
 * whole grid, and the lookups between world and cell follow it.
 */
#include "engine/scene/TilemapRenderer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Camera.h"

namespace engine {

void TilemapRenderer::SetTile(Vector2Int cell, std::shared_ptr<Sprite> tile) {
  // Setting no tile erases the cell, so the map never stores a null sprite and its size is the
  // count of filled cells.
  if (!tile) {
    RemoveTile(cell);
    return;
  }
  m_tiles[{cell.x, cell.y}] = std::move(tile);
}

Vector2Int TilemapRenderer::WorldToCell(Vector3 world) const {
  const Vector3 local = transform()->InverseTransformPoint(world);
  const float size = cellSize > 0 ? cellSize : 1.0f;
  // Floor, not a plain cast, keeps cells even below zero: at size 1 a local x of -0.25 belongs to
  // cell -1, where a cast would give 0.
  return {static_cast<int>(std::floor(local.x / size)), static_cast<int>(std::floor(local.y / size))};
}

Vector3 TilemapRenderer::GetCellCenterWorld(Vector2Int cell) const {
  return transform()->TransformPoint({(static_cast<float>(cell.x) + 0.5f) * cellSize,
                                      (static_cast<float>(cell.y) + 0.5f) * cellSize, 0});
}

void TilemapRenderer::Draw(const Camera& cam, DrawList& out) const {
  if (color_.a <= 0) return;
  const Transform* t = transform();
  // The map's order draws columns left to right, and each column from the bottom up.
  for (const auto& [cell, sprite] : m_tiles) {
    const float x0 = static_cast<float>(cell.first) * cellSize, y0 = static_cast<float>(cell.second) * cellSize;
    const float x1 = x0 + cellSize, y1 = y0 + cellSize;
    // The same corner order as SpriteRenderer uses, starting at the lower left and going up first.
    const Vector3 corners[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Sprite;
    cmd.source = gameObject();
    for (std::size_t i = 0; i < 4; ++i) {
      const Vector3 s = cam.WorldToScreenPoint(t->TransformPoint(corners[i]));
      cmd.corners[i] = {s.x, s.y};
    }
    cmd.color = color_;
    cmd.sprite = sprite;
    cmd.sliced = false;
    cmd.uv = Rect(mainTextureOffset_.x, mainTextureOffset_.y, mainTextureScale_.x, mainTextureScale_.y);
    out.commands.push_back(std::move(cmd));
  }
}

}  // namespace engine
