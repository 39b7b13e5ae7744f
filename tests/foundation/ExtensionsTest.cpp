/*
 * Runs small core helpers against tables of inputs and expected results: range and version checks,
 * text shape, weighted picks, map merging, dates, time spans and folder creation. The tests stand
 * alone, with no fixture or shared state. The rows lean on edges such as swapped bounds, zero
 * weights, years out of range and broken text. Where chance is involved a scripted source takes
 * its place, and the folder test works in a temporary folder that it removes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "foundation/core/DateTime.h"
#include "foundation/core/Extensions.h"

using namespace foundation;

TEST(ValueExtensions, IsBetweenSwapsBoundsAndExcludesTheUpper) {
  struct Case { int value, lower, higher; bool expected; };
  // Bounds 10 and 5 are read as 5 to 10, which holds 5 but not 10; equal bounds hold nothing.
  for (const auto& c : std::vector<Case>{{5, 10, 5, true}, {10, 5, 10, false}, {4, 5, 10, false},
                                         {7, 5, 10, true}, {5, 5, 5, false}}) {
    EXPECT_EQ(ValueExtensions::IsBetween(c.value, c.lower, c.higher), c.expected)
        << c.value << " in " << c.lower << ".." << c.higher;
  }
}

TEST(StringExtensions, VersionCheckComparesPartCountsThenNumbers) {
  struct Case { const char* a; const char* b; int sign; };
  // Parts compare as numbers, so 10 beats 9 where text order would not. A different number of
  // parts decides first: 2.0 is below 1.0.0.
  for (const auto& c : std::vector<Case>{{"1.10", "1.9", 1}, {"2.0", "1.0.0", -1}, {"1.2.3", "1.2.3", 0},
                                         {"1.2.3", "1.3.0", -1}, {"10", "9", 1}}) {
    int r = StringExtensions::VersionCheck(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(StringExtensions::VersionCheck("2.0", "1.0.0"), -1);  // part counts only
  EXPECT_THROW(StringExtensions::VersionCheck("1.x", "1.2"), std::invalid_argument);
  EXPECT_THROW(StringExtensions::VersionCheck("1.", "1.2"), std::invalid_argument);
}

TEST(StringExtensions, IsJsonLooksAtTheShapeOnly) {
  struct Case { const char* text; bool expected; };
  // A single quote mark passes because it is both first and last character, and {not json} passes
  // too, so a true result does not promise that parsing will work.
  for (const auto& c : std::vector<Case>{{"\"", true}, {"[1,2]", true}, {"{}", true}, {"{not json}", true},
                                         {"", false}, {"[}", false}, {"abc", false}, {"\"a", false}}) {
    EXPECT_EQ(StringExtensions::IsJson(c.text), c.expected) << c.text;
  }
}

TEST(StringBuilderExtensions, TrimRemovesTrailingCharactersOnly) {
  std::string a = "a,b,,";
  EXPECT_EQ(StringBuilderExtensions::Trim(a, ','), "a,b");
  std::string b = ",,,";
  EXPECT_EQ(StringBuilderExtensions::Trim(b, ','), "");
  std::string c = ", a, ";
  EXPECT_EQ(StringBuilderExtensions::Trim(c, ", "), ", a");
}

TEST(RandomExtensions, WeightedRandomPicksByWeightAndFallsBackWithoutDrawing) {
  int draws = 0;
  int next = 0;
  // Returns whatever next holds and counts the calls, so the test can prove that no draw took
  // place.
  RandomExtensions::RangeSource source = [&](int lo, int hi) {
    ++draws;
    EXPECT_LT(lo, hi);
    return next;
  };
  std::vector<int> none;
  EXPECT_EQ(RandomExtensions::WeightedRandom(none, source), -1);
  EXPECT_EQ(RandomExtensions::WeightedRandom(std::vector<int>{7}, source), 0);
  EXPECT_EQ(draws, 0);
  // All-zero and negative sums have nothing to draw from.
  EXPECT_EQ(RandomExtensions::WeightedRandom(std::vector<int>{0, 0, 0}, source), 2);
  EXPECT_EQ(RandomExtensions::WeightedRandom(std::vector<int>{-3, 1}, source), 1);
  EXPECT_EQ(draws, 0);

  std::vector<int> weights{0, 0, 5};
  for (next = 0; next < 5; ++next) EXPECT_EQ(RandomExtensions::WeightedRandom(weights, source), 2);
  std::vector<int> w2{2, 0, 3};
  struct Case { int r, index; };
  // The weights add up to 2, 2 and 5: draws 0 and 1 fall to index 0, draws 2 to 4 to index 2, and
  // the zero weight at index 1 is never reached.
  for (auto c : std::vector<Case>{{0, 0}, {1, 0}, {2, 2}, {4, 2}}) {
    next = c.r;
    EXPECT_EQ(RandomExtensions::WeightedRandom(w2, source), c.index) << "r=" << c.r;
  }
}

TEST(DictionaryExtensions, AddRangeRefusesADuplicateKey) {
  std::map<std::string, int> dst{{"a", 1}};
  AddRange(dst, std::map<std::string, int>{{"b", 2}});
  EXPECT_EQ(dst.size(), 2u);
  EXPECT_THROW(AddRange(dst, std::map<std::string, int>{{"a", 9}}), InvalidOperationException);
  EXPECT_EQ(dst["a"], 1);
}

TEST(DateTimeExtensions, MillisecondsSinceTheEpoch) {
  EXPECT_EQ(FromMillisecondsSinceUnixEpoch(0), UnixEpoch);
  EXPECT_LT(FromMillisecondsSinceUnixEpoch(-1), UnixEpoch);
  EXPECT_EQ(FromMillisecondsSinceUnixEpoch(86'400'000), DateTime::FromCivil(1970, 1, 2));
}

// The server's timestamps: a time past the years a date shows is held at their ends, never overflows.
TEST(DateTimeExtensions, UnixTimesStayWithinTheYearsADateShows) {
  EXPECT_EQ(FromUnixTime(0), UnixEpoch);
  EXPECT_EQ(FromUnixTime(86'400, 500).ticks, DateTime::FromCivil(1970, 1, 2).ticks + 5);
  // A tick is 100 nanoseconds. A negative fraction counts as 0, and one above a second is held at
  // 999,999,999 nanoseconds, one tick short of the next second.
  EXPECT_EQ(FromUnixTime(1, -7), FromUnixTime(1));
  EXPECT_EQ(FromUnixTime(1, 2'000'000'000).ticks, FromUnixTime(2).ticks - 1);
  const struct {
    std::int64_t seconds;
    int year;
  } cases[] = {{std::numeric_limits<std::int64_t>::max(), 9999},
               {2'203'421'301'106'560, 9999},
               {std::numeric_limits<std::int64_t>::min(), 1},
               {-62'135'596'801, 1}};
  // The last row is one second before year 1 begins. The largest possible fraction is added to
  // every row, so the upper end must hold even then.
  for (const auto& c : cases) {
    const DateTime t = FromUnixTime(c.seconds, 999'999'999);
    EXPECT_EQ(t.Year(), c.year) << c.seconds;
    EXPECT_EQ(t.kind, DateTimeKind::Utc);
    EXPECT_GE(t.ticks, 0);
    EXPECT_LE(t.ticks, DateTime::MaxTicks);
  }
}

TEST(DateTime, StoredFormKeepsTicksAndKind) {
  DateTime utc = DateTime::FromCivil(2024, 2, 29, 13, 5, 7, DateTimeKind::Utc);
  DateTime back = DateTime::FromBinary(utc.ToBinary());
  EXPECT_EQ(back.ticks, utc.ticks);
  EXPECT_EQ(back.kind, DateTimeKind::Utc);
  // The top two bits hold the kind, 1 for UTC; the unsigned cast keeps the shift from copying a
  // sign bit.
  EXPECT_EQ(static_cast<std::uint64_t>(utc.ToBinary()) >> 62, 1u);
  EXPECT_EQ(DateTime::FromBinary(0).ticks, 0);
}

TEST(DateTime, ParsesOffsetsToUtcAndRefusesBrokenText) {
  auto t = DateTime::Parse("2024-03-01T09:30:00+09:00");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->kind, DateTimeKind::Utc);
  EXPECT_EQ(*t, DateTime::FromCivil(2024, 3, 1, 0, 30, 0));
  EXPECT_EQ(DateTime::Parse("2024-03-01T00:30:00Z")->ticks, t->ticks);
  // Refused in turn: empty text, 29 February in a common year, month 13, hour 25, a stray ending
  // and a two-digit year.
  for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-01-01T25:00", "2024-01-01X", "24-01-01"})
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  auto round = DateTime::Parse(t->ToString());
  ASSERT_TRUE(round);
  EXPECT_EQ(round->ticks, t->ticks);
}

TEST(TimeSpan, ParsesDaysClockAndFraction) {
  struct Case { const char* text; std::int64_t ticks; };
  for (auto c : std::vector<Case>{{"01:02", TimeSpan::TicksPerHour + 2 * TimeSpan::TicksPerMinute},
                                  {"1.00:00:01", TimeSpan::TicksPerDay + TimeSpan::TicksPerSecond},
                                  {"-00:00:01.5", -15'000'000},
                                  {"00:00:00.0000001", 1}}) {
    // The sign covers the whole span: -1.5 seconds at 10,000,000 ticks each is -15,000,000.
    auto ts = TimeSpan::Parse(c.text);
    ASSERT_TRUE(ts) << c.text;
    EXPECT_EQ(ts->ticks, c.ticks) << c.text;
  }
  for (const char* bad : {"", "1", "24:00", "00:60", "a:b"}) EXPECT_FALSE(TimeSpan::Parse(bad)) << bad;
}

TEST(DirectoryUtils, SafeCreateDirectoryReportsOnlyANewFolder) {
  // The process id keeps simultaneous test runs in separate folders, and leftovers are removed
  // first because only a newly made folder gives a result.
  auto base = std::filesystem::temp_directory_path() / ("mt-found-dir-" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  auto made = DirectoryUtils::SafeCreateDirectory(base / "a" / "b");
  ASSERT_TRUE(made);
  EXPECT_TRUE(std::filesystem::is_directory(*made));
  EXPECT_FALSE(DirectoryUtils::SafeCreateDirectory(base / "a" / "b"));
  std::filesystem::remove_all(base);
}
