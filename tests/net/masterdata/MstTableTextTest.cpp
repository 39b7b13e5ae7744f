/*
 * Tests the reader and writer of the line form in which tables are stored. ReadTableLines goes
 * through the text line by line, hands the key and body of each record to a callback, and returns
 * whether it found a table, something else or no text. It depends on the layout and not on JSON
 * rules alone, so valid JSON laid out differently may give no records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/masterdata/MstTableText.h"

namespace {

using net::MstTableTextResult;

struct LineCase {
  const char* name;
  std::string text;
  MstTableTextResult result;
  std::vector<std::string> keys;  // primary keys handed on, in order
};

class TableLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TableLines, HandsOnTheRecordLinesOnly) {
  const auto& c = GetParam();
  std::vector<std::string> keys;
  // The keys are collected in call order, so the comparison also checks their sequence.
  auto result = net::ReadTableLines(c.text, [&](std::string key, std::string_view) { keys.push_back(key); });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(keys, c.keys);
}

// The first line must be a brace at the very start, and records are looked for from the second
// line on. That is why "one_single_line" counts as read but hands on nothing. A record needs the
// colon directly before its brace, so `"a": {}` is passed over while `"a"  :{}` is taken.
INSTANTIATE_TEST_SUITE_P(
    MstTableText, TableLines,
    ::testing::Values(
        LineCase{
            "two_records", "{\n\"a\":{\"id\":\"a\"},\n\"b\":{\"id\":\"b\"}\n}\n", MstTableTextResult::Read, {"a", "b"}},
        LineCase{"crlf_and_cr", "{\r\n\"a\":{},\r\n\"b\":{}\r\"c\":{}\r\n}", MstTableTextResult::Read, {"a", "b", "c"}},
        LineCase{"blank_line_ends_the_table", "{\n\"a\":{},\n\n\"b\":{}\n}", MstTableTextResult::Read, {"a"}},
        LineCase{"closing_brace_ends_the_table", "{\n\"a\":{}\n}\n\"b\":{}\n", MstTableTextResult::Read, {"a"}},
        LineCase{"no_closing_line", "{\n\"a\":{}", MstTableTextResult::Read, {"a"}},
        LineCase{"one_single_line", "{\"a\":{\"id\":\"a\"},\"b\":{}}", MstTableTextResult::Read, {}},
        LineCase{"blank_between_colon_and_brace", "{\n\"a\": {},\n\"b\":{}\n}", MstTableTextResult::Read, {"b"}},
        LineCase{"blanks_around_the_key", "{\n  \"a\"  :{}\n}", MstTableTextResult::Read, {"a"}},
        LineCase{"escaped_key", "{\n\"a\\u0062\\\"\":{}\n}", MstTableTextResult::Read, {"ab\""}},
        LineCase{"line_without_key_skipped", "{\n:{},\n\"a\":{}\n}", MstTableTextResult::Read, {"a"}},
        LineCase{"unquoted_key_skipped", "{\na:{},\n\"b\":{}\n}", MstTableTextResult::Read, {"b"}},
        LineCase{"first_line_not_a_brace", "[\n\"a\":{}\n]", MstTableTextResult::NotTable, {}},
        LineCase{"leading_blank_first_line", " {\n\"a\":{}\n}", MstTableTextResult::NotTable, {}},
        LineCase{"empty_text", "", MstTableTextResult::NoText, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MstTableText, RecordTextRunsFromTheBraceWithTrailingCommasRemoved) {
  std::vector<std::string> bodies;
  // The value of "x" itself contains a colon and a brace, so the body must start at the first such
  // pair. After "b" only the comma is removed and the blank before it stays, which gives "{} ".
  net::ReadTableLines("{\n\"a\":{\"x\":\":{\"},,,\n\"b\":{} ,\n}",
                      [&](std::string, std::string_view body) { bodies.emplace_back(body); });
  EXPECT_EQ(bodies, (std::vector<std::string>{"{\"x\":\":{\"}", "{} "}));
}

TEST(MstTableText, WrittenTablesReadBack) {
  // The quote inside the first key has to be escaped on writing and restored on reading.
  std::vector<std::pair<std::string, std::string>> records{{"a\"1", "{\"id\":1}"}, {"b", "{}"}};
  std::vector<std::pair<std::string, std::string>> read;
  // The written text is a temporary that ends with this statement, so the callback copies each
  // body into a string instead of keeping the view.
  net::ReadTableLines(net::WriteTableLines(records),
                      [&](std::string key, std::string_view body) { read.emplace_back(key, std::string(body)); });
  EXPECT_EQ(read, records);
}

}  // namespace
