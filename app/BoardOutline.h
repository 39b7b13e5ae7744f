#pragma once
// The board's frame: one sprite per outline tile of the board grid, in the empty cells around the slots,
// showing the tile's type turned as the grid says. Each turn is a picture of its own, drawn turned by the
// content build, so the frame is drawn as upright copies like the rest of the board. The tiles change
// only when a board is built or cleared, so the pictures are placed again only when the grid's tiles
// changed, and a frame in which they did not costs one comparison.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Handle.h"

namespace engine {
class Sprite;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace puzzle::board {
class BoardGrid;
}

namespace app {

class BoardOutline {
 public:
  // The share of a cell the frame's band takes on the side of its slots, as scripts/art-build draws it.
  static constexpr float kBandShare = 0.16f;
  // Level with the slots' tiles, which it never overlaps, and under every piece and layer: the frame
  // hides nothing on the board.
  static constexpr int kSortingOrder = 0;

  // Brings the pictures under `parent` in step with the grid's outline tiles.
  void Sync(const puzzle::board::BoardGrid& grid, engine::Transform* parent);
  std::size_t Count() const { return m_pictures.size(); }

 private:
  std::uint64_t m_revision = ~std::uint64_t{0};
  // One picture per outline type (Point to Line4) and quarter turn.
  std::array<std::shared_ptr<engine::Sprite>, 5 * 4> m_sprites;
  std::vector<engine::Handle<engine::SpriteRenderer>> m_pictures;
};

}  // namespace app
