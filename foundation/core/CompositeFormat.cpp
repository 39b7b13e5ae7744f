/*
 * Turns numbers and texts into display strings by a specifier, and fills them into brace
 * placeholders. Both template fillers walk the format once, copy literal text and hand the
 * placeholders they can resolve to FormatValue, which picks Plain, Fixed or its own integer
 * padding. Fixed builds the digits and sign for F, N and the digit patterns. No state is kept
 * between calls, and a specifier that cannot be read falls back to Plain.
 */
#include "foundation/core/CompositeFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace foundation {

namespace {

std::string Group(std::string_view digits) {
  std::string out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // Counts the digits still to come, so groups line up from the right: "1234567" gets commas
    // before its second and fifth digits, giving "1,234,567".
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Fixed-point text of `v` with `decimals` places, optionally grouped, at least `minInt` integer digits.
std::string Fixed(double v, int decimals, bool grouped, int minInt = 1) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  // Formats the magnitude alone, so that padding and grouping below never meet a minus sign.
  std::string text = fmt::format("{:.{}f}", std::fabs(v), decimals);
  const auto dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : text.substr(dot);
  while (static_cast<int>(whole.size()) < minInt) whole.insert(whole.begin(), '0');
  // With no required integer digit a lone zero is dropped, so 0.5 under "#.0" gives ".5".
  if (whole == "0" && minInt == 0) whole.clear();
  std::string out = (grouped ? Group(whole) : whole) + fraction;
  // Tests the rounded text, not `v`: -0.04 at one decimal is "0.0", which must not come out as
  // "-0.0".
  const bool zero = text.find_first_not_of("0.") == std::string::npos;
  return (std::signbit(v) && !zero ? "-" : "") + out;
}

std::string Plain(const FormatArg& value) {
  if (auto* i = std::get_if<std::int64_t>(&value)) return fmt::format("{}", *i);
  if (auto* d = std::get_if<double>(&value)) return fmt::format("{}", *d);
  return std::get<std::string>(value);
}

// Reads the count after a specifier letter; an empty text takes the fallback, and a non-digit or a
// count above 30 gives none.
std::optional<int> Digits(std::string_view s, int fallback) {
  if (s.empty()) return fallback;
  int n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
    // Checked inside the loop so that a long run of digits stops before `n` can overflow.
    if (n > 30) return std::nullopt;
  }
  return n;
}

}  // namespace

std::string FormatValue(const FormatArg& value, std::string_view pattern) {
  // Texts ignore the pattern, and returning here means the value is numeric from this point on.
  if (pattern.empty() || std::holds_alternative<std::string>(value)) return Plain(value);
  const bool isInt = std::holds_alternative<std::int64_t>(value);
  const double v = isInt ? static_cast<double>(std::get<std::int64_t>(value)) : std::get<double>(value);
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])));
  if (kind == 'F' || kind == 'N' || kind == 'D') {
    auto n = Digits(pattern.substr(1), kind == 'D' ? 0 : 2);
    if (!n) return Plain(value);
    if (kind == 'F') return Fixed(v, *n, false);
    if (kind == 'N') return Fixed(v, *n, true);
    if (!isInt) return Plain(value);  // D is for integers only
    const std::int64_t i = std::get<std::int64_t>(value);
    // Negates as unsigned because the lowest int64 has no positive int64 counterpart. D works on
    // the integer itself, so no digit is lost to the conversion to double.
    std::string digits = fmt::format("{}", i < 0 ? -static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i));
    while (static_cast<int>(digits.size()) < *n) digits.insert(digits.begin(), '0');
    // The sign goes on after padding and is not counted in the width: -5 under D3 gives "-005".
    return (i < 0 ? "-" : "") + digits;
  }
  // A digit pattern: '0' a digit always shown, '#' one shown when needed, ',' grouping, '.' the decimals.
  if (pattern.find_first_not_of("0#,.") != std::string_view::npos) return Plain(value);
  const auto dot = pattern.find('.');
  std::string_view whole = pattern.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
  if (fraction.find_first_of(",.") != std::string_view::npos) return Plain(value);
  int minInt = 0;
  for (char c : whole) minInt += c == '0';
  const bool grouped = whole.find(',') != std::string_view::npos;
  int minDecimals = 0;
  for (char c : fraction) minDecimals += c == '0';
  // Formats with all the decimals the pattern allows; the optional ones are trimmed afterwards.
  std::string out = Fixed(v, static_cast<int>(fraction.size()), grouped, minInt);
  // '#' decimals drop their trailing zeros.
  if (fraction.size() > static_cast<size_t>(minDecimals) && out.find('.') != std::string::npos) {
    // `keep` is the length that trimming must not go below. For 1234.5 under "#,0.0#" the text is
    // "1,234.50", `keep` is 7, and one zero goes to leave "1,234.5".
    size_t keep = out.find('.') + 1 + static_cast<size_t>(minDecimals);
    while (out.size() > keep && out.back() == '0') out.pop_back();
    // Removes a point left without decimals, as when 3 under "0.##" shrinks from "3.00" to "3.".
    if (out.back() == '.') out.pop_back();
  }
  return out.empty() ? "0" : out;
}

std::string FormatComposite(std::string_view format, const FormatArg& value) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Doubled braces are tested before placeholders, so "{{{0}}}" filled with 5 gives "{5}".
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    const auto close = format.find('}', i);
    if (close == std::string_view::npos) {
      // An opening brace that is never closed ends the scan, and the rest is copied as written.
      out.append(format.substr(i));
      break;
    }
    std::string_view item = format.substr(i + 1, close - i - 1);
    const auto colon = item.find(':');
    std::string_view index = item.substr(0, colon);
    std::string_view pattern = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    while (!index.empty() && index.back() == ' ') index.remove_suffix(1);
    out += index == "0" ? FormatValue(value, pattern) : Plain(value);
    i = close;
  }
  return out;
}

// Inserted values are appended to the output and not scanned again, so braces inside a value stay
// literal.
std::string FormatMessage(std::string_view format, const std::vector<std::string>& values) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out += c;
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = format.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view inner = format.substr(i + 1, close - i - 1);
        const std::size_t colon = inner.find(':');
        const std::string_view number = inner.substr(0, colon);
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
        // The index must be made up wholly of digits and lie within the values. Anything else,
        // such as "{1x}", falls through to the plain copy below, which writes the brace and
        // carries on after it.
        if (ec == std::errc() && end == number.data() + number.size() && !number.empty() && index < values.size()) {
          const std::string_view pattern = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
          out += FormatValue(FormatArg(values[index]), pattern);
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace foundation
