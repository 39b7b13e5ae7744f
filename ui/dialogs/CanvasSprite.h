#pragma once
// Interface graphics of the screens' templates. CanvasSprite draws a sprite's own mesh stretched to fill
// its rect (a sprite of this engine is outlined by its rectangle, two triangles), and shows its object
// exactly while it has a sprite.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace ui {

class CanvasSprite : public engine::Graphic {
 public:
  // Positions in the rect's local space (relative to its pivot), uvs per vertex, three indices a triangle.
  struct Mesh {
    std::vector<engine::Vector2> positions;
    std::vector<engine::Vector2> uvs;
    std::vector<int> triangles;
  };

  const std::shared_ptr<engine::Sprite>& sprite() const { return m_sprite; }
  // Sets the sprite and activates the object exactly when there is one.
  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  // The texture drawn with: the sprite's name, empty without a sprite.
  std::string mainTexture() const { return m_sprite ? m_sprite->name : std::string(); }

  // The sprite's mesh scaled into a rect of `rectSize` with pivot `rectPivot`.
  static Mesh BuildMesh(const engine::Sprite& sprite, engine::Vector2 rectSize, engine::Vector2 rectPivot);

  void Populate(engine::DrawList& out, const engine::UiGraphicEntry& entry) const override;

 private:
  std::shared_ptr<engine::Sprite> m_sprite;
};

}  // namespace ui
