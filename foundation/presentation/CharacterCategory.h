#pragma once
// The character classes that the line breaker and the vertical-text modifier read: one 16-bit set of flags
// per UTF-16 code unit, built once on first use. Characters outside the basic plane have no class here
// (their surrogate code units carry none), which is what the breaker expects of emoji and rare kanji.
#include <array>
#include <cstdint>
#include <string_view>

namespace foundation {

class CharacterCategory {
 public:
  enum Categories : std::uint16_t {
    None = 0,
    Ascii = 1,
    Space = 2,
    Digit = 4,
    Latin = 8,
    KinsFront = 16,  // may not begin a line
    KinsBack = 32,   // may not end a line
    HalfWidth = 256,
    UpperRight = 512,
    Mirror = 1024,
    RotExcept = 2048,
    Other = 32768,
  };

  static const CharacterCategory& Instance();
  // The class of a code point; none for anything beyond the basic plane.
  static std::uint16_t GetCategory(char32_t c);
  static bool Has(std::uint16_t categories, Categories flag) { return (categories & flag) != 0; }

 private:
  CharacterCategory();
  void SetupCategory(std::uint16_t flag, char32_t first, char32_t last);
  void SetupCategory(std::uint16_t flag, std::u16string_view characters);

  std::array<std::uint16_t, 65536> m_categories{};
};

}  // namespace foundation
