#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using namespace engine;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    dir = std::filesystem::temp_directory_path() /
          ("mt-prefs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(PrefsTest, TypedValuesRoundTrip) {
  Prefs p(dir / "prefs.json");
  ASSERT_TRUE(p.Load());
  p.SetString("name", "しずく");
  p.SetInt("level", 12);
  p.SetFloat("volume", 0.25f);
  ASSERT_TRUE(p.Save());
  Prefs q(dir / "prefs.json");
  ASSERT_TRUE(q.Load());
  EXPECT_EQ(q.GetString("name"), "しずく");
  EXPECT_EQ(q.GetInt("level"), 12);
  EXPECT_FLOAT_EQ(q.GetFloat("volume"), 0.25f);
  EXPECT_EQ(q.GetInt("name", -1), -1);  // another type reads as the fallback
  EXPECT_EQ(q.GetInt("missing", 7), 7);
}

TEST_F(PrefsTest, CorruptFileFallsBackToTheLastGoodOne) {
  Prefs p(dir / "prefs.json");
  p.SetInt("coins", 10);
  ASSERT_TRUE(p.Save());
  p.SetInt("coins", 20);
  ASSERT_TRUE(p.Save());  // the 10 file becomes the backup
  // A crash of another writer leaves a truncated file.
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json", "{\"coins\": 2"));
  Prefs q(dir / "prefs.json");
  Log::ResetCounts();
  EXPECT_TRUE(q.Load());
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 1);
  EXPECT_EQ(q.GetInt("coins"), 20);
}

TEST_F(PrefsTest, WriteToAnUnwritablePlaceFailsAndKeepsNothingHalfWritten) {
  std::filesystem::create_directories(dir / "blocked" / "prefs.json");  // a folder where the file should go
  Prefs p(dir / "blocked" / "prefs.json");
  p.SetInt("x", 1);
  EXPECT_FALSE(p.Save());
  EXPECT_TRUE(p.IsDirty());
  // Nothing but the folder in the way is left: no temporary file of any name.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "blocked")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}

}  // namespace
