#pragma once
// UTF-8 to code points and back. The game's texts are UTF-8 everywhere; the layout code works on whole
// code points so that no line break or cut ever falls inside a multi-byte sequence. Malformed bytes
// decode to U+FFFD one byte at a time, so broken input still lays out instead of vanishing.
#include <string>
#include <string_view>

namespace foundation::utf8 {

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);
void Append(std::string& out, char32_t codePoint);

}  // namespace foundation::utf8
