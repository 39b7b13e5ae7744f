#pragma once
// A drawable user-interface element: a colour, whether it takes pointer rays, and the drawing it adds to
// the frame for its RectTransform. Image and Text derive from it.
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

struct DrawCommand;
struct DrawList;
struct UiGraphicEntry;
class RectTransform;

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }
  RectTransform* rectTransform() const;
  // A colour multiplied over the graphic's own by the control that owns it (pressed, disabled looks).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // The material shared with the backend; none draws plainly.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

  // Whether a screen point hits it (inside its rectangle).
  virtual bool IsRaycastHit(Vector2 screenPoint) const;
  // Appends this graphic's drawing; `entry` carries the group alpha and clip.
  virtual void Populate(DrawList& out, const UiGraphicEntry& entry) const = 0;
  // Size wanted by layout when nothing else decides; negative for "no preference".
  virtual Vector2 PreferredSize() const { return {-1, -1}; }

 protected:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  // Carries the material's mask onto a drawing of this graphic.
  void ApplyMaterial(DrawCommand& cmd) const;
};

// A sprite or a plain coloured rectangle, drawn whole, nine-sliced or partly filled.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  // Between 0 and 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: start angle 0 top, clockwise.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

  void Populate(DrawList& out, const UiGraphicEntry& entry) const override;
  Vector2 PreferredSize() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool preserveAspect_ = false;
};

}  // namespace engine
