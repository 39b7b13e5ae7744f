#pragma once
// The line form of a master table's text: "{" on the first line, then one record a line as
//     "primary key":{ ...record object... },
// and a line beginning with "}" (or an empty line, or the end of the text) closing the table. The table
// classes read their records through this one reader, so every table splits its text the same way.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

enum class MstTableTextResult {
  NoText,    // the text has no first line at all (it is empty)
  NotTable,  // the first line does not begin with "{": no records
  Read,      // the record lines were handed on (possibly none)
};

// Calls `record(primaryKey, recordJson)` for every record line in order. The key is decoded from its JSON
// string form; the record text runs from the "{" after the first ":{" to the line's end with trailing
// commas removed. Lines whose key is missing or is not a JSON string are skipped. Line ends may be
// "\n", "\r\n" or "\r".
MstTableTextResult ReadTableLines(
    std::string_view text, const std::function<void(std::string primaryKey, std::string_view recordJson)>& record);

// Writes records back in the same line form (the content tool and the tests build tables with it).
// Each entry is a primary key and its record as one-line JSON object text.
std::string WriteTableLines(const std::vector<std::pair<std::string, std::string>>& records);

}  // namespace net
