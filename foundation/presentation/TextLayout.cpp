#include "foundation/presentation/TextLayout.h"

#include "foundation/presentation/CharacterCategory.h"
#include "foundation/presentation/Utf8.h"

namespace foundation {

void TextLayout::RemoveTags(std::u32string& text) {
  std::size_t open = std::u32string::npos;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == U'<') {
      open = i;
    } else if (text[i] == U'>' && open != std::u32string::npos) {
      text.erase(open, i - open + 1);
      i = open;  // resume at the removal point
      open = std::u32string::npos;
      continue;
    }
    ++i;
  }
}

std::string TextLayout::RemoveTags(std::string_view text) {
  auto cps = utf8::Decode(text);
  RemoveTags(cps);
  return utf8::Encode(cps);
}

namespace {

using Cat = CharacterCategory;

class Pass {
 public:
  Pass(float limit, const ITextMeasurer& measurer)
      : m_limit(limit), m_measurer(measurer), m_lineHeight(measurer.GetLineHeight()) {}

  FormattedText Run(std::u32string_view source) {
    for (char32_t c : source) Step(c, false);
    Step(0, true);  // ends the last word through the same tests
    line += word;
    out += line;
    return {utf8::Encode(out), std::move(rubies)};
  }

 private:
  float Width(const std::u32string& text) const {
    if (text.empty()) return 0;
    if (text.find(U'<') == std::u32string::npos) return m_measurer.GetTextWidth(utf8::Encode(text));
    std::u32string plain = text;
    TextLayout::RemoveTags(plain);
    return plain.empty() ? 0 : m_measurer.GetTextWidth(utf8::Encode(plain));
  }

  void NewLine() {
    out += U'\n';
    lineY += m_lineHeight;
  }

  // Emits leading pieces of `word` as lines of their own while it is wider than a whole line. Cuts fall
  // between code points, never inside a tag, and where the line rules allow when such a cut fits; each
  // piece holds at least one character.
  void SplitOverlongWord() {
    while (word.size() > 1 && Width(word) > m_limit) {
      std::size_t fitting = 0, allowed = 0, first = 0;
      bool inTag = false;
      for (std::size_t i = 1; i < word.size(); ++i) {
        if (word[i - 1] == U'<') inTag = true;
        if (word[i - 1] == U'>') inTag = false;
        if (inTag) continue;
        if (first == 0) first = i;
        if (Width(word.substr(0, i)) > m_limit) break;
        fitting = i;
        if (!(Cat::GetCategory(word[i]) & Cat::KinsFront) && !(Cat::GetCategory(word[i - 1]) & Cat::KinsBack))
          allowed = i;
      }
      const std::size_t cut = allowed ? allowed : fitting ? fitting : first;
      if (cut == 0) return;
      out.append(word, 0, cut);
      NewLine();
      word.erase(0, cut);
    }
  }

  void Step(char32_t c, bool sentinel) {
    if (c == U'\n') {
      if (!word.empty()) {
        if (lineWidth + Width(word) >= m_limit) {
          if (lineWidth > 0) {
            out += line;
            line.clear();
            NewLine();
          } else {
            word.insert(0, line);
            line.clear();
          }
          SplitOverlongWord();
        }
        line += word;
        word.clear();
      }
      out += line;
      line.clear();
      NewLine();
      lineWidth = 0;
      return;
    }
    if (inReading) {
      if (c == TextLayout::RubyReadingEnd) {
        rubies.push_back({rubyX, lineY, rubyWidth, utf8::Encode(word)});
        word.clear();
        inReading = false;
      } else {
        word += c;
      }
      return;
    }
    if (c == U'<') inTag = true;
    const std::uint16_t cat = Cat::GetCategory(c);
    if (!inTag && !word.empty()) {
      bool join = (cat == prevCat && (cat & (Cat::Digit | Cat::Latin)) != 0) || (cat & Cat::KinsFront) != 0 ||
                  (prevCat & Cat::KinsBack) != 0;
      if (!join && inBase && c != TextLayout::RubyReadingStart && c != TextLayout::RubyReadingEnd &&
          c != TextLayout::RubyBaseMark)
        join = true;  // a ruby base is never split
      if (!join) BreakTest();
    }
    if (c == TextLayout::RubyBaseMark) {
      rubyX = lineWidth + Width(word);
      inReading = false;
      inBase = true;
    } else if (inBase) {
      if (c == TextLayout::RubyReadingStart) {
        rubyWidth = Width(line) - rubyX;
        inBase = false;
        inReading = true;
      } else {
        word += c;
      }
    } else if (!sentinel) {
      word += c;
    }
    if (!inTag) prevCat = cat;
    if (c == U'>') inTag = false;
  }

  // The pending word is complete: it joins the line when it fits, else the line ends before it.
  void BreakTest() {
    const float w = Width(word);
    if (lineWidth + w < m_limit) {
      line += word;
      word.clear();
      lineWidth += w;
      return;
    }
    if (lineWidth <= 0 && !inBase) {
      // Nothing visible on the line yet: the word alone is too wide, so it is cut to fit.
      word.insert(0, line);
      line.clear();
      SplitOverlongWord();
      line = std::move(word);
      word.clear();
      lineWidth = Width(line);
      return;
    }
    out += line;
    line.clear();
    if (prevCat & Cat::Space) {
      word.clear();  // the space at the break is dropped
    } else if (Cat::GetCategory(word.front()) & Cat::KinsFront) {
      out += word;  // a closing mark stays at the end of the full line
      word.clear();
    }
    NewLine();
    if (inBase) {
      line += word;
      word.clear();
      rubyX -= lineWidth;
      lineWidth = Width(line);
    } else {
      lineWidth = 0;
      SplitOverlongWord();
    }
  }

  const float m_limit;
  const ITextMeasurer& m_measurer;
  const float m_lineHeight;
  std::u32string out, line, word;
  std::vector<RubyPlacement> rubies;
  float lineY = 0, lineWidth = 0, rubyX = 0, rubyWidth = 0;
  bool inReading = false, inBase = false, inTag = false;
  std::uint16_t prevCat = Cat::None;
};

}  // namespace

FormattedText TextLayout::GetFormatedText(std::string_view source, float limit, const ITextMeasurer& measurer) {
  if (source.empty()) return {};
  Pass pass(limit, measurer);
  return pass.Run(utf8::Decode(source));
}

}  // namespace foundation
