#include "engine/render/Backends.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/DisplaySettings.h"
#include "engine/render/Fonts.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
std::uint32_t Hash(const std::string& s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
std::string BaseName(const std::string& name) {
  std::string b = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
  if (auto dot = b.find_last_of('.'); dot != std::string::npos && dot > 0) b = b.substr(0, dot);
  return b;
}
}  // namespace

std::string PlaceholderLabel(const std::string& spriteName) {
  std::string base = BaseName(spriteName);
  // Initials of the words ("heart_big" -> "HB", "FieldMapIcon" -> "FMI"), else the first letters.
  std::string initials;
  bool start = true;
  for (std::size_t i = 0; i < base.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(base[i]);
    bool sep = c == '_' || c == '-' || c == ' ' || c == '.';
    if (sep) { start = true; continue; }
    bool upperAfterLower = std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(base[i - 1]));
    if ((start || upperAfterLower) && std::isalnum(c)) initials += static_cast<char>(std::toupper(c));
    start = false;
  }
  if (initials.size() >= 2) return initials.substr(0, 4);
  std::string first;
  for (char c : base)
    if (std::isalnum(static_cast<unsigned char>(c)) && first.size() < 3) first += c;
  return first.empty() ? "?" : first;
}

Color PlaceholderColor(const std::string& name) {
  std::uint32_t h = Hash(BaseName(name));
  float hue = static_cast<float>(h % 360), s = 0.45f + static_cast<float>((h >> 9) % 30) / 100.0f, v = 0.75f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  int seg = static_cast<int>(hue / 60) % 6;
  if (seg == 0) r = c, g = x; else if (seg == 1) r = x, g = c; else if (seg == 2) g = c, b = x;
  else if (seg == 3) g = x, b = c; else if (seg == 4) r = x, b = c; else r = c, b = x;
  return {r + m, g + m, b + m, 1};
}

int PlaceholderShape(const std::string& name) { return static_cast<int>((Hash(BaseName(name)) >> 17) % 4); }

// Draws draw lists onto one SDL renderer, caching textures for sprites, placeholders and text.
class DrawListRasterizer {
 public:
  explicit DrawListRasterizer(SDL_Renderer* r) : renderer_(r) {}
  ~DrawListRasterizer() { Clear(); }

  void SetContentFolder(std::filesystem::path f) {
    contentFolder_ = std::move(f);
    atlases_.reset();
    found_.clear();
  }
  std::size_t PictureLoadCount() const { return pictureLoads_; }

  // Draws the whole list; with `sceneTarget`, the cameras' part goes into that smaller texture first and is
  // stretched onto the output, then the user interface is drawn over it at full resolution.
  void Draw(const DrawList& list, SDL_Texture* sceneTarget = nullptr) {
    ++frame_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    height_ = static_cast<float>(h);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color bg = ToSdl(list.clearColor);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);
    std::size_t first = 0;
    if (sceneTarget && w > 0 && h > 0 && SDL_SetRenderTarget(renderer_, sceneTarget) == 0) {
      int tw = 0, th = 0;
      SDL_QueryTexture(sceneTarget, nullptr, nullptr, &tw, &th);
      SDL_RenderSetScale(renderer_, static_cast<float>(tw) / static_cast<float>(w), static_cast<float>(th) / static_cast<float>(h));
      SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
      SDL_RenderClear(renderer_);
      DrawRange(list, 0, std::min(list.sceneCommandCount, list.commands.size()));
      SDL_RenderSetClipRect(renderer_, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderSetScale(renderer_, 1, 1);
      SDL_RenderCopy(renderer_, sceneTarget, nullptr, nullptr);  // "Blit to Back buffer"
      first = list.sceneCommandCount;
    }
    DrawRange(list, first, list.commands.size());
    SDL_RenderSetClipRect(renderer_, nullptr);
    Sweep();
  }

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  void DrawRange(const DrawList& list, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const DrawCommand& c = list.commands[i];
      if (c.clip) {
        SDL_Rect r{static_cast<int>(std::floor(c.clip->x)), static_cast<int>(std::floor(height_ - c.clip->yMax())),
                   static_cast<int>(std::ceil(c.clip->width)), static_cast<int>(std::ceil(c.clip->height))};
        if (r.w <= 0 || r.h <= 0) continue;
        SDL_RenderSetClipRect(renderer_, &r);
      } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
      }
      switch (c.kind) {
        case DrawCommand::Kind::Quad:
        case DrawCommand::Kind::Sprite:
          if (c.mask) MaskedCmd(c);
          else if (c.kind == DrawCommand::Kind::Quad) Quad(c.corners, ToSdl(c.color), nullptr, nullptr, {0, 0, 1, 1});
          else SpriteCmd(c);
          break;
        case DrawCommand::Kind::Text: TextCmd(c); break;
        case DrawCommand::Kind::Triangles: Triangles(c); break;
        case DrawCommand::Kind::Glyphs: GlyphsCmd(c); break;
      }
    }
  }

  // After each frame: what it did not draw goes, each kind after its own while.
  void Sweep() {
    // A masked picture is kept while its range holds; a wipe that moves makes one per step of its range
    // (a quarter megabyte each), so those not drawn this frame go at once.
    std::erase_if(maskedCache_, [&](auto& m) {
      if (m.second.lastUsed == frame_) return false;
      if (m.second.texture) SDL_DestroyTexture(m.second.texture);
      return true;
    });
    // Text textures not used for a while go, and pictures (atlases most) a while after their screen: a
    // screen's atlases are not held through the next screens.
    if (frame_ % 120 == 0) {
      for (auto it = textures_.begin(); it != textures_.end();) {
        // A file that cannot load stays listed, so it is not tried again.
        if (it->second.texture && frame_ - it->second.lastUsed > kPictureKeepFrames) {
          std::erase_if(sprites_, [&](const auto& s) { return s.second.owner == &it->second; });
          SDL_DestroyTexture(it->second.texture);
          it = textures_.erase(it);
        } else {
          ++it;
        }
      }
      for (auto it = textCache_.begin(); it != textCache_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
          if (it->second.texture) SDL_DestroyTexture(it->second.texture);
          it = textCache_.erase(it);
        } else {
          ++it;
        }
      }
    }
  }

  // Where a picture's pixels are: a file (an atlas or a picture of its own) and the cell in it.
  struct PictureSource {
    std::filesystem::path file;
    std::optional<SDL_Rect> cell;  // none: the whole file
  };
  // The part of a processor-side picture a sprite covers (masks and what they cut).
  struct SurfaceView {
    SDL_Surface* surface = nullptr;
    SDL_Rect cell{};
  };

  const SpriteAtlasIndex& Atlases() {
    if (!atlases_) {
      atlases_ = std::make_unique<SpriteAtlasIndex>();
      if (!contentFolder_.empty()) atlases_->LoadFolder(contentFolder_ / "atlas");
    }
    return *atlases_;
  }

  // A sprite's pixels: its atlas cell, else a file of its own under the content folder; none when absent.
  const std::optional<PictureSource>& FindPicture(const std::string& name) {
    auto it = found_.find(name);
    if (it != found_.end()) return it->second;
    std::optional<PictureSource> source;
    if (!contentFolder_.empty() && !name.empty()) {
      if (const AtlasSprite* a = Atlases().Find(name))
        source = PictureSource{a->picture, SDL_Rect{a->cell.x, a->cell.y, a->cell.w, a->cell.h}};
      else if (auto file = PictureFile(name))
        source = PictureSource{*file, std::nullopt};
    }
    return found_.emplace(name, std::move(source)).first->second;
  }

  // The pixels of a picture for drawing on the processor, as 32-bit RGBA, one surface per file; none
  // when the content lacks it.
  SurfaceView PictureSurface(const std::string& name) {
    const auto& source = FindPicture(name);
    if (!source) return {};
    auto it = surfaces_.find(source->file.string());
    if (it == surfaces_.end()) {
      SDL_Surface* surface = nullptr;
      if (SDL_Surface* loaded = IMG_Load(source->file.string().c_str())) {
        ++pictureLoads_;
        surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
      }
      it = surfaces_.emplace(source->file.string(), surface).first;
    }
    if (!it->second) return {};
    return {it->second, source->cell.value_or(SDL_Rect{0, 0, it->second->w, it->second->h})};
  }

  // A mask the content does not ship is a radial one: dark in the middle, bright at the corners, so a
  // rising range opens from the centre outwards.
  static float MaskValue(const SurfaceView& mask, float u, float v) {
    if (!mask.surface) {
      const float dx = u - 0.5f, dy = v - 0.5f;
      return std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 0.7072f);
    }
    return SurfacePixel(mask, u, v)[0] / 255.0f;
  }
  // The pixel of a view at (u, v), v up, held inside its cell.
  static const Uint8* SurfacePixel(const SurfaceView& view, float u, float v) {
    const int x = view.cell.x + std::clamp(static_cast<int>(u * view.cell.w), 0, view.cell.w - 1);
    const int y = view.cell.y + std::clamp(static_cast<int>((1 - v) * view.cell.h), 0, view.cell.h - 1);
    return static_cast<const Uint8*>(view.surface->pixels) + y * view.surface->pitch + x * 4;
  }

  // A quad or sprite cut by its mask: composed on the processor at a bounded resolution and kept while the
  // same range is drawn (a wipe holds still most of its time).
  void MaskedCmd(const DrawCommand& c) {
    const float range = std::clamp(c.maskRange, 0.0f, 1.0f);
    if (range <= 0) return;
    const std::string spriteName = c.kind == DrawCommand::Kind::Sprite && c.sprite ? c.sprite->name : "";
    const int step = static_cast<int>(std::lround(range * 64));
    const std::string key = c.mask->name + "|" + spriteName + "|" + std::to_string(step) + "|" +
                            std::to_string(std::lround(c.maskScale * 8)) + "|" + std::to_string(std::lround(c.uv.x * 64)) +
                            "," + std::to_string(std::lround(c.uv.width * 64));
    auto it = maskedCache_.find(key);
    if (it == maskedCache_.end()) {
      const SurfaceView mask = PictureSurface(c.mask->name);
      const SurfaceView picture = spriteName.empty() ? SurfaceView{} : PictureSurface(spriteName);
      constexpr int kMaxSide = 256;
      const int w = std::clamp(mask.surface ? mask.cell.w : kMaxSide, 1, kMaxSide);
      const int h = std::clamp(mask.surface ? mask.cell.h : kMaxSide, 1, kMaxSide);
      Cached made;
      if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        const float edge = 0.08f / std::max(c.maskScale, 0.01f);
        const float r = step / 64.0f;
        for (int y = 0; y < h; ++y) {
          auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
          for (int x = 0; x < w; ++x) {
            const float u = (x + 0.5f) / w, v = 1 - (y + 0.5f) / h;
            const float cover = std::clamp((r * (1 + edge) - MaskValue(mask, u, v)) / edge, 0.0f, 1.0f);
            Uint8 px[4] = {255, 255, 255, 255};
            if (picture.surface)
              std::memcpy(px, SurfacePixel(picture, c.uv.x + u * c.uv.width, c.uv.y + v * c.uv.height), 4);
            px[3] = static_cast<Uint8>(std::lround(px[3] * cover));
            std::memcpy(row + x * 4, px, 4);
          }
        }
        made.texture = SDL_CreateTextureFromSurface(renderer_, out);
        made.w = w;
        made.h = h;
        SDL_FreeSurface(out);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      it = maskedCache_.emplace(key, made).first;
    }
    it->second.lastUsed = frame_;
    if (it->second.texture) Quad(c.corners, ToSdl(c.color), it->second.texture, nullptr, {0, 0, 1, 1});
  }

  struct Cached {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t lastUsed = 0;
  };
  // Drawn frames a picture stays unused before it goes (some seconds in a window).
  static constexpr std::uint64_t kPictureKeepFrames = 240;

  void Clear() {
    for (auto* cache : {&textures_, &textCache_, &maskedCache_})
      for (auto& [k, t] : *cache) if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [k, surface] : surfaces_) if (surface) SDL_FreeSurface(surface);
    sprites_.clear();
    textures_.clear();
    textCache_.clear();
    maskedCache_.clear();
    surfaces_.clear();
  }

  SDL_FPoint P(Vector2 v) const { return {v.x, height_ - v.y}; }

  // `cell` is the part of `tex` the uv spans (an atlas cell); null for the whole texture.
  bool UprightCopy(const std::array<Vector2, 4>& k, SDL_Color col, SDL_Texture* tex, const SDL_Rect* cell, Rect uv) {
    // Edges rounded one by one, so that slices of one picture meet without gaps (the pixel-centre rule
    // the triangles follow).
    const int left = static_cast<int>(std::lround(k[0].x)), right = static_cast<int>(std::lround(k[3].x));
    const int top = static_cast<int>(std::lround(height_ - k[1].y)), bottom = static_cast<int>(std::lround(height_ - k[0].y));
    if (right <= left || bottom <= top) return true;
    const SDL_Rect dst{left, top, right - left, bottom - top};
    if (!tex) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
      return SDL_RenderFillRect(renderer_, &dst) == 0;
    }
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
    const SDL_Rect whole{0, 0, tw, th}, area = cell ? *cell : whole;
    SDL_Rect src{area.x + static_cast<int>(std::lround(uv.x * area.w)),
                 area.y + static_cast<int>(std::lround((1 - (uv.y + uv.height)) * area.h)),
                 static_cast<int>(std::lround(uv.width * area.w)), static_cast<int>(std::lround(uv.height * area.h))};
    // A uv reaching past the picture shows only the picture, as it would from a texture of its own.
    if (!SDL_IntersectRect(&src, &area, &src)) return true;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    const bool drawn = SDL_RenderCopy(renderer_, tex, &src, &dst) == 0;
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    return drawn;
  }

  // Corners lower-left, upper-left, upper-right, lower-right; uv in texture space with v up.
  void Quad(const std::array<Vector2, 4>& k, SDL_Color col, SDL_Texture* tex, const SDL_Rect* cell, Rect uv) {
    // Upright, unmirrored quads (nearly every sprite) go through the plain copy, which the software renderer
    // blits many times faster than it fills two triangles.
    if (k[0].x == k[1].x && k[2].x == k[3].x && k[1].y == k[2].y && k[0].y == k[3].y && k[3].x > k[0].x &&
        k[1].y > k[0].y && uv.width > 0 && uv.height > 0 && UprightCopy(k, col, tex, cell, uv))
      return;
    float u0 = uv.x, u1 = uv.x + uv.width, vb = 1 - uv.y, vt = 1 - (uv.y + uv.height);
    int tw = 0, th = 0;
    if (tex && cell && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
      // Texture coordinates of the cell's part of the atlas.
      const auto cu = [&](float u) { return (static_cast<float>(cell->x) + u * static_cast<float>(cell->w)) / static_cast<float>(tw); };
      const auto cv = [&](float v) { return (static_cast<float>(cell->y) + v * static_cast<float>(cell->h)) / static_cast<float>(th); };
      u0 = cu(u0), u1 = cu(u1), vb = cv(vb), vt = cv(vt);
    }
    SDL_Vertex v[4] = {{P(k[0]), col, {u0, vb}}, {P(k[1]), col, {u0, vt}}, {P(k[2]), col, {u1, vt}}, {P(k[3]), col, {u1, vb}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
  }

  // The file of a picture named as the content names it, with or without its ".png"; none when absent.
  std::optional<std::filesystem::path> PictureFile(const std::string& name) const {
    if (contentFolder_.empty() || name.empty()) return std::nullopt;
    for (auto p : {contentFolder_ / name, contentFolder_ / (name + ".png")}) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
  }

  // A sprite's texture and cell; none (drawn as a placeholder) when the content lacks its pixels. An atlas
  // is one texture, loaded once for all its sprites.
  struct SpritePicture {
    SDL_Texture* texture = nullptr;  // borrowed from textures_
    SDL_Rect cell{};
    Cached* owner = nullptr;  // the entry of textures_ that holds it
  };
  const SpritePicture* SpriteTexture(const Sprite& s) {
    auto it = sprites_.find(s.name);
    if (it == sprites_.end()) {
      SpritePicture p;
      if (const auto& source = FindPicture(s.name)) {
        auto t = textures_.find(source->file.string());
        if (t == textures_.end()) {
          Cached c;
          c.texture = IMG_LoadTexture(renderer_, source->file.string().c_str());
          if (c.texture) {
            ++pictureLoads_;
            SDL_QueryTexture(c.texture, nullptr, nullptr, &c.w, &c.h);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
          } else {
            Log::Warn("picture '{}' cannot be loaded: {}", source->file.string(), IMG_GetError());
          }
          t = textures_.emplace(source->file.string(), c).first;
        }
        if (t->second.texture)
          p = {t->second.texture, source->cell.value_or(SDL_Rect{0, 0, t->second.w, t->second.h}), &t->second};
      }
      if (!p.texture && !contentFolder_.empty() && missingLogged_.insert(s.name).second)
        Log::Warn("sprite '{}' is not in the content; drawing a placeholder", s.name);
      it = sprites_.emplace(s.name, p).first;
    }
    if (!it->second.texture) return nullptr;
    it->second.owner->lastUsed = frame_;
    return &it->second;
  }

  void SpriteCmd(const DrawCommand& c) {
    const SpritePicture* t = c.sprite ? SpriteTexture(*c.sprite) : nullptr;
    if (!t) {
      Placeholder(c);
      return;
    }
    if (!c.sliced) {
      Quad(c.corners, ToSdl(c.color), t->texture, &t->cell, c.uv);
      return;
    }
    Sliced(c, t->texture, &t->cell, {c.sprite->size.x, c.sprite->size.y});
  }

  static Vector2 Lerp4(const std::array<Vector2, 4>& k, float u, float v) {
    Vector2 b = Vector2::LerpUnclamped(k[0], k[3], u), t = Vector2::LerpUnclamped(k[1], k[2], u);
    return Vector2::LerpUnclamped(b, t, v);
  }

  void Sliced(const DrawCommand& c, SDL_Texture* tex, const SDL_Rect* cell, Vector2 spriteSize) {
    const Vector4& b = c.sprite->border;
    float w = Vector2::Distance(c.corners[0], c.corners[3]), h = Vector2::Distance(c.corners[0], c.corners[1]);
    if (w <= 0 || h <= 0) return;
    float s = c.borderScale;
    float xs[4] = {0, std::min(0.5f, b.x * s / w), 1 - std::min(0.5f, b.z * s / w), 1};
    float ys[4] = {0, std::min(0.5f, b.y * s / h), 1 - std::min(0.5f, b.w * s / h), 1};
    float us[4] = {0, b.x / spriteSize.x, 1 - b.z / spriteSize.x, 1};
    float vs[4] = {0, b.y / spriteSize.y, 1 - b.w / spriteSize.y, 1};
    SDL_Color col = ToSdl(c.color);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        std::array<Vector2, 4> q = {Lerp4(c.corners, xs[i], ys[j]), Lerp4(c.corners, xs[i], ys[j + 1]),
                                    Lerp4(c.corners, xs[i + 1], ys[j + 1]), Lerp4(c.corners, xs[i + 1], ys[j])};
        Quad(q, col, tex, cell, Rect(us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]));
      }
  }

  void Placeholder(const DrawCommand& c) {
    const std::string& name = c.sprite ? c.sprite->name : std::string();
    // A tinted image keeps its tint (frames and panels read as their colour); a plain one gets the name's.
    bool tinted = !(Color(c.color.r, c.color.g, c.color.b, 1) == Color::white());
    Color base = tinted ? c.color : PlaceholderColor(name) * c.color;
    SDL_Color col = ToSdl(base);
    int shape = c.sliced ? 0 : PlaceholderShape(name);
    Vector2 center = Lerp4(c.corners, 0.5f, 0.5f);
    std::vector<Vector2> outline;
    auto at = [&](float u, float v) { return Lerp4(c.corners, u, v); };
    if (shape == 0) {
      // A box with cut corners.
      const float k = 0.12f;
      outline = {at(k, 0), at(0, k), at(0, 1 - k), at(k, 1), at(1 - k, 1), at(1, 1 - k), at(1, k), at(1 - k, 0)};
    } else if (shape == 1) {
      for (int i = 0; i < 24; ++i) {
        float a = 2 * Mathf::PI * i / 24;
        outline.push_back(at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
      }
    } else if (shape == 2) {
      outline = {at(0.5f, 0), at(0, 0.5f), at(0.5f, 1), at(1, 0.5f)};
    } else {
      for (int i = 0; i < 6; ++i) {
        float a = 2 * Mathf::PI * i / 6;
        outline.push_back(at(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)));
      }
    }
    std::vector<SDL_Vertex> v;
    SDL_Color dark{static_cast<Uint8>(col.r * 0.7f), static_cast<Uint8>(col.g * 0.7f), static_cast<Uint8>(col.b * 0.7f), col.a};
    for (std::size_t i = 0; i < outline.size(); ++i) {
      v.push_back({P(center), col, {0, 0}});
      v.push_back({P(outline[i]), dark, {0, 0}});
      v.push_back({P(outline[(i + 1) % outline.size()]), dark, {0, 0}});
    }
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    // The name's short form, when the shape is big enough to read it.
    float h = Vector2::Distance(c.corners[0], c.corners[1]), w = Vector2::Distance(c.corners[0], c.corners[3]);
    if (h >= 24 && w >= 24 && !name.empty() && !c.sliced) {
      int size = static_cast<int>(std::clamp(std::min(h, w) * 0.3f, 10.0f, 28.0f));
      Color labelColor(1, 1, 1, 0.85f * c.color.a);
      DrawString(PlaceholderLabel(name), Fonts::DefaultFont, size, false, labelColor, center, true);
    }
  }

  // The white picture of a run in one font face at `size` (the size Split left the face at), cached; null
  // when it cannot be rendered.
  Cached* PieceTexture(void* face, int size, const std::string& text) {
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(face)) + "\x1f" + std::to_string(size) + "\x1f" + text;
    auto it = textCache_.find(key);
    if (it == textCache_.end()) {
      Cached c;
      SDL_Surface* s = TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(face), text.c_str(), {255, 255, 255, 255});
      if (s) {
        c.texture = SDL_CreateTextureFromSurface(renderer_, s);
        c.w = s->w, c.h = s->h;
        SDL_FreeSurface(s);
      }
      it = textCache_.emplace(std::move(key), c).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
  }

  // A text whose glyph mesh a modifier changed: each glyph's picture mapped onto its two triangles.
  void GlyphsCmd(const DrawCommand& c) {
    if (!c.glyphs) return;
    const GlyphMesh& m = *c.glyphs;
    for (std::size_t g = 0; g < m.glyphs.size(); ++g) {
      const std::size_t v = g * 6;
      if (v + 6 > m.positions.size() || v + 6 > m.uvs.size() || v + 6 > m.colors.size()) break;
      auto pieces = Fonts::Get().Split(m.font, m.fontSize, m.glyphs[g], m.bold);
      if (pieces.empty() || !pieces.front().face) continue;
      Cached* t = PieceTexture(pieces.front().face, m.fontSize, pieces.front().text);
      if (!t) continue;
      SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
      SDL_Vertex quad[6];
      for (std::size_t k = 0; k < 6; ++k) {
        const Vector2 uv = m.uvs[v + k];
        quad[k] = {P(m.positions[v + k]), ToSdl(m.colors[v + k] * c.color), {uv.x, 1 - uv.y}};
      }
      SDL_RenderGeometry(renderer_, t->texture, quad, 6, nullptr, 0);
    }
  }

  // Draws one run; `at` is its upper-left corner, or its centre when `centred`. Returns its width.
  float DrawString(const std::string& text, const std::string& font, int size, bool bold, Color color, Vector2 at,
                   bool centred) {
    if (text.empty() || size <= 0) return 0;
    auto pieces = Fonts::Get().Split(font, size, text, bold);
    std::vector<Cached*> textures;
    float total = 0;
    int height = 0;
    for (auto& piece : pieces) {
      if (!piece.face) {
        textures.push_back(nullptr);
        continue;
      }
      Cached* t = PieceTexture(piece.face, size, piece.text);
      textures.push_back(t);
      if (t) total += static_cast<float>(t->w), height = std::max(height, t->h);
    }
    float x = at.x, top = height_ - at.y;
    if (centred) x -= total / 2, top -= static_cast<float>(height) / 2;
    SDL_Color col = ToSdl(color);
    for (Cached* t : textures) {
      if (!t) continue;
      SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(t->texture, col.a);
      SDL_SetTextureBlendMode(t->texture, SDL_BLENDMODE_BLEND);
      SDL_FRect dst{x, top, static_cast<float>(t->w), static_cast<float>(t->h)};
      SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
      x += static_cast<float>(t->w);
    }
    return total;
  }

  void TextCmd(const DrawCommand& c) {
    if (!c.text) return;
    const TextLayout& l = *c.text;
    float s = c.textScale;
    int size = std::max(1, static_cast<int>(std::lround(l.fontSize * s)));
    Vector2 ul = c.corners[1];
    for (const TextLine& line : l.lines)
      for (const TextRun& run : line.runs) {
        Vector2 at{ul.x + (line.x + run.x) * s, ul.y - line.top * s};
        DrawString(run.text, l.font, size, run.bold, run.color * c.color, at, false);
      }
  }

  void Triangles(const DrawCommand& c) {
    std::vector<SDL_Vertex> v;
    v.reserve(c.points.size());
    SDL_Color col = ToSdl(c.color);
    for (auto& p : c.points) v.push_back({P(p), col, {0, 0}});
    SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
  }

  SDL_Renderer* renderer_;
  float height_ = 0;
  std::uint64_t frame_ = 0;
  std::filesystem::path contentFolder_;
  std::unique_ptr<SpriteAtlasIndex> atlases_;  // read on first use
  std::unordered_map<std::string, std::optional<PictureSource>> found_;  // by sprite name
  std::size_t pictureLoads_ = 0;
  std::unordered_map<std::string, SpritePicture> sprites_;
  std::unordered_map<std::string, Cached> textures_;  // by picture file
  std::unordered_map<std::string, Cached> textCache_;
  std::unordered_map<std::string, Cached> maskedCache_;
  std::unordered_map<std::string, SDL_Surface*> surfaces_;  // by picture file; none when it cannot load
  std::unordered_set<std::string> missingLogged_;
};

// ---- display settings and the reduced scene target, served by both backends ----

namespace {

// What the game asked of the display; owned by a backend, reached by the services through a weak pointer
// so a backend that goes first leaves them harmless.
struct DisplayState {
  SDL_Window* window = nullptr;  // none headless
  SDL_Renderer* renderer = nullptr;
  int vSyncCount = 1;
  const Camera* reducedCamera = nullptr;
  SDL_Texture* sceneTarget = nullptr;
  ~DisplayState() { ReleaseTarget(); }
  void ReleaseTarget() {
    if (sceneTarget) SDL_DestroyTexture(sceneTarget);
    sceneTarget = nullptr;
    reducedCamera = nullptr;
  }
};

class BackendDisplayServices final : public IDisplaySettings, public IReducedResolutionRenderer {
 public:
  explicit BackendDisplayServices(std::weak_ptr<DisplayState> state) : state_(std::move(state)) {}

  void SetVSyncCount(int count) override {
    if (auto s = state_.lock()) s->vSyncCount = std::clamp(count, 1, 2);
  }
  void SetScreenNeverSleep(bool flag) override {
    if (!state_.lock()) return;
    if (flag) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  }
  bool SetRenderTarget(Camera* camera, int width, int height) override {
    auto s = state_.lock();
    if (!s || !s->renderer || width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
    s->ReleaseTarget();
    s->sceneTarget = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!s->sceneTarget) {
      Log::Warn("display: no reduced render target of {}x{}: {}", width, height, SDL_GetError());
      return false;
    }
    SDL_SetTextureScaleMode(s->sceneTarget, SDL_ScaleModeLinear);
    s->reducedCamera = camera;
    return true;
  }
  void ReleaseRenderTarget(Camera* camera) override {
    auto s = state_.lock();
    if (s && s->reducedCamera == camera) s->ReleaseTarget();
  }

 private:
  std::weak_ptr<DisplayState> state_;
};

// Registers the services of `state` with the current engine (nothing without one).
void RegisterDisplayServices(const std::shared_ptr<DisplayState>& state, bool withDisplaySettings) {
  if (!Engine::HasCurrent()) return;
  auto services = std::make_shared<BackendDisplayServices>(state);
  Engine::Current().SetService<IReducedResolutionRenderer>(services);
  if (withDisplaySettings) Engine::Current().SetService<IDisplaySettings>(services);
}

// A frame at every second refresh: the present that follows waits one refresh of its own.
void PaceSecondRefresh(const DisplayState& state) {
  if (state.vSyncCount < 2 || !state.window) return;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(state.window);
  const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  SDL_Delay(static_cast<Uint32>(1000 / hz));
}

}  // namespace

namespace {
bool SaveSurface(SDL_Surface* s, const std::filesystem::path& path, std::string& error) {
  if (!s) {
    error = "no frame to save";
    return false;
  }
  if (IMG_SavePNG(s, path.string().c_str()) != 0) {
    error = fmt::format("cannot write '{}': {}", path.string(), IMG_GetError());
    return false;
  }
  return true;
}
}  // namespace

struct HeadlessBackend::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::shared_ptr<DisplayState> display = std::make_shared<DisplayState>();
  std::unique_ptr<DrawListRasterizer> raster;
  std::filesystem::path content;
  bool videoInit = false;
  ~Impl() {
    raster.reset();
    display.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

HeadlessBackend::HeadlessBackend() : impl_(std::make_unique<Impl>()) {}
HeadlessBackend::~HeadlessBackend() = default;

bool HeadlessBackend::Init(int width, int height, std::string& error) {
  // A software surface needs no display; video starts on the dummy driver only when nothing else is set.
  if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) impl_->videoInit = true;
  impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!impl_->surface) {
    error = SDL_GetError();
    return false;
  }
  impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->renderer) {
    error = SDL_GetError();
    return false;
  }
  impl_->raster = std::make_unique<DrawListRasterizer>(impl_->renderer);
  impl_->raster->SetContentFolder(impl_->content);
  impl_->display->renderer = impl_->renderer;
  RegisterDisplayServices(impl_->display, false);
  return true;
}

void HeadlessBackend::Render(const DrawList& list) {
  if (!impl_->raster) return;
  impl_->raster->Draw(list, impl_->display->sceneTarget);
  SDL_RenderFlush(impl_->renderer);
}

bool HeadlessBackend::SavePng(const std::filesystem::path& path, std::string& error) {
  return SaveSurface(impl_->surface, path, error);
}

std::size_t HeadlessBackend::PictureLoadCount() const { return impl_->raster ? impl_->raster->PictureLoadCount() : 0; }

void HeadlessBackend::SetContentFolder(const std::filesystem::path& folder) {
  impl_->content = folder;
  if (impl_->raster) impl_->raster->SetContentFolder(folder);
}

struct WindowBackend::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::shared_ptr<DisplayState> display = std::make_shared<DisplayState>();
  std::unique_ptr<DrawListRasterizer> raster;
  std::filesystem::path content;
  DrawList last;  // redrawn for a screenshot: the back buffer is undefined after presenting
  ~Impl() {
    raster.reset();
    display.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

WindowBackend::WindowBackend() : impl_(std::make_unique<Impl>()) {}
WindowBackend::~WindowBackend() = default;

bool WindowBackend::Init(const std::string& title, int width, int height, bool vsync, std::string& error) {
  // Without a display SDL falls back to drivers that draw nowhere; a window there would run unseen.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    error = std::string("no display (the video driver '") + driver + "' shows no window)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The board is drawn by the CPU anyway; SDL's software renderer blits it without loading the GL driver
  // (some 60 MB). A renderer asked for by name (SDL_RENDER_DRIVER) still wins.
  const bool software = !set("SDL_RENDER_DRIVER");
  if (software) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!impl_->window) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  Uint32 flags = (software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED) | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  impl_->renderer = SDL_CreateRenderer(impl_->window, -1, flags);
  if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!impl_->renderer) {
    error = SDL_GetError();
    return false;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  Screen::SetSize(w, h);
  impl_->raster = std::make_unique<DrawListRasterizer>(impl_->renderer);
  impl_->raster->SetContentFolder(impl_->content);
  impl_->display->window = impl_->window;
  impl_->display->renderer = impl_->renderer;
  RegisterDisplayServices(impl_->display, true);
  SDL_StartTextInput();
  return true;
}

namespace {
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: return KeyCode::None;
  }
}
}  // namespace

bool WindowBackend::PumpEvents() {
  if (!impl_->window) return false;
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph);
  float sx = ww > 0 ? static_cast<float>(pw) / ww : 1, sy = wh > 0 ? static_cast<float>(ph) / wh : 1;
  auto toScreen = [&](int x, int y) { return Vector2(x * sx, static_cast<float>(ph) - y * sy); };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          SDL_GetRendererOutputSize(impl_->renderer, &pw, &ph);
          Screen::SetSize(pw, ph);
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMouseMove(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y));
        break;
      }
      case SDL_MOUSEWHEEL:
        if (e.wheel.which != SDL_TOUCH_MOUSEID) {
          const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
          Input::InjectMouseWheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        Vector2 p{e.tfinger.x * pw, ph - e.tfinger.y * ph};
        Input::InjectTouch(static_cast<int>(e.tfinger.fingerId), phase, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (!e.key.repeat || e.type == SDL_KEYUP) {
          KeyCode k = MapKey(e.key.keysym.sym);
          if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
        } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
          // Held backspace keeps deleting.
          Input::InjectKey(KeyCode::Backspace, false);
          Input::InjectKey(KeyCode::Backspace, true);
        }
        break;
      case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
      default: break;
    }
  }
  return open;
}

void WindowBackend::Render(const DrawList& list) {
  if (!impl_->raster) return;
  impl_->raster->Draw(list, impl_->display->sceneTarget);
  PaceSecondRefresh(*impl_->display);
  SDL_RenderPresent(impl_->renderer);
  impl_->last = list;
}

bool WindowBackend::SavePng(const std::filesystem::path& path, std::string& error) {
  if (!impl_->renderer) {
    error = "no window";
    return false;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  if (impl_->raster) impl_->raster->Draw(impl_->last, impl_->display->sceneTarget);
  SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
  bool ok = SaveSurface(s, path, error);
  SDL_FreeSurface(s);
  return ok;
}

std::size_t WindowBackend::PictureLoadCount() const { return impl_->raster ? impl_->raster->PictureLoadCount() : 0; }

void WindowBackend::SetContentFolder(const std::filesystem::path& folder) {
  impl_->content = folder;
  if (impl_->raster) impl_->raster->SetContentFolder(folder);
}

}  // namespace engine
