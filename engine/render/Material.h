#pragma once
// The drawing settings a graphic or renderer shares with the backend, as named properties: floats,
// colours and textures. The backend knows one effect, the threshold mask: a picture in "_MaskTex" hides
// the drawing where the mask is brighter than the range ("_AlphaRange", or "_Range"), with "_Scale"
// sharpening the edge. Everything else is kept for the game code that reads it back.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class Material {
 public:
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  std::optional<float> GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? std::nullopt : std::optional<float>(it->second);
  }
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  std::optional<Color> GetColor(const std::string& name) const {
    auto it = colors_.find(name);
    return it == colors_.end() ? std::nullopt : std::optional<Color>(it->second);
  }
  void SetTexture(const std::string& name, std::shared_ptr<const Sprite> texture) { textures_[name] = std::move(texture); }
  std::shared_ptr<const Sprite> GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
  }

  // The mask a drawing of this material gets: none without a mask texture.
  struct Mask {
    std::shared_ptr<const Sprite> texture;
    float range = 1;
    float scale = 1;
  };
  Mask MaskSettings() const {
    Mask m;
    m.texture = GetTexture("_MaskTex");
    if (auto r = GetFloat("_AlphaRange")) m.range = *r;
    else if (auto r2 = GetFloat("_Range")) m.range = *r2;
    if (auto s = GetFloat("_Scale")) m.scale = *s;
    return m;
  }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, std::shared_ptr<const Sprite>> textures_;
};

}  // namespace engine
