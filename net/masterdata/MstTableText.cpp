/*
 * Splits a table's text into key and record pairs and joins such pairs back into text.
 * ReadTableLines decides where the table starts and ends, while NextLine carries the position from
 * line to line. Only the key is parsed as JSON; the record body reaches the callback unparsed, as
 * a view that is valid only while the caller's text lives.
 */
#include "net/masterdata/MstTableText.h"

#include <nlohmann/json.hpp>

#include "foundation/core/JsonWriter.h"

namespace net {

namespace {

// The next line of `text` from `pos` (without its line end); false at the end of the text.
bool NextLine(std::string_view text, std::size_t& pos, std::string_view& line) {
  if (pos >= text.size()) return false;
  std::size_t end = text.find_first_of("\r\n", pos);
  if (end == std::string_view::npos) {
    line = text.substr(pos);
    pos = text.size();
    return true;
  }
  line = text.substr(pos, end - pos);
  pos = end + 1;
  // "\r\n" counts as one line end; otherwise its "\n" would read as an empty line and close the
  // table.
  if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  return true;
}

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The key text of a JSON string literal; false when `s` is not exactly one.
bool DecodeJsonString(std::string_view s, std::string& out) {
  if (s.size() < 2 || s.front() != '"') return false;
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  auto parsed = nlohmann::json::parse(s.begin(), s.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_string()) return false;
  out = parsed.get<std::string>();
  return true;
}

}  // namespace

MstTableTextResult ReadTableLines(std::string_view text,
                                  const std::function<void(std::string, std::string_view)>& record) {
  std::size_t pos = 0;
  std::string_view line;
  if (!NextLine(text, pos, line)) return MstTableTextResult::NoText;
  if (line.empty() || line.front() != '{') return MstTableTextResult::NotTable;
  while (NextLine(text, pos, line)) {
    if (line.empty() || line.front() == '}') break;
    // In "a":{"x":1}, the colon is at 3, so the key text is "a" and the body, without its comma,
    // is {"x":1}.
    std::size_t n = line.find(":{");
    if (n == std::string_view::npos || n == 0) continue;
    std::string key;
    if (!DecodeJsonString(TrimBlanks(line.substr(0, n)), key)) continue;
    std::string_view body = line.substr(n + 1);
    while (!body.empty() && body.back() == ',') body.remove_suffix(1);
    record(std::move(key), body);
  }
  return MstTableTextResult::Read;
}

std::string WriteTableLines(const std::vector<std::pair<std::string, std::string>>& records) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    foundation::WriteJsonString(out, records[i].first);
    out += ':';
    out += records[i].second;
    if (i + 1 < records.size()) out += ',';
    out += '\n';
  }
  out += "}\n";
  return out;
}

}  // namespace net
