/*
 * Decode checks each sequence for length, continuation bytes, overlong forms, surrogates and range
 * before it accepts a code point. Encode sends each code point through Append, which writes the
 * same replacement mark for values that UTF-8 cannot carry.
 */
#include "foundation/presentation/Utf8.h"

namespace foundation::utf8 {

namespace {
constexpr char32_t Replacement = 0xFFFD;
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }
}  // namespace

std::u32string Decode(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 0;
    char32_t cp = 0;
    // The smallest code point that needs this many bytes. The pair C0 80 decodes to 0, below 0x80,
    // and is refused as overlong.
    char32_t minimum = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      length = 4, cp = b0 & 0x07, minimum = 0x10000;
    }
    // The length is still 0 for a stray continuation byte or a lead byte from F8 up. The size test
    // comes before the loop, so a sequence cut off at the end is never read past it.
    bool ok = length > 0 && i + length <= text.size();
    for (int k = 1; ok && k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if (!IsContinuation(b)) ok = false;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (ok && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(Replacement);
      // Skipping just one byte keeps what follows: E3 41 gives the replacement mark and then the
      // letter A.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = Replacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the upper bits give 3, the lower six 0x29.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) Append(out, cp);
  return out;
}

}  // namespace foundation::utf8
