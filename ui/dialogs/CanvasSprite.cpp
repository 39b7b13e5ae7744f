/*
 * Draws a sprite stretched over the whole rect of its object. SetSprite stores the sprite and
 * switches the object on or off with it; Populate combines colour and alpha, has BuildMesh compute
 * four corners in local space, moves them to world space and appends one draw command.
 */
#include "ui/dialogs/CanvasSprite.h"

#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace ui {

using namespace engine;

void CanvasSprite::SetSprite(std::shared_ptr<Sprite> sprite) {
  m_sprite = std::move(sprite);
  gameObject()->SetActive(m_sprite != nullptr);
}

CanvasSprite::Mesh CanvasSprite::BuildMesh(const Sprite& sprite, Vector2 rectSize, Vector2 rectPivot) {
  Mesh mesh;
  const Rect sr = sprite.rect();
  // An empty mesh answers a sprite without area or scale and keeps the divisions below from a zero
  // divisor; Populate then draws nothing.
  if (sr.width <= 0 || sr.height <= 0 || sprite.pixelsPerUnit <= 0) return mesh;
  const Vector2 s{rectSize.x / sr.width, rectSize.y / sr.height};
  const Vector2 pivotPx{sprite.pivot.x * sr.width, sprite.pivot.y * sr.height};
  // Shifts the scaled outline from the sprite's pivot to the rect's pivot, so the sprite's own
  // pivot cancels out. A 200 x 100 rect with pivot 0.5, 0.5 gets corners from -100, -50 to 100, 50
  // whatever the sprite's pivot is.
  const Vector2 t{s.x * pivotPx.x - rectPivot.x * rectSize.x, s.y * pivotPx.y - rectPivot.y * rectSize.y};
  // The sprite's outline in sprite units around its pivot, lower-left, upper-left, upper-right, lower-right.
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (const Vector2& uv : uvs) {
    const Vector2 v{(uv.x * sr.width - pivotPx.x) / sprite.pixelsPerUnit,
                    (uv.y * sr.height - pivotPx.y) / sprite.pixelsPerUnit};
    mesh.positions.push_back({v.x * sprite.pixelsPerUnit * s.x + t.x, v.y * sprite.pixelsPerUnit * s.y + t.y});
    mesh.uvs.push_back(uv);
  }
  mesh.triangles = {0, 1, 2, 2, 3, 0};
  return mesh;
}

void CanvasSprite::Populate(DrawList& out, const UiGraphicEntry& entry) const {
  auto* rt = rectTransform();
  if (!m_sprite || !rt) return;
  Color c = color_ * tint_;
  c.a *= entry.alpha;
  if (c.a <= 0.0f) return;
  const Mesh mesh = BuildMesh(*m_sprite, rt->size(), rt->pivot());
  if (mesh.positions.size() != 4) return;
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Sprite;
  cmd.source = gameObject();
  // The corners keep BuildMesh's order, starting at the lower left and going round by the upper
  // left.
  for (std::size_t i = 0; i < 4; ++i) {
    const Vector3 w = rt->TransformPoint({mesh.positions[i].x, mesh.positions[i].y, 0});
    cmd.corners[i] = {w.x, w.y};
  }
  cmd.color = c;
  cmd.sprite = m_sprite;
  cmd.borderScale = entry.canvas ? entry.canvas->scaleFactor() : 1.0f;
  cmd.clip = entry.clip;
  out.commands.push_back(std::move(cmd));
}

}  // namespace ui
