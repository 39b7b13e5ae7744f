#pragma once
// A user-interface text: a string (with optional colour, bold and size tags), a font and size, alignment
// inside its rectangle, wrapping and overflow. It lays itself out with the real font, so layout code
// reading preferredWidth gets the width the screen will show; the layout is cached and rebuilt only when
// the text, font, size or width changes. A mesh modifier beside it (IMeshModifier) gets the glyph mesh of
// each rebuild, and the text is then drawn glyph by glyph as the modifier left it.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

class IMeshModifier;
class VertexHelper;

struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  float x = 0;      // from the line's left edge, layout units
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float x = 0;      // left edge from the rectangle's left, layout units
  float top = 0;    // from the rectangle's top, downwards
  float width = 0;
  std::string Plain() const;
};

// The laid-out text: lines in layout units relative to the rectangle's upper-left corner.
struct TextLayout {
  std::string font;
  int fontSize = 14;
  float lineHeight = 0;
  float width = 0, height = 0;  // of the rectangle laid out into
  std::vector<TextLine> lines;
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  const std::string& font() const { return font_; }
  void SetFont(std::string f);
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s);
  FontStyle fontStyle() const { return fontStyle_; }
  void SetFontStyle(FontStyle s);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a);
  HorizontalWrapMode horizontalOverflow() const { return hOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  VerticalWrapMode verticalOverflow() const { return vOverflow_; }
  void SetVerticalOverflow(VerticalWrapMode m);
  float lineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float s);
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool v);
  // Best fit: a text too large for its rectangle is laid out smaller, down to `minSize`, so a label fits
  // its control whatever the language and screen; 0 (the default) keeps the set size.
  int bestFitMinSize() const { return bestFitMinSize_; }
  void SetBestFitMinSize(int minSize);
  // The size the current layout uses: the set size, or less under best fit.
  int shownFontSize() const { return layout()->fontSize; }

  // Width of the text on one line (only hard line breaks), and height when wrapped to the current width.
  float preferredWidth() const;
  float preferredHeight() const;
  // The unwrapped width of any string in this text's font, size and style (tags honoured when rich).
  float GetPreferredWidth(const std::string& s) const;
  // Line height in layout units (font line skip times line spacing).
  float lineHeight() const;
  // The current layout for the current rectangle.
  std::shared_ptr<const TextLayout> layout() const;
  int layoutBuilds() const { return layoutBuilds_; }

  void Populate(DrawList& out, const UiGraphicEntry& entry) const override;
  // The glyph stream of the current layout as a mesh modifier receives it (one quad per character).
  void BuildGlyphStream(VertexHelper& vertexHelper) const;
  Vector2 PreferredSize() const override { return {preferredWidth(), preferredHeight()}; }

  // Lays out `text` into `width` (negative: no wrapping); exposed for measurement and tests.
  static std::shared_ptr<TextLayout> LayoutText(const std::string& text, const std::string& font, int size,
                                                bool bold, bool rich, Color baseColor, float width, float height,
                                                TextAnchor alignment, float lineSpacing, bool truncate);
  // The string without its rich-text tags.
  static std::string StripTags(const std::string& text);

 private:
  void Invalidate() { cached_.reset(); preferredWidth_ = -1; }
  // An enabled mesh modifier on the same object, if any.
  IMeshModifier* MeshModifier() const;
  void PopulateGlyphs(DrawList& out, const UiGraphicEntry& entry, IMeshModifier& modifier) const;
  std::string text_;
  std::string font_ = "DejaVuSans";
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode hOverflow_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vOverflow_ = VerticalWrapMode::Overflow;
  float lineSpacing_ = 1;
  bool richText_ = true;
  int bestFitMinSize_ = 0;
  mutable std::shared_ptr<TextLayout> cached_;
  mutable float cachedWidth_ = -2, cachedHeight_ = -2;
  mutable Color cachedColor_;
  mutable float preferredWidth_ = -1;
  mutable int layoutBuilds_ = 0;
};

}  // namespace engine
