/*
 * Checks a store of typed values kept in a JSON file with a ".bak" file beside it. Damage is
 * staged by writing raw text to either file, and a new Prefs object then loads the result, so the
 * values checked come from disk and not from memory. Load takes an optional check that can refuse
 * single texts. A damaged record is looked up in the backup, and its key is listed as lost when
 * neither file holds it intact. Failed saves and the reading of the backup's own texts are covered
 * as well.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Prefs.h"

using namespace engine;

namespace {

// Each test works in a folder named after the random seed and the test. That name can come up
// again in another run, so SetUp clears whatever an interrupted run left behind.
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
  // The folder is still empty: a first load with no file counts as a success, not as a failure.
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
  // Reset just before the load, so the single error counted below is the one Load logs for the
  // truncated file. The load still succeeds, with 20, the last value saved.
  Log::ResetCounts();
  EXPECT_TRUE(q.Load());
  EXPECT_EQ(Log::CountOf(LogLevel::Error), 1);
  EXPECT_EQ(q.GetInt("coins"), 20);
}

TEST_F(PrefsTest, WriteToAnUnwritablePlaceFailsAndKeepsNothingHalfWritten) {
  // A folder in the way stops the file from being put in place even for a user whom permission
  // bits would not stop.
  std::filesystem::create_directories(dir / "blocked" / "prefs.json");  // a folder where the file should go
  Prefs p(dir / "blocked" / "prefs.json");
  p.SetInt("x", 1);
  EXPECT_FALSE(p.Save());
  // The change stays marked as unsaved after the failure, so a later Save still has something to
  // write.
  EXPECT_TRUE(p.IsDirty());
  // Nothing but the folder in the way is left: no temporary file of any name.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir / "blocked")) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});
}


// A damaged record is mended from the backup one by one; what neither file holds intact is reported lost.
TEST_F(PrefsTest, DamagedRecordsAreReadFromTheBackupOneByOne) {
  // Returns true to accept a text. The key is ignored, so "BAD" is refused wherever it appears.
  const Prefs::RecordCheck refusesBad = [](const std::string&, const std::string& v) { return v != "BAD"; };
  const std::string good = R"({"a":"good-a","b":"good-b","n":5})";
  // An empty main means that no main file is written. The backup is read without a test, so every
  // row must give one.
  struct Case {
    const char* name;
    std::optional<std::string> main, backup;
    std::string a, b;
    std::vector<std::string> lost;
  };
  // In the second row "a" is refused in both files, so it is lost yet still reads as "BAD", while
  // "b" keeps the main file's "good-b" over the backup's "old-b". In the last row the backup's "n"
  // is a list and cannot replace 1e300, so "n" is lost.
  const Case cases[] = {
      {"a refused text and a value of no stored type, backup intact", R"({"a":"BAD","b":[1,2],"n":5})", good,
       "good-a", "good-b", {}},
      {"a refused text in both files", R"({"a":"BAD","b":"good-b"})", R"({"a":"BAD","b":"old-b"})", "BAD", "good-b",
       {"a"}},
      {"a main file that does not parse, a refused text in the backup", "{\"a\": 1", R"({"a":"BAD","b":"good-b"})",
       "BAD", "good-b", {"a"}},
      {"no main file", std::nullopt, good, "good-a", "good-b", {}},
      {"a number beyond every stored type", R"({"a":"good-a","b":"good-b","n":1e300})", R"({"n":[7]})", "good-a",
       "good-b", {"n"}},
  };
  for (const Case& c : cases) {
    // Without this the row that has no main file would load the one left by the row before.
    std::filesystem::remove(dir / "prefs.json");
    if (c.main) {
      ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json", *c.main));
    }
    ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json.bak", *c.backup));
    Prefs p(dir / "prefs.json");
    // Load succeeds even when single records are lost; the loss is told by LostKeys and
    // HasLostData.
    EXPECT_TRUE(p.Load(refusesBad)) << c.name;
    EXPECT_EQ(p.GetString("a"), c.a) << c.name;
    EXPECT_EQ(p.GetString("b"), c.b) << c.name;
    EXPECT_EQ(p.LostKeys(), c.lost) << c.name;
    EXPECT_EQ(p.HasLostData(), !c.lost.empty()) << c.name;
  }
  // A mended record is written back, so the next load finds it in the main file.
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json", R"({"a":"BAD","b":"good-b"})"));
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json.bak", good));
  Prefs p(dir / "prefs.json");
  ASSERT_TRUE(p.Load(refusesBad));
  // Mending changes only the values in memory, and the unsaved mark shows that a Save is needed to
  // bring them to the main file.
  EXPECT_TRUE(p.IsDirty());
  ASSERT_TRUE(p.Save());
  EXPECT_EQ(Files::ReadFile(dir / "prefs.json").value_or("").find("BAD"), std::string::npos);
}

TEST_F(PrefsTest, BothFilesUnreadableIsALossThatAClearForgets) {
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json", "{\"coins\": 2"));
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json.bak", "\x01\x02"));
  Prefs p(dir / "prefs.json");
  // Neither file parses, so there is nothing to recover from and the load itself fails, unlike the
  // cases above where one record was lost.
  EXPECT_FALSE(p.Load());
  EXPECT_TRUE(p.HasLostData());
  p.DeleteAll();
  EXPECT_FALSE(p.HasLostData());
}

TEST_F(PrefsTest, TheBackupsTextIsOfferedOnlyWhereItDiffers) {
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json", R"({"same":"x","new":"2","n":1})"));
  ASSERT_TRUE(Files::WriteFileAtomic(dir / "prefs.json.bak", R"({"same":"x","new":"1","n":1,"gone":"g"})"));
  Prefs p(dir / "prefs.json");
  ASSERT_TRUE(p.Load());
  EXPECT_EQ(p.GetBackupString("same"), std::nullopt);
  // Both files hold this key with different texts, so the backup's "1" is offered; a key the main
  // file lacks counts as different too.
  EXPECT_EQ(p.GetBackupString("new"), "1");
  EXPECT_EQ(p.GetBackupString("gone"), "g");
  EXPECT_EQ(p.GetBackupString("n"), std::nullopt);  // not a text
}

}  // namespace
