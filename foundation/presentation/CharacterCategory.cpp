/*
 * Fills a table of 65536 flag sets in the constructor and answers lookups by indexing it. The
 * first lookup builds the shared instance, and after that the table is only read. Each setup call
 * ORs its flag in, so a character can gather several flags and the order of the calls does not
 * matter.
 */
#include "foundation/presentation/CharacterCategory.h"

namespace foundation {

const CharacterCategory& CharacterCategory::Instance() {
  static const CharacterCategory instance;
  return instance;
}

std::uint16_t CharacterCategory::GetCategory(char32_t c) {
  // The table ends at 0xFFFF, so this test keeps the index in range.
  if (c > 0xFFFF) return None;
  return Instance().m_categories[c];
}

void CharacterCategory::SetupCategory(std::uint16_t flag, char32_t first, char32_t last) {
  for (char32_t c = first; c <= last; ++c) m_categories[c] |= flag;
}

void CharacterCategory::SetupCategory(std::uint16_t flag, std::u16string_view characters) {
  for (char16_t c : characters) m_categories[c] |= flag;
}

CharacterCategory::CharacterCategory() {
  // U+0000 is left out and keeps None. 'A' gets 1 + 256 here and 8 from Latin below, 265 in all.
  SetupCategory(Ascii | HalfWidth, 1, 127);

  SetupCategory(Space, u"\u0020\u3000\u0009");
  SetupCategory(Digit, u'0', u'9');
  SetupCategory(Digit, 0xFF10, 0xFF19);
  SetupCategory(Digit, 0x2160, 0x217F);
  SetupCategory(Latin, u'a', u'z');
  SetupCategory(Latin, u'A', u'Z');
  SetupCategory(Latin, u"\u00AA\u00BA");
  SetupCategory(Latin, 0x00C0, 0x00D6);
  SetupCategory(Latin, 0x00D8, 0x00FF);
  SetupCategory(HalfWidth, u"\u00AA\u00BA");
  SetupCategory(HalfWidth, 0x00C0, 0x00D6);
  SetupCategory(HalfWidth, 0x00D8, 0x00FF);
  SetupCategory(KinsFront,
                u")]｝、。）〕〉》」』】〙〗〟’”｠»ぁぃぅぇぉっゃゅょゎァィゥェォヵㇰヶㇱㇲッㇳㇴㇵㇶㇷㇷ\u309Aㇸㇹㇺャュョㇻㇼㇽㇾㇿヮ"
                u"～‐゠–〜ー…‥―?!！？‼⁇⁈⁉♪♫♬々〃ゝゞヽヾ・:;.,♡♥❤");
  SetupCategory(KinsBack, u"(（[｛〔〈《「『【〘〖〝‘“｟«");
  SetupCategory(RotExcept, u"「」（）【】『』〈〉《》｛｝〘〙〖〗〝〟←→＜＞≦≧…‥―");
  SetupCategory(UpperRight, u"ぁぃぅぇぉっゃゅょゎァィゥェォヵㇰヶㇱㇲッㇳㇴㇵㇶㇷㇷ\u309Aㇸㇹㇺャュョㇻㇼㇽㇾㇿヮ、。");
  SetupCategory(Mirror, u"ー～");
}

}  // namespace foundation
