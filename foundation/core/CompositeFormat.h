#pragma once
// Composite format texts as the game's content writes them: "{0}", "{0:F1}", "{0:N0}", "{0:D3}" and the
// digit patterns "0", "00", "0.0", "#,0". Numbers come out in the invariant form (a full stop before
// decimals, commas between groups of three), whatever the machine's locale. A placeholder other than
// argument 0, or a pattern this does not know, is written as the value's plain text, so a content typo
// shows the value rather than failing the screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

using FormatArg = std::variant<std::int64_t, double, std::string>;

// `format` filled with `value` as argument 0; "{{" and "}}" stand for braces.
std::string FormatComposite(std::string_view format, const FormatArg& value);
// One value formatted by a specifier (the part after the colon; empty for the plain text).
std::string FormatValue(const FormatArg& value, std::string_view pattern);
// `format` with {n} (and {n:pattern}) replaced by values[n], as the message texts are filled; "{{" and "}}"
// stand for braces. A placeholder past the values stays as written.
std::string FormatMessage(std::string_view format, const std::vector<std::string>& values);

}  // namespace foundation
