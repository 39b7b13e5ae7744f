/*
 * Carries fade values into material properties. FadeMask compares its threshold in every Update
 * and writes it on a change, while the setters of FadeRawImage store a value and write it through
 * at once. OnEnable of FadeRawImage writes textures, colour, range and scale again, so values set
 * earlier reach the material in use.
 */
#include "boot/FadeMask.h"

#include "engine/GameObject.h"

namespace boot {

// Without an image on the object this returns null, keeps nothing and looks again on the next
// call.
engine::Material* FadeMask::CachedMaterial() {
  if (m_cachedMaterial) return m_cachedMaterial.get();
  if (auto* image = gameObject()->GetComponent<engine::Image>()) {
    m_cachedMaterial = image->material() ? std::make_shared<engine::Material>(*image->material())
                                         : std::make_shared<engine::Material>();
    image->SetMaterial(m_cachedMaterial);
  }
  return m_cachedMaterial.get();
}

void FadeMask::Update() {
  // m_prevAlpha starts at -1, so a threshold of 0 is still written by the first Update.
  if (m_alphaRange == m_prevAlpha) return;
  if (auto* material = CachedMaterial()) material->SetFloat("_AlphaRange", m_alphaRange);
  m_prevAlpha = m_alphaRange;
}

engine::Material& FadeRawImage::FadeMaterial() {
  if (!material()) SetMaterial(std::make_shared<engine::Material>());
  return *material();
}

void FadeRawImage::SetMaskTexture(std::shared_ptr<const engine::Sprite> texture) {
  m_MaskTexture = std::move(texture);
  ApplyTextures();
}

void FadeRawImage::SetRange(float value) {
  alphaRange = value;
  ApplyRange();
}

void FadeRawImage::SetScale(float value) {
  alphaScale = value;
  ApplyScale();
}

bool FadeRawImage::Active() const { return gameObject()->activeSelf(); }
void FadeRawImage::SetActive(bool value) { gameObject()->SetActive(value); }

engine::Color FadeRawImage::FadeColor() const {
  engine::Color c = color();
  c.a = alphaRange;
  return c;
}

// Writing (1, 0, 0, 0.3) stores a range of 0.3 and colours the graphic (1, 0, 0, 1).
void FadeRawImage::SetFadeColor(engine::Color c) {
  alphaRange = c.a;
  ApplyRange();
  const engine::Color opaque(c.r, c.g, c.b, 1);
  SetColor(opaque);
  FadeMaterial().SetColor("_Color", opaque);
}

void FadeRawImage::ApplyRange() {
  // Enabling comes first so that a picture closed by SetRange(0) returns with SetRange(0.5); a
  // range of 0 or less switches it off again below.
  SetEnabled(true);
  FadeMaterial().SetFloat("_Range", alphaRange);
  if (alphaRange <= 0) SetEnabled(false);
}

void FadeRawImage::ApplyScale() { FadeMaterial().SetFloat("_Scale", alphaScale); }

void FadeRawImage::ApplyTextures() {
  FadeMaterial().SetTexture("_MainTex", sprite());
  FadeMaterial().SetTexture("_MaskTex", m_MaskTexture);
}

void FadeRawImage::OnEnable() {
  engine::Image::OnEnable();
  ApplyTextures();
  FadeMaterial().SetColor("_Color", FadeColor());
  ApplyRange();
  ApplyScale();
}

}  // namespace boot
