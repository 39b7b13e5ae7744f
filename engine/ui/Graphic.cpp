/*
 * Turns images into draw commands. Populate takes the rectangle's world corners, narrows them as
 * fractions u and v for aspect and fill, and appends one command to the DrawList: a quad or
 * sprite, or a triangle fan for a partial radial fill. Sizing and hit tests go through the
 * RectTransform; without one, sizing does nothing and a hit test misses.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/FastCast.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return As<RectTransform>(transform()); }

bool Graphic::IsRaycastHit(Vector2 p) const {
  auto* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(p);
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (rt && sprite_) {
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite_->size.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite_->size.y);
  }
}

// The negative size without a sprite lets Layout::PreferredSize fall through to another graphic or
// the current size.
Vector2 Image::PreferredSize() const {
  if (!sprite_) return {-1, -1};
  return sprite_->size;
}

namespace {
// u runs from left to right and v from bottom to top along the corners, so a rotated rectangle
// works too; z is dropped.
Vector2 Lerp4(const std::array<Vector3, 4>& c, float u, float v) {
  // Bilinear over lower-left, upper-left, upper-right, lower-right.
  Vector3 bottom = Vector3::LerpUnclamped(c[0], c[3], u), top = Vector3::LerpUnclamped(c[1], c[2], u);
  Vector3 p = Vector3::LerpUnclamped(bottom, top, v);
  return {p.x, p.y};
}
}  // namespace

void Image::Populate(DrawList& out, const UiGraphicEntry& entry) const {
  auto* rt = rectTransform();
  if (!rt) return;
  auto wc = rt->GetWorldCorners();
  Color c = color_ * tint_;
  c.a *= entry.alpha;
  // Invisible images add no command, though IsRaycastHit ignores colour and can still report a
  // hit.
  if (c.a <= 0.0f) return;

  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (preserveAspect_ && sprite_ && sprite_->size.x > 0 && sprite_->size.y > 0) {
    Vector2 size = rt->size();
    // A square sprite in a 200 by 100 rectangle has sa 1 and ra 2, so w is 0.5 and the image spans
    // u 0.25 to 0.75.
    float sa = sprite_->size.x / sprite_->size.y, ra = size.x / std::max(size.y, 1e-5f);
    if (ra > sa) {
      float w = sa / ra;
      u0 = (1 - w) / 2, u1 = 1 - u0;
    } else if (ra > 0) {
      float h = ra / sa;
      v0 = (1 - h) / 2, v1 = 1 - v0;
    }
  }
  Rect uv(0, 0, 1, 1);
  if (type_ == Type::Filled) {
    if (fillAmount_ <= 0.0f) return;
    if (fillMethod_ == FillMethod::Horizontal) {
      // Quad and uv shrink together so the sprite is cropped, not squeezed: filling 0.25 from the
      // right gives u0 0.75 and uv from 0.75 to 1.
      if (fillOrigin_ == 1) u0 = u1 - (u1 - u0) * fillAmount_, uv = Rect(1 - fillAmount_, 0, fillAmount_, 1);
      else u1 = u0 + (u1 - u0) * fillAmount_, uv = Rect(0, 0, fillAmount_, 1);
    } else if (fillMethod_ == FillMethod::Vertical) {
      if (fillOrigin_ == 1) v0 = v1 - (v1 - v0) * fillAmount_, uv = Rect(0, 1 - fillAmount_, 1, fillAmount_);
      else v1 = v0 + (v1 - v0) * fillAmount_, uv = Rect(0, 0, 1, fillAmount_);
    } else if (fillAmount_ < 1.0f) {
      // A pie from the top, clockwise: a fan of triangles whose rim follows the rectangle's edge.
      DrawCommand cmd;
      cmd.kind = DrawCommand::Kind::Triangles;
      cmd.source = gameObject();
      cmd.color = c;
      cmd.clip = entry.clip;
      Vector2 center = Lerp4(wc, 0.5f, 0.5f);
      // A full turn would take 72 steps of 5 degrees; a quarter takes 18.
      const int steps = std::max(2, static_cast<int>(std::ceil(fillAmount_ * 72)));
      auto rim = [&](float t) {
        float a = (t * 360.0f + fillOrigin_ * 90.0f) * Mathf::Deg2Rad;
        float dx = std::sin(a), dy = std::cos(a);
        // k stretches the direction until its larger component is 0.5, which is the edge: at 45
        // degrees the point lands on the corner (1, 1).
        float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Lerp4(wc, 0.5f + dx * k, 0.5f + dy * k);
      };
      for (int i = 0; i < steps; ++i) {
        cmd.points.push_back(center);
        cmd.points.push_back(rim(fillAmount_ * i / steps));
        cmd.points.push_back(rim(fillAmount_ * (i + 1) / steps));
      }
      for (int i = 0; i < 4; ++i) cmd.corners[static_cast<std::size_t>(i)] = {wc[static_cast<std::size_t>(i)].x, wc[static_cast<std::size_t>(i)].y};
      out.commands.push_back(std::move(cmd));
      return;
    }
  }
  DrawCommand cmd;
  cmd.kind = sprite_ ? DrawCommand::Kind::Sprite : DrawCommand::Kind::Quad;
  cmd.source = gameObject();
  cmd.corners = {Lerp4(wc, u0, v0), Lerp4(wc, u0, v1), Lerp4(wc, u1, v1), Lerp4(wc, u1, v0)};
  cmd.color = c;
  cmd.sprite = sprite_;
  cmd.sliced = type_ == Type::Sliced && sprite_;
  cmd.borderScale = entry.canvas ? entry.canvas->scaleFactor() : 1.0f;
  cmd.uv = uv;
  cmd.clip = entry.clip;
  ApplyMaterial(cmd);
  out.commands.push_back(std::move(cmd));
}

void Graphic::ApplyMaterial(DrawCommand& cmd) const {
  if (!material_) return;
  const Material::Mask mask = material_->MaskSettings();
  // Without a mask texture the command's mask fields stay as they were.
  if (!mask.texture) return;
  cmd.mask = mask.texture;
  cmd.maskRange = mask.range;
  cmd.maskScale = mask.scale;
}

}  // namespace engine
