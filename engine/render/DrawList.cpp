/*
 * Rebuilds one frame's command list from the live scene. For each camera it gathers the renderers
 * that camera sees, sorts them and lets them append their commands, then lets the canvases append
 * theirs behind. Commands are painted in list order, so the order of appending decides what covers
 * what.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"

namespace engine {

Rect DrawCommand::Bounds() const {
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  auto grow = [&](Vector2 p) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  };
  for (auto& c : corners) grow(c);
  // Triangles and glyphs are measured by their own points, starting afresh so that the corners do
  // not widen the box; with no points the corners stand. The clip is not applied.
  if (kind == Kind::Triangles && !points.empty()) {
    x0 = x1 = points[0].x, y0 = y1 = points[0].y;
    for (auto& p : points) grow(p);
  }
  if (kind == Kind::Glyphs && glyphs && !glyphs->positions.empty()) {
    x0 = x1 = glyphs->positions[0].x, y0 = y1 = glyphs->positions[0].y;
    for (auto& p : glyphs->positions) grow(p);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::vector<const DrawCommand*> DrawList::From(const GameObject* source) const {
  std::vector<const DrawCommand*> out;
  for (auto& c : commands)
    if (c.source == source) out.push_back(&c);
  return out;
}

void BuildDrawList(DrawList& out) {
  out.Clear();
  out.width = Screen::width();
  out.height = Screen::height();
  auto cameras = Camera::allCameras();
  bool cleared = false;
  struct Item {
    const Renderer* r;
    int layer, order;
    float distance;
    std::size_t index;
  };
  std::vector<Item> items;
  const auto& renderers = Renderer::All();
  for (Camera* cam : cameras) {
    // The first camera with a solid colour sets the background; without one, the list keeps its
    // earlier colour, which Clear leaves alone.
    if (!cleared && cam->clearFlags == Camera::ClearFlags::SolidColor) out.clearColor = cam->backgroundColor, cleared = true;
    items.clear();
    Vector3 camPos = cam->transform()->position(), fwd = cam->transform()->forward();
    for (std::size_t i = 0; i < renderers.size(); ++i) {
      const Renderer* r = renderers[i];
      if (!r->isActiveAndEnabled() || !cam->Sees(r->gameObject()->layer())) continue;
      // Depth along the camera's view direction, not straight-line distance.
      float d = Vector3::Dot(r->transform()->position() - camPos, fwd);
      items.push_back({r, SortingLayers::IndexOf(r->sortingLayerName()), r->sortingOrder(), d, i});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
      // Farther renderers come first, so depth 8 is painted before depth 3 and lies beneath it.
      if (a.distance != b.distance) return a.distance > b.distance;
      // std::sort is not stable; the index fixes the order of full ties.
      return a.index < b.index;
    });
    for (auto& it : items) it.r->Draw(*cam, out);
  }
  out.sceneCommandCount = out.commands.size();

  static thread_local std::vector<UiGraphicEntry> entries;
  for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
    canvas->UpdateLayout();
    entries.clear();
    CollectCanvasGraphics(canvas, entries);
    for (auto& e : entries) e.graphic->Populate(out, e);
  }
}

}  // namespace engine
