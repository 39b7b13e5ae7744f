#pragma once
// The fonts text is measured and drawn with. Names map to font files ("DejaVuSans" to the DejaVu file of
// that name; a path is used as it is); a glyph the chosen font lacks comes from the IPA Gothic font, so
// Japanese text draws with a Latin font selected. Measurements are cached per run of text, so layout of
// unchanged text costs a lookup. A missing font is logged once and replaced by the default, and with no
// font file at all text is measured by a fixed estimate and drawn as nothing rather than crashing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Decodes one code point from UTF-8 at `i`, advancing it; malformed bytes read as U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);
void AppendUtf8(std::string& out, char32_t cp);

class Fonts {
 public:
  static constexpr const char* DefaultFont = "DejaVuSans";

  static Fonts& Get();
  ~Fonts();

  // Width in pixels of `text` on one line.
  float MeasureWidth(const std::string& font, int size, std::string_view text, bool bold = false);
  // Distance between baselines of two lines at line spacing 1.
  float LineHeight(const std::string& font, int size);
  float Ascent(const std::string& font, int size);

  // A piece of a run drawn with one face (the backend renders each piece on its own). A face is open once
  // per font file and serves every size: Split leaves it at `size`, so a piece is drawn before the next
  // call into Fonts.
  struct Piece {
    void* face = nullptr;  // TTF_Font*, null when no font could be opened
    std::string text;
  };
  std::vector<Piece> Split(const std::string& font, int size, std::string_view text, bool bold = false);
  // Whether any real font file could be opened (false: estimated metrics).
  bool HasRealFonts();
  std::size_t cachedMeasurements() const { return widthCache_.size(); }

 private:
  // The face of `font` set to `size`.
  void* Face(const std::string& font, int size, bool bold);
  void* Fallback(int size);
  std::string PathFor(const std::string& font, bool bold);
  // The face of a file, opened on first use (null when neither it nor the fallback opens).
  void* FileFace(const std::string& path, int size);
  struct OpenFace {
    void* font = nullptr;  // TTF_Font*
    int size = 0;          // the size it is set to now
  };
  struct Metrics {
    float lineHeight, ascent;
  };
  bool ttfReady_ = false;
  bool ttfFailed_ = false;
  // By file. A font file's faces take a megabyte or more each (the Japanese one most), so sizes share one.
  std::map<std::string, OpenFace> faces_;
  std::map<std::pair<std::string, int>, Metrics> metrics_;  // by font name and size
  std::map<std::string, bool> missingLogged_;
  std::unordered_map<std::string, float> widthCache_;
};

}  // namespace engine
