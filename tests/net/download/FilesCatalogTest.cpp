// The catalogue parser and the path check of its member names: tables of good, odd and broken input.
#include <gtest/gtest.h>

#include "net/download/FilesCatalog.h"

namespace {

// Feeds literal JSON to the catalogue parser and literal member names to the two path functions,
// then checks the entries returned, the CatalogError thrown or the verdict on each name.
TEST(FilesCatalogTest, FieldsOfTheWrongTypeCountAsAbsent) {
  const auto files = net::ParseFilesCatalog(R"({
    "b.bin": {"hash": "ab", "name": "srv/b.bin", "size": 12, "extra": true},
    "a.bin": {"hash": 5, "name": ["x"], "size": 1.5},
    "c.bin": {"size": 1e3},
    "d.bin": {}
  })");
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].name, "b.bin");  // catalogue order, not sorted
  EXPECT_EQ(files[0].hash, "ab");
  EXPECT_EQ(files[0].url, "srv/b.bin");
  EXPECT_EQ(files[0].size, 12);
  EXPECT_FALSE(files[1].hash);
  EXPECT_FALSE(files[1].url);
  EXPECT_FALSE(files[1].size);
  // 1e3 equals 1000, yet its exponent form does not count as an integer, so the size is absent
  // just like the 1.5 above.
  EXPECT_FALSE(files[2].size);
  EXPECT_FALSE(files[3].hash);
}

TEST(FilesCatalogTest, TextThatIsNotAnObjectOfObjectsIsRefused) {
  // The sixth text lacks its closing brace and the last has a stray x after a complete object, so
  // neither a cut-off nor an overlong catalogue is accepted in part.
  for (const char* text : {"", "[]", "\"x\"", "{\"a\": 1}", "{\"a\": []}", "{\"a\": {}", "null", "{\"a\": {\"size\": 1}} x"})
    EXPECT_THROW(net::ParseFilesCatalog(text), net::CatalogError) << text;
  EXPECT_TRUE(net::ParseFilesCatalog("{}").empty());
}

TEST(FilesCatalogTest, MemberNamesThatEscapeAreRefused) {
  struct Case {
    const char* name;
    bool safe;
  };
  // Dots inside a name are fine, as in "a..b"; a whole ".." step is refused even where it would
  // stay inside the folder, as in "a/..".
  const std::vector<Case> cases = {
      {"archive.zip", true},        {"LevelDatas/1/level-1.json", true}, {"a..b", true},
      {"", false},                  {"/etc/passwd", false},              {"../x", false},
      {"a/../../x", false},         {"a/..", false},                     {"a\\b", false},
      {"a//b", false},              {"a/", false},                       {"./a", false},
      {"C:/x", false},
  };
  const std::filesystem::path folder = "/tmp/mt-files";
  for (const auto& c : cases) {
    EXPECT_EQ(net::IsSafeCatalogPath(c.name), c.safe) << c.name;
    EXPECT_EQ(net::CatalogLocalPath(folder, c.name).has_value(), c.safe) << c.name;
  }
}

}  // namespace
