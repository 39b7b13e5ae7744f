/*
 * Checks the field table alone, without an engine or content: a JSON text fills it, and lookups by
 * name and by index are compared with that text. The second test makes one of two tables the
 * current one and follows that role until it is given up. It expects no current table when it
 * begins, so a test in the same process that calls Setup must also call Clear.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "field/FieldSettings.h"
#include "foundation/core/JsonNode.h"

namespace fieldtest {
namespace {

// Field appears twice with different scripts, and room and Room differ only in case, so the script
// tells which entry a lookup found.
field::FieldSettings Table() {
  field::FieldSettings settings;
  foundation::FromJsonOverwrite(R"({"fields": [
      {"name": "Field", "script": "first", "prefab": "Field/Field", "moveBorder": [-10, -5, 20, 12],
       "orthographicRange": [2, 30], "orthographicSize": 4, "cameraPosition": [1, 2]},
      {"name": "room", "script": "lower"},
      {"name": "Field", "script": "second"},
      {"name": "Room", "script": "upper"}]})",
                                settings);
  return settings;
}

TEST(FieldSettingsTest, LookupsByNameAreExactAndTakeTheFirstOfDuplicates) {
  const field::FieldSettings settings = Table();
  ASSERT_EQ(settings.Count(), 4);
  struct Case {
    const char* name;
    int index;
    const char* script;
  };
  const Case cases[] = {{"Field", 0, "first"}, {"Room", 3, "upper"}, {"room", 1, "lower"},
                        {"ROOM", -1, nullptr}, {"Minimal", -1, nullptr}, {"", -1, nullptr}};
  for (const auto& c : cases) {
    EXPECT_EQ(settings.GetIndex(c.name), c.index) << c.name;
    // The string_view selects the lookup by name, which gives null for an unknown name. The lookup
    // by index throws instead.
    const field::FieldSettings::FieldInfo* entry = settings[std::string_view(c.name)];
    if (!c.script) {
      EXPECT_EQ(entry, nullptr) << c.name;
      continue;
    }
    ASSERT_NE(entry, nullptr) << c.name;
    EXPECT_EQ(entry->Script(), c.script);
    // Compares addresses: both lookups must lead to the same stored entry, not to an equal copy.
    EXPECT_EQ(entry, &settings[c.index]);
  }
  const auto& field = settings[0];
  EXPECT_EQ(field.Prefab(), "Field/Field");
  EXPECT_EQ(field.MoveBorder(), engine::Rect(-10, -5, 20, 12));
  EXPECT_EQ(field.OrthographicRange(), engine::Vector2(2, 30));
  EXPECT_FLOAT_EQ(field.OrthographicSize(), 4);
  EXPECT_EQ(field.CameraPosition(), engine::Vector2(1, 2));
  EXPECT_THROW(settings[4], std::out_of_range);
  EXPECT_THROW(settings[-1], std::out_of_range);
}

TEST(FieldSettingsTest, OneInstanceIsCurrentFromSetupToClear) {
  field::FieldSettings first = Table(), second = Table();
  EXPECT_EQ(field::FieldSettings::Instance(), nullptr);
  EXPECT_EQ(field::FieldSettings::Lookup("Field"), nullptr);
  first.Setup();
  EXPECT_EQ(field::FieldSettings::Instance(), &first);
  EXPECT_EQ(field::FieldSettings::Lookup("Field"), &first[0]);
  // Takes over although first was never cleared.
  second.Setup();
  first.Clear();  // not current any more: changes nothing
  EXPECT_EQ(field::FieldSettings::Instance(), &second);
  second.Clear();
  EXPECT_EQ(field::FieldSettings::Instance(), nullptr);
}

}  // namespace
}  // namespace fieldtest
