/*
 * Turns a string into placed, coloured lines of text and then into draw commands. ParseSpans
 * resolves the tags into styled spans, Tokenize cuts these into words, spaces and line breaks, and
 * LayoutText measures, wraps and aligns them. The layout() method feeds it the object's settings
 * and rectangle and caches the result, which measuring and drawing share. Populate emits one text
 * command from that layout, or, when an enabled mesh modifier sits on the object, a glyph mesh
 * that the modifier has changed.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>

#include "engine/GameObject.h"
#include "engine/render/DrawList.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshModifier.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Joins the runs without any separator, since spaces inside a line are part of the run text.
std::string TextLine::Plain() const {
  std::string s;
  for (auto& r : runs) s += r.text;
  return s;
}

namespace {

struct Span {
  std::string text;
  Color color;
  bool bold = false;
};

// Accepts one of the listed names, matched exactly, or # followed by six or eight digits. On
// failure `out` stays untouched and the caller keeps the tag as visible text.
bool ParseColor(std::string_view v, Color& out) {
  static const std::pair<const char*, Color> named[] = {
      {"white", Color::white()}, {"black", Color::black()}, {"red", Color::red()},   {"green", Color::green()},
      {"blue", Color::blue()},   {"yellow", Color::yellow()}, {"gray", Color::gray()}, {"grey", Color::gray()},
      {"orange", Color(1, 0.65f, 0, 1)}, {"cyan", Color(0, 1, 1, 1)}, {"magenta", Color(1, 0, 1, 1)}};
  // Quotes are optional: an opening quote takes the last character away with it, so "red" in
  // quotes is matched as red.
  if (!v.empty() && v.front() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  for (auto& [n, c] : named)
    if (v == n) return out = c, true;
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  unsigned long x = std::strtoul(std::string(v.substr(1)).c_str(), nullptr, 16);
  // Six digits carry no alpha, so they move up a byte and get an opaque one: FF8000 becomes
  // FF8000FF, the same layout as eight digits.
  if (v.size() == 7) x = (x << 8) | 0xFF;
  out = Color::FromBytes(static_cast<std::uint8_t>(x >> 24), static_cast<std::uint8_t>(x >> 16),
                         static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x));
  return true;
}

// Splits rich text into spans of one style; unknown tags stay as text.
std::vector<Span> ParseSpans(const std::string& text, bool rich, Color base, bool bold) {
  std::vector<Span> spans;
  // The base colour stays at the bottom of the stack and is never popped, so a surplus closing tag
  // does nothing and colors.back() is always valid.
  std::vector<Color> colors{base};
  // Bold is counted, not flagged, so nested bold tags end only when the outermost one closes.
  int boldDepth = bold ? 1 : 0;
  auto push = [&](std::string_view piece) {
    if (piece.empty()) return;
    Color c = colors.back();
    bool b = boldDepth > 0;
    // Neighbouring pieces of equal style are merged. With "a<i>b</i>c" the italic tags are dropped
    // and one span "abc" results, not three.
    if (!spans.empty() && spans.back().color == c && spans.back().bold == b) spans.back().text.append(piece);
    else spans.push_back({std::string(piece), c, b});
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      std::size_t close = text.find('>', i);
      if (close != std::string::npos) {
        std::string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        Color c;
        // A colour that does not parse falls through to the unknown case, so the whole tag is
        // shown as text.
        if (tag.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), c)) colors.push_back(c);
        else if (tag == "/color") { if (colors.size() > 1) colors.pop_back(); }
        else if (tag == "b") ++boldDepth;
        else if (tag == "/b") { if (boldDepth > 0) --boldDepth; }
        else if (tag == "i" || tag == "/i" || tag == "/size" || tag.rfind("size=", 0) == 0) {}
        else known = false;
        if (known) {
          i = close + 1;
          continue;
        }
      }
    }
    // The search starts one past i, so a '<' that was not taken as a tag is consumed as text here
    // and the loop moves on. In "a < b" the second piece is "< b".
    std::size_t next = rich ? text.find('<', i + 1) : std::string::npos;
    if (next == std::string::npos) next = text.size();
    push(std::string_view(text).substr(i, next - i));
    i = next;
  }
  return spans;
}

// False for white space and for ideographs alike; Tokenize tells the two apart through the token's
// space flag.
bool IsWordChar(char32_t cp) {
  if (cp == ' ' || cp == '\t' || cp == '\n' || cp == 0x3000) return false;
  return cp < 0x2E80;  // ideographs and kana break anywhere
}

// The smallest unit of line breaking. `glued` marks a word part that continues the word before it,
// and `width` stays 0 until LayoutText measures it. A newline token has no text.
struct Token {
  std::string text;
  Color color;
  bool bold = false;
  bool space = false, newline = false, glued = false;
  float width = 0;
};

std::vector<Token> Tokenize(const std::vector<Span>& spans) {
  std::vector<Token> tokens;
  // Kept across spans on purpose: "ab<color=red>cd</color>" gives "ab" and a glued "cd", so a
  // colour change inside a word does not allow a line break there.
  bool prevWord = false;
  for (auto& span : spans) {
    std::size_t i = 0;
    while (i < span.text.size()) {
      std::size_t start = i;
      // DecodeUtf8 moves i past the character, so start to i covers its bytes.
      char32_t cp = DecodeUtf8(span.text, i);
      Token t{{}, span.color, span.bold};
      if (cp == '\n') {
        t.newline = true;
        tokens.push_back(std::move(t));
        prevWord = false;
        continue;
      }
      if (!IsWordChar(cp)) {
        t.space = cp == ' ' || cp == '\t' || cp == 0x3000;
        t.text = span.text.substr(start, i - start);
        tokens.push_back(std::move(t));
        prevWord = false;
        continue;
      }
      std::size_t end = i;
      while (end < span.text.size()) {
        // A probe index: `end` advances only once the decoded character is known to belong to the
        // word.
        std::size_t k = end;
        if (!IsWordChar(DecodeUtf8(span.text, k))) break;
        end = k;
      }
      t.text = span.text.substr(start, end - start);
      t.glued = prevWord;
      tokens.push_back(std::move(t));
      prevWord = true;
      i = end;
    }
  }
  return tokens;
}

}  // namespace

// Uses the same parser as the layout, so unknown tags remain here just as they remain on screen.
// The colour and bold arguments do not affect the result.
std::string Text::StripTags(const std::string& text) {
  std::string out;
  for (auto& s : ParseSpans(text, true, Color::white(), false)) out += s.text;
  return out;
}

std::shared_ptr<TextLayout> Text::LayoutText(const std::string& text, const std::string& font, int size, bool bold,
                                             bool rich, Color baseColor, float width, float height,
                                             TextAnchor alignment, float lineSpacing, bool truncate) {
  auto layout = std::make_shared<TextLayout>();
  layout->font = font;
  layout->fontSize = size;
  Fonts& fonts = Fonts::Get();
  layout->lineHeight = fonts.LineHeight(font, size) * lineSpacing;
  layout->width = width;
  layout->height = height;
  // The lines below hold pointers into this vector, so it must not grow or shrink once line
  // breaking starts.
  auto tokens = Tokenize(ParseSpans(text, rich, baseColor, bold));
  for (auto& t : tokens)
    if (!t.newline) t.width = fonts.MeasureWidth(font, size, t.text, t.bold);

  const bool wrap = width >= 0;
  // Starts with one line, so an empty string still yields one empty line and lines.back() is valid
  // throughout.
  std::vector<std::vector<const Token*>> lines(1);
  std::deque<Token> pieces;  // characters of words too long for a line (a deque keeps them in place)
  // Runs parallel to `lines`: newLine adds to both, and each token put on a line adds its width
  // here.
  std::vector<float> widths(1, 0.0f);
  auto newLine = [&] {
    lines.emplace_back();
    widths.push_back(0);
  };
  for (std::size_t i = 0; i < tokens.size();) {
    const Token& t = tokens[i];
    if (t.newline) {
      newLine();
      ++i;
      continue;
    }
    if (t.space) {
      // When wrapping, spaces at the start of any line but the first are dropped, so a wrapped
      // line begins with its word. Leading spaces of the first line are kept as an indent.
      if (!(wrap && lines.back().empty() && lines.size() > 1 && widths.back() == 0)) {
        lines.back().push_back(&t);
        widths.back() += t.width;
      }
      ++i;
      continue;
    }
    // A word and the pieces glued to it (colour changes inside a word) move together.
    std::size_t end = i + 1;
    float groupWidth = t.width;
    while (end < tokens.size() && tokens[end].glued) groupWidth += tokens[end++].width;
    float lineWidth = widths.back();
    // A group is never moved off a line of zero width, which would only leave a blank line behind.
    // The 0.01 absorbs rounding of summed widths: at width 100, a line of 70 and a word of 40 make
    // 110 and break.
    if (wrap && lineWidth > 0 && lineWidth + groupWidth > width + 0.01f) {
      // Trailing spaces do not carry over.
      while (!lines.back().empty() && lines.back().back()->space) {
        widths.back() -= lines.back().back()->width;
        lines.back().pop_back();
      }
      newLine();
    }
    // At this point the group stands on a fresh line if the current one had no room for it, so
    // only a group wider than the full width gets here.
    if (wrap && groupWidth > width + 0.01f) {
      // Longer than a whole line: break between characters.
      for (std::size_t k = i; k < end; ++k) {
        std::size_t j = 0;
        const Token& w = tokens[k];
        while (j < w.text.size()) {
          std::size_t s = j;
          DecodeUtf8(w.text, j);
          Token c{w.text.substr(s, j - s), w.color, w.bold};
          c.width = fonts.MeasureWidth(font, size, c.text, c.bold);
          // The test for a width above 0 puts at least one character on each line, even in a
          // rectangle narrower than a character. With width 100 and characters of 30, three fit
          // (90) and the fourth would reach 120, so it starts a new line.
          if (widths.back() > 0 && widths.back() + c.width > width + 0.01f) newLine();
          pieces.push_back(std::move(c));
          lines.back().push_back(&pieces.back());
          widths.back() += pieces.back().width;
        }
      }
    } else {
      for (std::size_t k = i; k < end; ++k) {
        lines.back().push_back(&tokens[k]);
        widths.back() += tokens[k].width;
      }
    }
    // Skips the glued pieces too, as they were placed with their first word.
    i = end;
  }

  const float lh = layout->lineHeight;
  std::size_t count = lines.size();
  if (truncate && height >= 0) {
    // Only whole lines count, with half a unit of tolerance: height 50 and line height 20 give
    // 50.5 / 20, so two lines. The result can be 0, and the lower bound of 1 avoids dividing by
    // zero.
    std::size_t fit = static_cast<std::size_t>((height + 0.5f) / std::max(lh, 1.0f));
    count = std::min(count, fit);
  }
  float totalHeight = static_cast<float>(count) * lh;
  // The anchor value is read as a grid of three columns per row: 5 gives column 2 and row 1, which
  // is right-aligned in the middle.
  int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float top = 0;
  // Text taller than the rectangle gives a negative top unless it is aligned to the upper edge:
  // height 40 with 60 of text starts at -10 in the middle row.
  if (height >= 0) top = row == 0 ? 0 : row == 1 ? (height - totalHeight) / 2 : height - totalHeight;
  for (std::size_t li = 0; li < count; ++li) {
    TextLine line;
    float x = 0;
    auto& toks = lines[li];
    std::size_t n = toks.size();
    while (n > 0 && toks[n - 1]->space) --n;  // trailing spaces take no room in alignment
    for (std::size_t k = 0; k < n; ++k) {
      const Token* t = toks[k];
      // Tokens of the same style are joined again, so a line in one style ends up as a single run.
      if (!line.runs.empty() && line.runs.back().color == t->color && line.runs.back().bold == t->bold) {
        line.runs.back().text += t->text;
        line.runs.back().width += t->width;
      } else {
        line.runs.push_back({t->text, t->color, t->bold, x, t->width});
      }
      x += t->width;
    }
    line.width = x;
    // Without a width the line is its own room and x becomes 0 for every alignment; layout() then
    // aligns such lines itself.
    float room = width >= 0 ? width : x;
    // In a width of 100, a line of 60 starts at 0, 20 or 40 for left, centre and right.
    line.x = col == 0 ? 0 : col == 1 ? (room - x) / 2 : room - x;
    line.top = top + static_cast<float>(li) * lh;
    layout->lines.push_back(std::move(line));
  }
  return layout;
}

void Text::SetText(std::string t) {
  // Setting the same string again keeps the cached layout, so callers may do it every frame
  // without a rebuild.
  if (t == text_) return;
  text_ = std::move(t);
  Invalidate();
}
void Text::SetFont(std::string f) { font_ = std::move(f); Invalidate(); }
void Text::SetFontSize(int s) { if (s != fontSize_) { fontSize_ = s; Invalidate(); } }
void Text::SetFontStyle(FontStyle s) { fontStyle_ = s; Invalidate(); }
void Text::SetAlignment(TextAnchor a) { alignment_ = a; Invalidate(); }
void Text::SetHorizontalOverflow(HorizontalWrapMode m) { hOverflow_ = m; Invalidate(); }
void Text::SetVerticalOverflow(VerticalWrapMode m) { vOverflow_ = m; Invalidate(); }
void Text::SetLineSpacing(float s) { lineSpacing_ = s; Invalidate(); }
void Text::SetSupportRichText(bool v) { richText_ = v; Invalidate(); }
// A negative minimum becomes 0, which turns best fit off.
void Text::SetBestFitMinSize(int minSize) { bestFitMinSize_ = std::max(0, minSize); Invalidate(); }

float Text::lineHeight() const { return Fonts::Get().LineHeight(font_, fontSize_) * lineSpacing_; }

// Lays the string out anew on each call, without wrapping, and takes the widest of its hard-broken
// lines. Only the width of the text's own string is cached, in preferredWidth().
float Text::GetPreferredWidth(const std::string& s) const {
  auto l = LayoutText(s, font_, fontSize_, fontStyle_ == FontStyle::Bold, richText_, color_, -1, -1,
                      TextAnchor::UpperLeft, lineSpacing_, false);
  float w = 0;
  for (auto& line : l->lines) w = std::max(w, line.width);
  return w;
}

float Text::preferredWidth() const {
  // A negative value means not measured yet; Invalidate() puts it back to -1.
  if (preferredWidth_ < 0) preferredWidth_ = GetPreferredWidth(text_);
  return preferredWidth_;
}

// Counts the lines of the current layout, so it depends on the rectangle's width, best fit and
// truncation.
float Text::preferredHeight() const {
  auto l = layout();
  return static_cast<float>(l->lines.size()) * l->lineHeight;
}

std::shared_ptr<const TextLayout> Text::layout() const {
  auto* rt = rectTransform();
  // Without a rectangle both sizes are -1, which LayoutText reads as no wrapping and no vertical
  // alignment.
  Vector2 size = rt ? rt->size() : Vector2{-1, -1};
  float w = hOverflow_ == HorizontalWrapMode::Wrap ? size.x : -1;
  float h = size.y;
  // Width, height and colour are compared because they can change without passing through this
  // class's setters. The setters here drop the cache through Invalidate(), so a new setting that
  // affects layout must do so too.
  if (cached_ && cachedWidth_ == w && cachedHeight_ == h && cachedColor_ == color_) return cached_;
  const bool bold = fontStyle_ == FontStyle::Bold;
  int fitSize = fontSize_;
  if (bestFitMinSize_ > 0 && bestFitMinSize_ < fontSize_ && size.x > 0 && size.y > 0) {
    // The largest size at which every line is as wide as the rectangle at most and the lines fit its height
    // (a single line may stand a little taller than a tight rectangle, as it always did).
    for (; fitSize > bestFitMinSize_; --fitSize) {
      // The trial is not truncated, as cut lines would make a text that is too tall seem to fit.
      // With size 20 and minimum 12, sizes 20 to 13 are tried and 12 is taken without a test.
      auto trial = LayoutText(text_, font_, fitSize, bold, richText_, color_, w, h, alignment_, lineSpacing_, false);
      float widest = 0;
      for (const auto& line : trial->lines) widest = std::max(widest, line.width);
      const float tall = static_cast<float>(trial->lines.size()) * trial->lineHeight;
      if (widest <= size.x + 0.5f && (trial->lines.size() <= 1 || tall <= size.y + 0.5f)) break;
    }
  }
  cached_ = LayoutText(text_, font_, fitSize, bold, richText_, color_, w, h, alignment_, lineSpacing_,
                       vOverflow_ == VerticalWrapMode::Truncate);
  // LayoutText had no width to align in here and left x at 0. A line wider than the rectangle gets
  // a negative x when centred or right-aligned: 140 in 100 starts at -20 when centred.
  if (w < 0) {
    // Unwrapped text aligns inside the rectangle all the same.
    cached_->width = size.x;
    int col = static_cast<int>(alignment_) % 3;
    for (auto& line : cached_->lines) line.x = col == 0 ? 0 : col == 1 ? (size.x - line.width) / 2 : size.x - line.width;
  }
  cachedWidth_ = w;
  cachedHeight_ = h;
  cachedColor_ = color_;
  ++layoutBuilds_;
  return cached_;
}

// The first enabled modifier in component order wins; further ones are not used.
IMeshModifier* Text::MeshModifier() const {
  for (const auto& c : gameObject()->components())
    if (c->enabled())
      if (auto* m = dynamic_cast<IMeshModifier*>(c.get())) return m;
  return nullptr;
}

// Writes each character as a quad around the rectangle's centre with y upwards, whereas the layout
// counts from the upper-left corner downwards.
void Text::BuildGlyphStream(VertexHelper& vh) const {
  auto l = layout();
  vh.Clear();
  vh.text.clear();
  vh.cursors.clear();
  vh.fontSize = l->fontSize;
  const float halfW = l->width / 2, halfH = l->height / 2;
  Fonts& fonts = Fonts::Get();
  for (const TextLine& line : l->lines) {
    // Flips the axis: with height 40, a line whose top is 10 below the upper edge lies at y = 20 -
    // 10 = 10.
    const float top = halfH - line.top, bottom = top - l->lineHeight;
    for (const TextRun& run : line.runs) {
      float x = -halfW + line.x + run.x;
      const bool bold = run.bold || fontStyle_ == FontStyle::Bold;
      for (std::size_t i = 0; i < run.text.size();) {
        std::size_t n = 1;
        // The first byte of a UTF-8 character tells its length, so the text is cut by character
        // and not by byte.
        const auto lead = static_cast<unsigned char>(run.text[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        const std::string glyph = run.text.substr(i, n);
        i += n;
        const float w = fonts.MeasureWidth(font_, l->fontSize, glyph, bold);
        vh.text += glyph;
        vh.cursors.push_back({x, top});
        const Vector3 q[4] = {{x, top, 0}, {x + w, top, 0}, {x + w, bottom, 0}, {x, bottom, 0}};
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // Six separate vertices per character, two triangles sharing no vertex. PopulateGlyphs
        // relies on these groups of six to match quads with characters.
        for (int k : {0, 1, 2, 2, 3, 0}) vh.AddVert({q[k], run.color, uv[k]});
        x += w;
      }
    }
  }
  for (int k = 0; k + 5 < static_cast<int>(vh.stream.size()); k += 6) {
    vh.AddTriangle(k, k + 1, k + 2);
    vh.AddTriangle(k + 3, k + 4, k + 5);
  }
}

void Text::Populate(DrawList& out, const UiGraphicEntry& entry) const {
  auto* rt = rectTransform();
  if (!rt || text_.empty()) return;
  float alpha = color_.a * tint_.a * entry.alpha;
  if (alpha <= 0.0f) return;
  auto wc = rt->GetWorldCorners();
  // The modifier path replaces the plain text command, so the text is not drawn twice.
  if (IMeshModifier* modifier = MeshModifier()) {
    PopulateGlyphs(out, entry, *modifier);
    return;
  }
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.source = gameObject();
  for (std::size_t i = 0; i < 4; ++i) cmd.corners[i] = {wc[i].x, wc[i].y};
  cmd.color = Color(tint_.r, tint_.g, tint_.b, tint_.a * entry.alpha);  // run colours carry the text colour
  cmd.text = layout();
  float w = rt->size().x;
  // The scale is the world length of one side over its layout length: 100 units spanning 200 give
  // 2. A rectangle of zero width uses the canvas scale.
  cmd.textScale = w > 0 ? Vector2::Distance(cmd.corners[0], cmd.corners[3]) / w : (entry.canvas ? entry.canvas->scaleFactor() : 1.0f);
  cmd.clip = entry.clip;
  out.commands.push_back(std::move(cmd));
}

void Text::PopulateGlyphs(DrawList& out, const UiGraphicEntry& entry, IMeshModifier& modifier) const {
  auto* rt = rectTransform();
  auto wc = rt->GetWorldCorners();
  VertexHelper vh;
  BuildGlyphStream(vh);
  modifier.ModifyMesh(vh);
  const Vector2 lower{wc[0].x, wc[0].y}, upper{wc[2].x, wc[2].y};
  const float w = rt->size().x;
  const float s = w > 0 ? Vector2::Distance(lower, Vector2{wc[3].x, wc[3].y}) / w : 1.0f;
  const Vector2 centre = (lower + upper) * 0.5f;
  auto mesh = std::make_shared<GlyphMesh>();
  mesh->font = font_;
  // The glyphs are asked for at the size they appear on screen: layout size 14 at scale 1.5 gives
  // 21, and never less than 1.
  mesh->fontSize = std::max(1, static_cast<int>(std::lround(layout()->fontSize * s)));
  mesh->bold = fontStyle_ == FontStyle::Bold;
  // The stream as the modifier left it, drawn through its triangles; glyph g owns vertices 6g to 6g + 5.
  std::size_t g = 0;
  std::size_t cursor = 0;
  // Walks quads and characters side by side. If the modifier added quads beyond the text, they get
  // an empty glyph string but keep their vertices.
  for (std::size_t t = 0; t + 5 < vh.indices.size(); t += 6, ++g) {
    std::size_t n = 1;
    if (cursor < vh.text.size()) {
      const auto lead = static_cast<unsigned char>(vh.text[cursor]);
      n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }
    mesh->glyphs.push_back(cursor < vh.text.size() ? vh.text.substr(cursor, n) : std::string());
    cursor += n;
    for (std::size_t k = 0; k < 6; ++k) {
      const int index = vh.indices[t + k];
      // One index outside the stream drops the whole text, because the command is only pushed at
      // the end.
      if (index < 0 || index >= static_cast<int>(vh.stream.size())) return;
      const UIVertex& v = vh.stream[static_cast<std::size_t>(index)];
      mesh->positions.push_back(centre + Vector2{v.position.x, v.position.y} * s);
      mesh->uvs.push_back(v.uv);
      mesh->colors.push_back(Color(v.color.r, v.color.g, v.color.b, v.color.a * color_.a));
    }
  }
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Glyphs;
  cmd.source = gameObject();
  for (std::size_t i = 0; i < 4; ++i) cmd.corners[i] = {wc[i].x, wc[i].y};
  cmd.color = Color(tint_.r, tint_.g, tint_.b, tint_.a * entry.alpha);
  cmd.glyphs = std::move(mesh);
  cmd.clip = entry.clip;
  out.commands.push_back(std::move(cmd));
}

}  // namespace engine
