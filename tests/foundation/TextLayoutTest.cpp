/*
 * Tests line breaking, ruby placement, tag removal, character classes and UTF-8 decoding. A
 * measurer with fixed widths replaces a real font, so every expected break can be worked out by
 * adding ones and twos. Layout runs the formatter and keeps only the text, while the ruby test
 * also reads the positions. Tables of samples fix the rules, and one test checks over several
 * widths that no character is lost or cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/presentation/CharacterCategory.h"
#include "foundation/presentation/TextLayout.h"
#include "foundation/presentation/Utf8.h"

namespace {

using foundation::CharacterCategory;
using foundation::TextLayout;

// Narrow characters are 1 wide, all others 2; lines are 10 high.
class FixedWidthMeasurer : public foundation::ITextMeasurer {
 public:
  float GetTextWidth(std::string_view text) const override {
    float w = 0;
    // Measures code points, not bytes: "aあ" is 1 + 2 = 3 wide although it has four bytes.
    for (char32_t c : foundation::utf8::Decode(text))
      w += CharacterCategory::Has(CharacterCategory::GetCategory(c), CharacterCategory::HalfWidth) ? 1.0f : 2.0f;
    return w;
  }
  float GetLineHeight() const override { return 10; }
};

std::string Layout(const std::string& source, float limit) {
  FixedWidthMeasurer m;
  return TextLayout::GetFormatedText(source, limit, m).text;
}

TEST(CharacterCategoryTest, ClassesOfSampleCharacters) {
  using C = CharacterCategory;
  struct Case {
    char32_t c;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {U'a', C::Ascii | C::Latin | C::HalfWidth},
      {U'0', C::Ascii | C::Digit | C::HalfWidth},
      {U' ', C::Ascii | C::Space | C::HalfWidth},
      {U'\u3001', C::KinsFront | C::UpperRight},
      {U'「', C::KinsBack | C::RotExcept},
      {U'」', C::KinsFront | C::RotExcept},
      {U'ー', C::KinsFront | C::Mirror},
      {U'\u301C', C::KinsFront},
      {U'漢', C::None},
      {U'\u00D7', C::None},
      {U'\u00F7', C::Latin | C::HalfWidth},
      {U'\u309A', C::KinsFront | C::UpperRight},
      {U'１', C::Digit},
      {U'\0', C::None},
      {U'\U0001F600', C::None},
  };
  // Compares the whole set of flags, so a surplus flag fails as well as a missing one. The
  // character is printed as a number.
  for (const auto& c : cases) EXPECT_EQ(C::GetCategory(c.c), c.expected) << static_cast<unsigned>(c.c);
}

TEST(TextLayoutTest, BreakingRules) {
  struct Case {
    const char* name;
    std::string source;
    float limit;
    std::string expected;
  };
  // Widths add up by hand. In "あいう。" at 6, three characters fill the line, but the mark may not
  // begin the next, so う goes down with it. In "「ううう」" at 8 the first four characters fit exactly,
  // and again one う moves down to stand before the bracket. After ruby the mark stays instead: 漢字。
  // is 6 wide on a line of 5. In "abcdefghij kl" at 6 the rest "ghij " takes 5, and "kl" would
  // make 7, so it starts a new line.
  const Case cases[] = {
      {"space at the break is dropped", "hello world", 6, "hello\nworld"},
      {"closing mark never begins a line", "あいう。", 6, "あい\nう。"},
      {"small kana never begins a line", "あいうぁ", 6, "あい\nうぁ"},
      {"opening bracket never ends a line", "あい「う」", 8, "あい\n「う」"},
      {"letters and digits are separate words", "abc123", 5, "abc\n123"},
      {"full-width and ASCII digits may part", "12１２", 5, "12\n１２"},
      {"tags take no width", "<b>ab</b> cd", 6, "<b>ab</b> cd"},
      {"explicit line breaks stay", "ab\ncd", 10, "ab\ncd"},
      {"lone reading marks are ordinary", "a《b》", 10, "a《b》"},
      {"closing mark after ruby stays on the full line", "｜漢字《かんじ》。あ", 5, "漢字。\nあ"},
      {"overlong word breaks at characters", "abcdefghijklmnop", 6, "abcdef\nghijkl\nmnop"},
      {"overlong word before a space is kept", "abcdefghij kl", 6, "abcdef\nghij \nkl"},
      {"overlong word after a break is kept", "ab cdefghijklm", 6, "ab \ncdefgh\nijklm"},
      {"overlong word before a newline is kept", "abcdefghij\nx", 6, "abcdef\nghij\nx"},
      {"overlong two-byte letters", "éééééééé", 3, "ééé\nééé\néé"},
      {"overlong three-byte digits", "１２３４５６", 5, "１２\n３４\n５６"},
      {"overlong cut avoids a leading closing mark", "「ううう」", 8, "「うう\nう」"},
      {"a word exactly as wide as the line stays whole", "abcdef", 6, "abcdef"},
  };
  for (const auto& c : cases) EXPECT_EQ(Layout(c.source, c.limit), c.expected) << c.name;
}

TEST(TextLayoutTest, NoTextIsLostAndNoSequenceIsSplit) {
  const std::string sources[] = {
      "ＡＢＣＤＥＦＧＨＩＪＫＬ ＭＮＯ", "éàüöéàüöéàüö xyz", "Ⅰ２３４５６７８９ 漢字かな", "abcdefghijklmnopqrstuvwxyz",
  };
  for (const auto& s : sources) {
    // The limit 1 is narrower than a wide character, so the layout must still place at least one
    // character on a line and move on.
    for (float limit : {1.0f, 3.0f, 7.0f}) {
      const std::string out = Layout(s, limit);
      std::string joined;
      // Works on bytes, which is sound because a newline byte never occurs inside a longer UTF-8
      // sequence. None of the sources contains a line break of its own.
      for (char ch : out)
        if (ch != '\n') joined += ch;
      // Spaces are taken out on both sides, since the layout may drop one at a break.
      std::string withoutSpaces, sourceWithoutSpaces;
      for (char32_t c : foundation::utf8::Decode(joined))
        if (c != U' ') foundation::utf8::Append(withoutSpaces, c);
      for (char32_t c : foundation::utf8::Decode(s))
        if (c != U' ') foundation::utf8::Append(sourceWithoutSpaces, c);
      EXPECT_EQ(withoutSpaces, sourceWithoutSpaces) << s << " @" << limit;
      // Every line decodes without replacement characters: no cut inside a sequence.
      for (char32_t c : foundation::utf8::Decode(out)) EXPECT_NE(c, U'\uFFFD') << s << " @" << limit;
    }
  }
}

TEST(TextLayoutTest, RubyPlacements) {
  FixedWidthMeasurer m;
  auto sameLine = TextLayout::GetFormatedText("｜漢字《かんじ》です", 20, m);
  EXPECT_EQ(sameLine.text, "漢字です");
  ASSERT_EQ(sameLine.rubies.size(), 1u);
  EXPECT_FLOAT_EQ(sameLine.rubies[0].x, 0);
  EXPECT_FLOAT_EQ(sameLine.rubies[0].y, 0);
  // Two characters of width 2 each; the width is that of the base and not of its reading.
  EXPECT_FLOAT_EQ(sameLine.rubies[0].width, 4);
  EXPECT_EQ(sameLine.rubies[0].text, "かんじ");

  // A base that does not fit moves to the next line whole, its reading with it.
  auto moved = TextLayout::GetFormatedText("あいう｜漢字《かんじ》", 8, m);
  // "あいう" takes 6 of 8, so 漢 alone would still fit, but the base is not divided and moves down as
  // one.
  EXPECT_EQ(moved.text, "あいう\n漢字");
  ASSERT_EQ(moved.rubies.size(), 1u);
  EXPECT_FLOAT_EQ(moved.rubies[0].x, 0);
  // The second line begins one line height down, at 10.
  EXPECT_FLOAT_EQ(moved.rubies[0].y, 10);
  EXPECT_FLOAT_EQ(moved.rubies[0].width, 4);

  auto midLine = TextLayout::GetFormatedText("ab｜漢《かん》", 20, m);
  EXPECT_EQ(midLine.text, "ab漢");
  ASSERT_EQ(midLine.rubies.size(), 1u);
  // The two narrow letters before the base take 1 each, so it begins at 2.
  EXPECT_FLOAT_EQ(midLine.rubies[0].x, 2);
  EXPECT_FLOAT_EQ(midLine.rubies[0].width, 2);

  auto empty = TextLayout::GetFormatedText("", 20, m);
  EXPECT_EQ(empty.text, "");
  EXPECT_TRUE(empty.rubies.empty());
}

TEST(TextLayoutTest, RemoveTags) {
  // A tag runs from the last '<' before a '>': in "<<b>x" the first '<' stays as text. A bracket
  // without its partner stays too.
  const std::pair<std::string, std::string> cases[] = {
      {"<color=red>ab</color>", "ab"}, {"a>b", "a>b"}, {"<<b>x", "<x"}, {"a<b", "a<b"}, {"<a><b>c", "c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TextLayout::RemoveTags(in), out) << in;
}

TEST(Utf8Test, MalformedBytesBecomeReplacementCharacters) {
  // The literal is split because the hexadecimal escape would otherwise take the b as one more
  // digit.
  EXPECT_EQ(foundation::utf8::Decode("a\xFF" "b"), U"a\uFFFDb");
  // Each byte of the broken sequence gives a replacement character of its own, so two bytes become
  // two.
  EXPECT_EQ(foundation::utf8::Decode("\xE3\x81"), U"\uFFFD\uFFFD");  // truncated sequence
  EXPECT_EQ(foundation::utf8::Decode("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong form
  EXPECT_EQ(foundation::utf8::Encode(U"漢\U0001F600"), "漢\U0001F600");
}

}  // namespace
