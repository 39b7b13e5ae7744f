/*
 * Checks reading JSON text into nodes and typed values, and writing records back to text. Parsing
 * gives a node, indexing or iterating gives further nodes, and Get converts a node to the
 * requested type. Many mismatches give a zero or default value, while null, indexing the wrong
 * kind and bad positions throw; much of the file pins down which is which. Records and
 * enumerations take part through the field lists and name tables declared first, which reading and
 * writing share.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/core/JsonNode.h"
#include "foundation/core/JsonWriter.h"

using namespace foundation;

namespace {

// Apple is the zero value, which is what a failed conversion gives.
enum class Fruit { Apple, Pear, Plum };

struct Sample {
  int number = 0;
  // A default that differs from the empty string, so a test can tell a member left alone from one
  // that was set or cleared.
  std::string label = "made";
  // Ties each JSON name to a member. The writer follows this order, so reordering the entries
  // changes the text it produces.
  static constexpr auto Fields() {
    return std::make_tuple(Field("number", &Sample::number), Field("label", &Sample::label));
  }
};

struct Outer {
  std::vector<Sample> items;
  Sample single;
  Fruit fruit = Fruit::Pear;
  std::vector<int> numbers;
  static constexpr auto Fields() {
    return std::make_tuple(Field("items", &Outer::items), Field("single", &Outer::single),
                           Field("fruit", &Outer::fruit), Field("numbers", &Outer::numbers));
  }
};

}  // namespace

// Stands outside the unnamed namespace, because a template can be specialized only in a namespace
// that encloses it, and before the tests, because it must be declared ahead of its first use.
template <>
struct foundation::EnumNames<Fruit> {
  // The array size has to match the number of entries. With too few, the rest would be filled with
  // the zero enumerator and an empty name.
  static constexpr std::array<std::pair<Fruit, std::string_view>, 3> values{
      {{Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}, {Fruit::Plum, "Plum"}}};
};

TEST(JsonNode, RecordsTakeNamedMembersAndKeepConstructedOnes) {
  Sample s = JsonNode::Parse(R"({"number": 42, "unknown": true})").Get<Sample>();
  EXPECT_EQ(s.number, 42);
  EXPECT_EQ(s.label, "made");
  // An explicit null for a number throws, whereas a missing member simply keeps its constructed
  // value.
  EXPECT_THROW(JsonNode::Parse(R"({"number": null})").Get<Sample>(), NullReferenceException);
  // Not an object: a freshly constructed record.
  Sample fresh = JsonNode::Parse("[1]").Get<Sample>();
  EXPECT_EQ(fresh.label, "made");
}

TEST(JsonNode, NestedRecordsListsAndEnumerations) {
  auto o = JsonNode::Parse(R"({"items":[{"number":1},{"number":2,"label":"x"}],
                                "single":{"label":"s"},"fruit":"Plum","numbers":[3,4]})")
               .Get<Outer>();
  ASSERT_EQ(o.items.size(), 2u);
  EXPECT_EQ(o.items[1].label, "x");
  EXPECT_EQ(o.items[0].label, "made");
  EXPECT_EQ(o.single.label, "s");
  EXPECT_EQ(o.fruit, Fruit::Plum);
  EXPECT_EQ(o.numbers, (std::vector<int>{3, 4}));
  // An enumeration from a number gives its zero value.
  EXPECT_EQ(JsonNode::Parse(R"("Pear")").Get<Fruit>(), Fruit::Pear);
  EXPECT_EQ(JsonNode::Parse("2").Get<Fruit>(), Fruit::Apple);
  // Names are matched with their case, so "pear" is unknown and falls back to the zero value.
  EXPECT_EQ(JsonNode::Parse(R"("pear")").Get<Fruit>(), Fruit::Apple);
}

TEST(JsonNode, ListsConvertToArraysButNotToScalars) {
  JsonNode n = JsonNode::Parse("[1,2,3]");
  EXPECT_EQ(n.Get<std::vector<int>>().size(), 3u);
  // A list asked for as a number gives 0 and does not throw.
  EXPECT_EQ(n.Get<int>(), 0);
  EXPECT_EQ(n.Count(), 3);
}

TEST(JsonNode, NumberConversionsRoundHalvesToEvenAndZeroOutOfRange) {
  struct Case { const char* json; int expected; };
  // Halves go to the even neighbour, so 1.5 and 2.5 both become 2. Numbers outside the range
  // become 0 and are not clamped. Text is trimmed and must then be a whole number: " 8 " gives 8,
  // "1.5" gives 0.
  for (auto c : std::vector<Case>{{"1.5", 2}, {"2.5", 2}, {"-1.5", -2}, {"3.49", 3}, {"4294967296", 0},
                                  {"2147483647", 2147483647}, {"1e300", 0}, {"true", 1}, {"\"17\"", 17},
                                  {"\" 8 \"", 8}, {"\"1.5\"", 0}, {"\"abc\"", 0}, {"{}", 0}}) {
    EXPECT_EQ(JsonNode::Parse(c.json).Get<int>(), c.expected) << c.json;
  }
  // Out of range gives 0; cutting 300 to eight bits would give 44.
  EXPECT_EQ(JsonNode::Parse("300").Get<std::uint8_t>(), 0);
  // This value has no exact double, so integers must be kept as integers from the parser on.
  EXPECT_EQ(JsonNode::Parse("9223372036854775807").Get<std::int64_t>(), INT64_MAX);
  EXPECT_DOUBLE_EQ(JsonNode::Parse("\"2.25\"").Get<double>(), 2.25);
  EXPECT_FLOAT_EQ(JsonNode::Parse("3").Get<float>(), 3.0f);
  EXPECT_TRUE(JsonNode::Parse("\"TRUE\"").Get<bool>());
  // Any number other than zero is true; it is not rounded to an integer first, which would turn
  // 0.5 into 0.
  EXPECT_TRUE(JsonNode::Parse("0.5").Get<bool>());
  EXPECT_FALSE(JsonNode::Parse("0").Get<bool>());
}

TEST(JsonNode, TextFormsAreLocaleIndependent) {
  struct Case { const char* json; const char* text; };
  // Containers have no text of their own and give the name of their kind.
  for (auto c : std::vector<Case>{{"1.25", "1.25"}, {"12", "12"}, {"true", "true"}, {"\"hi\"", "hi"},
                                  {"[1]", "List"}, {"{}", "Dictionary"}}) {
    EXPECT_EQ(JsonNode::Parse(c.json).Get<std::string>(), c.text) << c.json;
  }
}

TEST(JsonNode, MissingKeysAndNone) {
  JsonNode root = JsonNode::Parse(R"({"a": 1})");
  // Looking up an absent key does not throw; it gives an empty node. The failure comes only with a
  // Get, and GetNoException replaces it with the given default.
  JsonNode missing = root["nothing"];
  EXPECT_EQ(missing.Count(), 0);
  EXPECT_FALSE(missing.ContainsKey("a"));
  EXPECT_THROW(missing.Get<int>(), NullReferenceException);
  EXPECT_EQ(missing.GetNoException<int>(7), 7);
  EXPECT_EQ(root["a"].GetNoException<int>(7), 1);
  EXPECT_THROW(missing.IsValue(), NullReferenceException);
  EXPECT_TRUE(JsonNode::Parse(R"({"a": null})")["a"].IsNone());
}

TEST(JsonNode, IndexingTheWrongKindNamesTheHeldType) {
  JsonNode text = JsonNode::Parse(R"("abc")");
  try {
    (void)text["k"];
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()), "Object is not IDictionary : String");
  }
  try {
    (void)JsonNode::Parse("{}")[0];
    FAIL();
  } catch (const InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()), "Object is not IList : Dictionary");
  }
  // A position past the end throws, unlike an absent key.
  EXPECT_THROW(JsonNode::Parse("[1]")[1], std::out_of_range);
  EXPECT_THROW(JsonNode()["k"], NullReferenceException);
}

TEST(JsonNode, EnumerationGivesEntriesInDocumentOrder) {
  JsonNode obj = JsonNode::Parse(R"({"z": 1, "a": "two"})");
  std::vector<std::string> keys;
  for (JsonNode entry : obj) keys.push_back(*entry.Key());
  // The order of the document, not the sorted order, which would put "a" first.
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a"}));
  JsonNode first = *obj.begin();
  EXPECT_EQ(first.Value().Get<int>(), 1);
  int count = 0;
  // A single value has no entries, so the loop body never runs.
  for (JsonNode n : JsonNode::Parse("5")) { (void)n; ++count; }
  EXPECT_EQ(count, 0);
  // Elements of a list have no key, so Key() is empty here and must be tested before it is
  // dereferenced.
  EXPECT_FALSE(JsonNode::Parse("[1]")[0].Key());

  // Iterators of a temporary node (and of a document no other node holds) stay valid.
  auto it = JsonNode::Parse(R"({"list": [10, 20]})")["list"].begin();
  EXPECT_EQ((*it).Get<int>(), 10);
  ++it;
  EXPECT_EQ((*it).Get<int>(), 20);
}

TEST(JsonNode, TypeTestsAndWrappedValues) {
  EXPECT_TRUE(JsonNode::Parse("1").IsType<std::int64_t>());
  // The spelling decides the held type: "1" is an integer and "1.0" a double, although they are
  // equal in value.
  EXPECT_TRUE(JsonNode::Parse("1.0").IsType<double>());
  EXPECT_TRUE(JsonNode::Parse("\"s\"").IsType<std::string>());
  EXPECT_TRUE(JsonNode::Parse("1").IsValue());
  EXPECT_FALSE(JsonNode::Parse("\"s\"").IsValue());
  engine::Vector3 v{1, 2, 3};
  // Wrap puts a type that JSON does not know into a node, and Get returns it unchanged.
  JsonNode wrapped(JsonValue::Wrap(v));
  EXPECT_TRUE(wrapped.IsType<engine::Vector3>());
  EXPECT_EQ(wrapped.Get<engine::Vector3>(), v);
}

TEST(JsonNode, IndexedValuesAndRectangles) {
  EXPECT_EQ(JsonNode::Parse("[1, 2]").Get<engine::Vector2>(), engine::Vector2(1, 2));
  // Missing components are filled with 0, but extra ones throw. For a colour this means that three
  // numbers give an alpha of 0, not 1. A rectangle is stricter and needs all four.
  EXPECT_EQ(JsonNode::Parse("[1]").Get<engine::Vector3>(), engine::Vector3(1, 0, 0));
  EXPECT_THROW(JsonNode::Parse("[1, 2, 3]").Get<engine::Vector2>(), std::out_of_range);
  EXPECT_EQ(JsonNode::Parse("[0.5, 0.25, 1]").Get<engine::Color>(), engine::Color(0.5f, 0.25f, 1, 0));
  EXPECT_EQ(JsonNode::Parse("{}").Get<engine::Vector2>(), engine::Vector2(0, 0));
  EXPECT_EQ(JsonNode::Parse("[1, 2, 3, 4]").Get<engine::Rect>(), engine::Rect(1, 2, 3, 4));
  EXPECT_THROW(JsonNode::Parse("[1, 2, 3]").Get<engine::Rect>(), std::out_of_range);
}

TEST(JsonNode, DatesAndSpansFromText) {
  auto t = JsonNode::Parse(R"("2024-01-01T09:00:00+09:00")").Get<DateTime>();
  // 09:00 at an offset of +09:00 is midnight in UTC, and the result is marked as UTC.
  EXPECT_EQ(t, DateTime::FromCivil(2024, 1, 1, 0, 0, 0));
  EXPECT_EQ(t.kind, DateTimeKind::Utc);
  // Two parts are hours and minutes, so "01:30" is 90 minutes.
  EXPECT_EQ(JsonNode::Parse(R"("01:30")").Get<TimeSpan>().ticks, 90 * TimeSpan::TicksPerMinute);
  EXPECT_EQ(JsonNode::Parse("12").Get<DateTime>().ticks, 0);
}

TEST(JsonNode, MalformedTextGivesNoneWithAnError) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"unterminated"}) {
    // Declared inside the loop, so a message can only come from the current text. Parse reports
    // errors here and through an empty node, not by throwing.
    std::string error;
    JsonNode n = JsonNode::Parse(bad, &error);
    EXPECT_TRUE(n.IsNone()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(JsonWriter, RecordsRoundTripInFieldOrder) {
  Outer o;
  // The second item is left at its defaults and is still written in full; members are not skipped
  // for holding a default value.
  o.items = {Sample{1, "a\"b"}, Sample{}};
  o.fruit = Fruit::Plum;
  o.numbers = {5};
  std::string json = ToJson(o);
  EXPECT_EQ(json,
            R"({"items":[{"number":1,"label":"a\"b"},{"number":0,"label":"made"}],)"
            R"("single":{"number":0,"label":"made"},"fruit":"Plum","numbers":[5]})");
  Outer back;
  FromJsonOverwrite(json, back);
  EXPECT_EQ(back.items[0].label, "a\"b");
  EXPECT_EQ(back.numbers, o.numbers);
  EXPECT_EQ(back.fruit, Fruit::Plum);
  EXPECT_EQ(ToJson(1.5), "1.5");
  // Control characters are written as four-digit escapes.
  EXPECT_EQ(ToJson(std::string("\x01")), "\"\\u0001\"");
  // Unlike Parse, this call has no way to hand back an error text and throws on malformed input.
  EXPECT_THROW(FromJsonOverwrite("{oops", back), InvalidOperationException);
}
