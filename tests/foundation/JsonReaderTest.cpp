/*
 * Compares a quick JSON reader with the full one by turning each result into text. Describe prints
 * a tree with the kind of every value, Quick runs the quick reader alone, and Parsed goes through
 * JsonNode::Parse. One table then covers three outcomes: both give the same tree, only the full
 * reader gives one, or both refuse. A second test looks up values by key where a key is repeated,
 * in a small object and in a large one.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonReader.h"

using namespace foundation;

namespace {

// The tree with its kinds: i:integer, d:double, s:text, b:boolean, null, [..], {key=..}.
std::string Describe(const JsonValue& v) {
  // The order matters at the end only: what passes all the checks is taken for an object, and its
  // pointer is used unchecked. A new kind of value needs its own branch before that.
  if (v.IsNull()) return "null";
  if (auto* b = v.As<bool>()) return *b ? "b:true" : "b:false";
  if (auto* i = v.As<std::int64_t>()) return fmt::format("i:{}", *i);
  if (auto* d = v.As<double>()) return fmt::format("d:{}", *d);
  if (auto* s = v.As<std::string>()) return "s:" + *s;
  std::string out;
  if (auto* list = v.As<JsonArray>()) {
    for (const auto& e : *list) out += (out.empty() ? "" : ",") + Describe(e);
    return "[" + out + "]";
  }
  for (const auto& [k, e] : v.As<JsonObject>()->Entries()) out += (out.empty() ? "" : ",") + k + "=" + Describe(e);
  return "{" + out + "}";
}

std::string Quick(std::string_view text) {
  JsonValue v;
  // No tree prints as "none", because a string carries the prefix "s:", so a refusal cannot be
  // mistaken for a value.
  return detail::ReadJsonQuick(text, v) ? Describe(v) : "none";
}

std::string Parsed(std::string_view text) {
  std::string error;
  JsonNode n = JsonNode::Parse(text, &error);
  return error.empty() && n.Obj() ? Describe(*n.Obj()) : "none";
}

}  // namespace

// The quick reader gives the full reader's tree for what it takes; what it leaves, the full reader
// reads or refuses as before.
TEST(JsonReader, TheQuickReaderAgreesWithTheFullOneOrLeavesTheTextToIt) {
  struct Case {
    std::string text;
    std::string quick;   // the quick reader's tree, or none
    std::string parsed;  // what JsonNode::Parse gives
  };
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  // The numbers sit at the edge of the 64-bit integer: 9223372036854775807 is the largest and
  // stays an integer, while -9223372036854775809 is one below the smallest and comes back from the
  // full reader as a double.
  const Case cases[] = {
      {R"({"id":7,"data":{"to":"Counter","cmd":"Add","a":-3}})", "{id=i:7,data={to=s:Counter,cmd=s:Add,a=i:-3}}", ""},
      {" [ true , false , null ] \r\n", "[b:true,b:false,null]", ""},
      {"-0", "i:0", ""},
      {"[1.5e3,1E-2,-0.25,9223372036854775807]", "[d:1500,d:0.01,d:-0.25,i:9223372036854775807]", ""},
      {R"({"k":1,"k":2})", "{k=i:1,k=i:2}", ""},
      {R"("a\"b\\c\/\b\f\n\r\t")", "s:a\"b\\c/\b\f\n\r\t", ""},
      {R"("\u00e9\u3042\ud83d\ude00")", "s:\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", ""},
      {"\"\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\"", "s:\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80", ""},
      {R"({"":{},"x":[]})", "{={},x=[]}", ""},
      // Left to the full reader, which reads them.
      {"18446744073709551615", "none", "d:1.8446744073709552e+19"},
      {"-9223372036854775809", "none", "d:-9.223372036854776e+18"},
      {"\xEF\xBB\xBF{}", "none", "{}"},
      {deep, "none", std::string(300, '[') + std::string(300, ']')},
      // Refused by both.
      {"", "none", "none"},
      {"1e400", "none", "none"},
      {"\"\xC0\xAF\"", "none", "none"},
      {"\"\xED\xA0\x80\"", "none", "none"},
      {"\"\xF4\x90\x80\x80\"", "none", "none"},
      {"\"\xE3\x81\"", "none", "none"},
      {R"("\ud800")", "none", "none"},
      {R"("\udc00")", "none", "none"},
      {R"("\x")", "none", "none"},
      {"\"a\x01\"", "none", "none"},
      {"01", "none", "none"},
      {"1.", "none", "none"},
      {".5", "none", "none"},
      {"+1", "none", "none"},
      {"[1,]", "none", "none"},
      {R"({"a":1,})", "none", "none"},
      {R"({a:1})", "none", "none"},
      {"tru", "none", "none"},
      {"[1] 2", "none", "none"},
      {"\"open", "none", "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Quick(c.text), c.quick) << c.text;
    // An empty third column means that the full reader must give the same tree as the quick one.
    EXPECT_EQ(Parsed(c.text), c.parsed.empty() ? c.quick : c.parsed) << c.text;
  }
}

TEST(JsonReader, RepeatedKeysFindTheLastAndLargeObjectsTheirIndex) {
  EXPECT_EQ(JsonNode::Parse(R"({"k":1,"k":2})")["k"].Get<int>(), 2);
  std::string large = "{";
  for (int i = 0; i < 40; ++i) large += fmt::format("{}\"k{}\":{}", i ? "," : "", i, i);
  // k3 is written a second time, so the object holds 40 + 1 = 41 entries, and the later value, 99,
  // is the one found.
  large += ",\"k3\":99}";
  const JsonNode node = JsonNode::Parse(large);
  EXPECT_EQ(node.Count(), 41);
  EXPECT_EQ(node["k3"].Get<int>(), 99);
  EXPECT_EQ(node["k39"].Get<int>(), 39);
}
