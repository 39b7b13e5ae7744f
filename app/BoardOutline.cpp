#include "app/BoardOutline.h"

#include <fmt/format.h>

#include <cmath>
#include <tuple>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderers.h"
#include "puzzle/board/BoardGrid.h"

namespace app {

using puzzle::board::TileKind;

void BoardOutline::Sync(const puzzle::board::BoardGrid& grid, engine::Transform* parent) {
  if (grid.Revision() == m_revision) return;
  m_revision = grid.Revision();
  std::size_t used = 0;
  for (const auto& [cell, tile] : grid.Tiles()) {
    const int type = static_cast<int>(tile.kind) - static_cast<int>(TileKind::Outline0);
    if (type < 0 || type > 4) continue;
    // The grid turns tiles by quarter turns only, and the four-sided tile not at all; the content draws
    // each turn as a picture of its own.
    const int quarter = type == 4 ? 0 : ((static_cast<int>(std::lround(tile.rotation / 90.0f)) % 4) + 4) % 4;
    auto& sprite = m_sprites[static_cast<std::size_t>(type * 4 + quarter)];
    if (!sprite) sprite = engine::Sprite::Create(fmt::format("Board/outline_{}_{}.png", type, quarter * 90), {100, 100});
    // Pictures of an earlier board are used again; one gone with its scene is made anew.
    if (used == m_pictures.size()) m_pictures.emplace_back();
    auto& picture = m_pictures[used++];
    if (!picture) {
      picture = engine::GameObject::Create("Outline", parent)->AddComponent<engine::SpriteRenderer>();
      picture->SetSortingOrder(kSortingOrder);
    }
    picture->SetSprite(sprite);
    engine::Transform* t = picture->transform();
    t->SetPosition(grid.GetTilemapPosition({std::get<0>(cell), std::get<1>(cell)}));
    t->SetLocalScale({grid.cellSize, grid.cellSize, 1});
  }
  for (std::size_t i = used; i < m_pictures.size(); ++i)
    if (auto* picture = m_pictures[i].Get()) engine::Destroy(picture->gameObject());
  m_pictures.resize(used);
}

}  // namespace app
