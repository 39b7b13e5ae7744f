#pragma once
// The line-breaking pass of the game's own text component. It breaks a text into lines that fit a width,
// keeps together what the Japanese line rules keep together (closing marks stay on the line before them,
// opening marks go with what follows, runs of Latin letters or of digits break only as whole words),
// drops a space at a break and turns ruby markup (｜base《reading》) into placements of small texts above
// the base. Rich-text tags pass through but take no width.
//
// It works on code points, so a break never falls inside a UTF-8 sequence; a word wider than the whole
// line is broken at character boundaries rather than dropped. Widths come from an ITextMeasurer: the
// font's measurement in the game, a fixed-width fake in tests.
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  // Preferred width of a UTF-8 text that holds no tags, in layout units.
  virtual float GetTextWidth(std::string_view text) const = 0;
  // Line spacing times font size.
  virtual float GetLineHeight() const = 0;
};

// A reading to show above its base: x from the left of the text rectangle, y the sum of the line
// heights above the base's line, width the base's width.
struct RubyPlacement {
  float x = 0;
  float y = 0;
  float width = 0;
  std::string text;
};

struct FormattedText {
  std::string text;
  std::vector<RubyPlacement> rubies;
};

class TextLayout {
 public:
  static constexpr char32_t RubyBaseMark = U'｜';
  static constexpr char32_t RubyReadingStart = U'《';
  static constexpr char32_t RubyReadingEnd = U'》';

  // Lays `source` out in lines narrower than `limit`.
  static FormattedText GetFormatedText(std::string_view source, float limit, const ITextMeasurer& measurer);
  // Removes every "<...>" span; a ">" with no "<" before it stays.
  static void RemoveTags(std::u32string& text);
  static std::string RemoveTags(std::string_view text);
};

}  // namespace foundation
