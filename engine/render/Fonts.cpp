/*
 * Turns font names and sizes into open SDL_ttf faces, and text into widths and line metrics.
 * Measuring and splitting go through Face, which starts the library on first use, maps the name to
 * a file and falls back to other fonts when that file does not open. One face per file is shared
 * by every size, so a request can resize a face handed out earlier. Widths and line metrics are
 * cached, and fixed estimates stand in when there is no face.
 */
#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

// Needs i < s.size(). It moves i by at least one byte even on bad input, so loops that run until
// the end of the text finish.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
  // start a character.
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return c;
  }
  // A sequence cut off by the end of the text uses up one byte only, and decoding resumes at the
  // next.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the payload bits of the lead byte: five, four or three for one, two or three extra
  // bytes. For E3 81 82 that leaves 3, and two rounds of six more bits give U+3042.
  char32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char n = b(i + static_cast<std::size_t>(k));
    if ((n & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// The inverse of DecodeUtf8: the lead byte carries the length mark and the top bits, later bytes
// six bits each. U+00E9 becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {
const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
const char* kFallbackFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
}  // namespace

// Each engine holds its own instance as a service, made on first request, so caches and open faces
// are not shared between engines.
Fonts& Fonts::Get() {
  Engine& e = Engine::Current();
  if (auto* f = e.GetService<Fonts>()) return *f;
  return *e.SetService(std::make_shared<Fonts>());
}

Fonts::~Fonts() {
  // TTF_Quit must pair with a successful TTF_Init, and the faces have to be closed before it.
  if (!ttfReady_) return;
  for (auto& [path, face] : faces_)
    if (face.font) TTF_CloseFont(static_cast<TTF_Font*>(face.font));
  TTF_Quit();  // reference counted by the library
}

// A name containing a slash is returned unchanged, so bold has no effect on it. "DejaVuSans" in
// bold gives "DejaVuSans-Bold.ttf" in the DejaVu folder.
std::string Fonts::PathFor(const std::string& font, bool bold) {
  std::string name = font.empty() ? DefaultFont : font;
  if (name.find('/') != std::string::npos) return name;
  if (bold && name.find("Bold") == std::string::npos) name += "-Bold";
  if (name == "IPAGothic") return kFallbackFont;
  return std::string(kDejaVuFolder) + name + ".ttf";
}

void* Fonts::FileFace(const std::string& path, int size) {
  auto it = faces_.find(path);
  if (it == faces_.end()) {
    OpenFace face{TTF_OpenFont(path.c_str(), size), size};
    // A failed open is stored as null too, so a missing file is tried once and not on every text.
    it = faces_.emplace(path, face).first;
  }
  OpenFace& face = it->second;
  if (face.font && face.size != size) {
    if (TTF_SetFontSize(static_cast<TTF_Font*>(face.font), size) != 0) {
      Log::Warn("text: font '{}' cannot be set to size {} ({})", path, size, TTF_GetError());
      return nullptr;
    }
    face.size = size;
  }
  return face.font;
}

// Tries the requested file, then the regular default font, then the IPA Gothic file. The recursion
// ends because the default font's own path does not recurse again.
void* Fonts::Face(const std::string& font, int size, bool bold) {
  if (ttfFailed_ || size <= 0) return nullptr;
  if (!ttfReady_) {
    if (TTF_Init() != 0) {
      Log::Error("text: the font library did not start ({}); text is measured by estimate", TTF_GetError());
      // A failed start is remembered, so later calls return null at once without another attempt
      // or log line.
      ttfFailed_ = true;
      return nullptr;
    }
    ttfReady_ = true;
  }
  const std::string path = PathFor(font, bold);
  if (void* f = FileFace(path, size)) return f;
  // FileFace has already made this entry. A font that opened but refused the size is not missing,
  // so no other font replaces it.
  if (faces_[path].font) return nullptr;  // opened, but not at this size
  if (!missingLogged_[path]) {
    missingLogged_[path] = true;
    Log::Warn("text: font '{}' not found ({}); using the default font", path, TTF_GetError());
  }
  const std::string fallback = PathFor(DefaultFont, false);
  if (path != fallback) return Face(DefaultFont, size, false);
  return path != kFallbackFont ? FileFace(kFallbackFont, size) : nullptr;
}

void* Fonts::Fallback(int size) { return Face(kFallbackFont, size, false); }

bool Fonts::HasRealFonts() { return Face(DefaultFont, 16, false) != nullptr; }

std::vector<Fonts::Piece> Fonts::Split(const std::string& font, int size, std::string_view text, bool bold) {
  std::vector<Piece> out;
  void* main = Face(font, size, bold);
  void* fallback = nullptr;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    char32_t cp = DecodeUtf8(text, i);
    void* face = main;
    // ASCII is taken from the main face without asking, which spares a lookup for most Latin text.
    if (main && cp > 0x7F && !TTF_GlyphIsProvided32(static_cast<TTF_Font*>(main), static_cast<Uint32>(cp))) {
      if (!fallback) fallback = Fallback(size);
      if (fallback) face = fallback;
    }
    // Neighbouring characters with the same face share a piece; a new one starts only where the
    // face changes.
    if (out.empty() || out.back().face != face) out.push_back({face, {}});
    // Copies the source bytes rather than the decoded character, so the pieces joined together
    // give back the exact input, malformed bytes included.
    out.back().text.append(text.substr(start, i - start));
  }
  return out;
}

float Fonts::MeasureWidth(const std::string& font, int size, std::string_view text, bool bold) {
  if (text.empty() || size <= 0) return 0;
  std::string key;
  key.reserve(font.size() + text.size() + 8);
  // The separators keep the parts apart; without them font "A1" at size 2 and font "A" at size 12
  // would share a key.
  key.append(font).append(1, '\x1f').append(std::to_string(size)).append(bold ? "b" : "r").append(1, '\x1f').append(text);
  if (auto it = widthCache_.find(key); it != widthCache_.end()) return it->second;
  float width = 0;
  for (auto& piece : Split(font, size, text, bold)) {
    int w = 0, h = 0;
    if (piece.face && TTF_SizeUTF8(static_cast<TTF_Font*>(piece.face), piece.text.c_str(), &w, &h) == 0) {
      width += static_cast<float>(w);
    } else {
      // Without a face, or when SDL_ttf cannot measure the piece, ASCII counts 0.55 of the size
      // and anything else the full size: "A" plus one kana at size 20 gives 11 + 20 = 31.
      std::size_t k = 0;
      while (k < piece.text.size()) width += DecodeUtf8(piece.text, k) < 0x80 ? size * 0.55f : size * 1.0f;
    }
  }
  widthCache_.emplace(std::move(key), width);
  return width;
}

float Fonts::LineHeight(const std::string& font, int size) {
  auto key = std::make_pair(font, size);
  auto it = metrics_.find(key);
  if (it == metrics_.end()) {
    // The estimate used without a face: size 10 gives a line height of 12 and an ascent of 9.
    Metrics m{size * 1.2f, size * 0.9f};
    if (auto* f = static_cast<TTF_Font*>(Face(font, size, false)))
      m = {static_cast<float>(TTF_FontLineSkip(f)), static_cast<float>(TTF_FontAscent(f))};
    it = metrics_.emplace(std::move(key), m).first;
  }
  return it->second.lineHeight;
}

float Fonts::Ascent(const std::string& font, int size) {
  // Called for its side effect: it fills the metrics entry, without which at() would throw.
  LineHeight(font, size);
  return metrics_.at({font, size}).ascent;
}

}  // namespace engine
