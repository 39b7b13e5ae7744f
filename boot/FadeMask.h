#pragma once
// The mask side of the wipes. FadeMask sits inside a wipe template and hands its animated threshold to the
// wipe's material ("_AlphaRange"), whose mask texture ("_MaskTex") shapes the cover. FadeRawImage is a
// picture whose colour alpha drives a mask range ("_Range") instead of its transparency: a fully closed
// range draws nothing.
#include <memory>

#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace boot {

class FadeMask : public engine::Component {
 public:
  float m_alphaRange = 0;  // animated by the wipe

  // The material the threshold goes to: found once, then kept. An image gets a copy of its own material
  // (or a new one), so wipes never share a threshold.
  engine::Material* CachedMaterial();

 protected:
  void Update() override;

 private:
  float m_prevAlpha = -1;
  std::shared_ptr<engine::Material> m_cachedMaterial;
};

class FadeRawImage : public engine::Image {
 public:
  std::shared_ptr<const engine::Sprite> maskTexture() const { return m_MaskTexture; }
  void SetMaskTexture(std::shared_ptr<const engine::Sprite> texture);
  float Range() const { return alphaRange; }
  void SetRange(float value);
  float Scale() const { return alphaScale; }
  void SetScale(float value);
  bool Active() const;
  void SetActive(bool value);
  // The colour as the mask sees it: the graphic's colour with the range as its alpha. Writing one keeps
  // its alpha as the range and draws the picture opaque.
  engine::Color FadeColor() const;
  void SetFadeColor(engine::Color c);

  engine::Material& FadeMaterial();

 protected:
  void OnEnable() override;

 private:
  void ApplyRange();
  void ApplyScale();
  void ApplyTextures();

  std::shared_ptr<const engine::Sprite> m_MaskTexture;
  float alphaRange = 1;
  float alphaScale = 1;
};

}  // namespace boot
