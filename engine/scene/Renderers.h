#pragma once
// Things a camera draws in the scene. Renderers sort by sorting layer, then sorting order, then distance
// from the camera (farther first), then the order they were enabled in.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class Camera;
struct DrawList;

// Named drawing layers in back-to-front order; "Default" always exists.
namespace SortingLayers {
void Set(std::vector<std::string> namesBackToFront);
int IndexOf(const std::string& name);  // unknown names sort as "Default"
}  // namespace SortingLayers

class Renderer : public Component {
 public:
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string n) { sortingLayerName_ = std::move(n); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int o) { sortingOrder_ = o; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // The renderer's own material's main texture placement, in texture space with v up: the part of the
  // picture shown starts at the offset and spans the scale (a 4 x 4 atlas: scale 0.25, one cell's corner).
  Vector2 mainTextureOffset() const { return mainTextureOffset_; }
  void SetMainTextureOffset(Vector2 o) { mainTextureOffset_ = o; }
  Vector2 mainTextureScale() const { return mainTextureScale_; }
  void SetMainTextureScale(Vector2 s) { mainTextureScale_ = s; }

  virtual void Draw(const Camera& camera, DrawList& out) const = 0;
  static const std::vector<Renderer*>& All();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  Color color_ = Color::white();
  Vector2 mainTextureOffset_{0, 0};
  Vector2 mainTextureScale_{1, 1};

 private:
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
};

// A sprite in world space: sprite pixels / pixels-per-unit world units, around the sprite's pivot.
class SpriteRenderer : public Renderer {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  bool flipX = false, flipY = false;

  void Draw(const Camera& camera, DrawList& out) const override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

// A simple solid shape of unit size, centred on its transform, drawn flat-shaded.
class MeshRenderer : public Renderer {
 public:
  enum class Shape { Quad, Cube, Sphere };
  Shape shape = Shape::Quad;

  void Draw(const Camera& camera, DrawList& out) const override;
};

}  // namespace engine
