#include "foundation/core/JsonReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace foundation::detail {
namespace {

// A cursor over the text; each Read* starts at the first character of its value and returns false, at
// any point, for text it does not take.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : m_p(text.data()), m_end(text.data() + text.size()) {}

  bool ReadDocument(JsonValue& out) {
    SkipSpace();
    if (!ReadValue(out, 0)) return false;
    SkipSpace();
    return m_p == m_end;
  }

 private:
  void SkipSpace() {
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) ++m_p;
  }
  bool Take(char c) {
    if (m_p == m_end || *m_p != c) return false;
    ++m_p;
    return true;
  }
  bool TakeWord(std::string_view word) {
    if (static_cast<std::size_t>(m_end - m_p) < word.size() || std::memcmp(m_p, word.data(), word.size()) != 0)
      return false;
    m_p += word.size();
    return true;
  }
  bool TakeDigits() {
    const char* from = m_p;
    while (m_p < m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
    return m_p != from;
  }

  bool ReadValue(JsonValue& out, std::size_t depth) {
    if (m_p == m_end) return false;
    switch (*m_p) {
      case '{': return ReadObject(out, depth + 1);
      case '[': return ReadList(out, depth + 1);
      case '"': return ReadString(out.Raw().emplace<std::string>());
      case 't': return TakeWord("true") && (out.Raw().emplace<bool>(true), true);
      case 'f': return TakeWord("false") && (out.Raw().emplace<bool>(false), true);
      case 'n': return TakeWord("null") && (out.Raw().emplace<std::nullptr_t>(), true);
      default: return ReadNumber(out);
    }
  }

  bool ReadObject(JsonValue& out, std::size_t depth) {
    if (depth > kMaxQuickDepth) return false;
    ++m_p;
    // Entries are read in place, then handed to the object whole.
    std::vector<JsonObject::Entry> entries;
    entries.reserve(Hint(depth, 4));
    SkipSpace();
    if (!Take('}')) {
      do {
        SkipSpace();
        // A repeated key is kept as a second entry; lookups find the last one.
        auto& [key, value] = entries.emplace_back();
        if (m_p == m_end || *m_p != '"' || !ReadString(key)) return false;
        SkipSpace();
        if (!Take(':')) return false;
        SkipSpace();
        if (!ReadValue(value, depth)) return false;
        SkipSpace();
      } while (Take(','));
      if (!Take('}')) return false;
    }
    Closed(depth, entries.size());
    out.Raw().emplace<JsonObject>(std::move(entries));
    return true;
  }

  bool ReadList(JsonValue& out, std::size_t depth) {
    if (depth > kMaxQuickDepth) return false;
    ++m_p;
    JsonArray& list = out.Raw().emplace<JsonArray>();
    list.reserve(Hint(depth, 0));
    SkipSpace();
    if (!Take(']')) {
      do {
        SkipSpace();
        if (!ReadValue(list.emplace_back(), depth)) return false;
        SkipSpace();
      } while (Take(','));
      if (!Take(']')) return false;
    }
    Closed(depth, list.size());
    return true;
  }

  bool ReadString(std::string& out) {
    ++m_p;
    const char* run = m_p;  // characters copied as they stand
    while (m_p < m_end) {
      const auto c = static_cast<unsigned char>(*m_p);
      if (c == '"') {
        out.append(run, static_cast<std::size_t>(m_p - run));
        ++m_p;
        return true;
      }
      if (c == '\\') {
        out.append(run, static_cast<std::size_t>(m_p - run));
        if (!ReadEscape(out)) return false;
        run = m_p;
      } else if (c < 0x20) {
        return false;  // control characters must be escaped
      } else if (c < 0x80) {
        ++m_p;
      } else if (!SkipUtf8()) {
        return false;
      }
    }
    return false;
  }

  // One UTF-8 sequence of two to four bytes, of the well-formed ranges only (no overlong forms, no
  // surrogates, nothing past U+10FFFF).
  bool SkipUtf8() {
    const auto lead = static_cast<unsigned char>(*m_p);
    unsigned char low = 0x80, high = 0xBF;
    int continuation = 0;
    if (lead >= 0xC2 && lead <= 0xDF) continuation = 1;
    else if (lead >= 0xE0 && lead <= 0xEF) continuation = 2;
    else if (lead >= 0xF0 && lead <= 0xF4) continuation = 3;
    else return false;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
    if (m_end - m_p <= continuation) return false;
    for (int i = 1; i <= continuation; ++i) {
      const auto c = static_cast<unsigned char>(m_p[i]);
      if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return false;
    }
    m_p += continuation + 1;
    return true;
  }

  bool ReadEscape(std::string& out) {
    ++m_p;
    if (m_p == m_end) return false;
    switch (*m_p++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code = 0;
    if (!ReadHex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned second = 0;
      if (!TakeWord("\\u") || !ReadHex4(second) || second < 0xDC00 || second > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (second - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
  }

  bool ReadHex4(unsigned& code) {
    if (m_end - m_p < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char c = *m_p++;
      unsigned digit = 0;
      if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      code = code * 16 + digit;
    }
    return true;
  }

  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // JSON's number grammar; integers that do not fit 64 bits and doubles out of range are left to the
  // full reader.
  bool ReadNumber(JsonValue& out) {
    const char* start = m_p;
    Take('-');
    if (!Take('0') && !(m_p < m_end && *m_p >= '1' && *m_p <= '9' && TakeDigits())) return false;
    bool integer = true;
    if (Take('.')) {
      integer = false;
      if (!TakeDigits()) return false;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
      integer = false;
      ++m_p;
      if (!Take('+')) Take('-');
      if (!TakeDigits()) return false;
    }
    if (integer) {
      std::int64_t v = 0;
      const auto [end, ec] = std::from_chars(start, m_p, v);
      if (ec != std::errc() || end != m_p) return false;
      out.Raw().emplace<std::int64_t>(v);
      return true;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(start, m_p, d);
    if (ec != std::errc() || end != m_p) return false;
    out.Raw().emplace<double>(d);
    return true;
  }

  // A new container reserves the size of the last one closed at its depth (the rows of a table share
  // their shape), capped so one long list does not make every later one at its depth as large. The
  // first object at a depth reserves a few entries: small objects then take one allocation.
  std::size_t Hint(std::size_t depth, std::size_t first) const {
    constexpr std::size_t kMaxHint = 256;
    if (depth >= m_sizeHints.size()) return 0;
    return m_sizeHints[depth] ? std::min(m_sizeHints[depth] - 1, kMaxHint) : first;
  }
  void Closed(std::size_t depth, std::size_t size) {
    if (depth < m_sizeHints.size()) m_sizeHints[depth] = size + 1;
  }

  const char* m_p;
  const char* m_end;
  std::array<std::size_t, 16> m_sizeHints{};  // by depth: 1 + the size of the last container closed there
};

}  // namespace

bool ReadJsonQuick(std::string_view json, JsonValue& out) { return QuickReader(json).ReadDocument(out); }

}  // namespace foundation::detail
