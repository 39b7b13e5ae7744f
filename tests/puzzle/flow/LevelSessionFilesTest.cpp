// A level session's bomb rules and bomb settings files: each session uses what the file says now, although the
// text is parsed only when it differs from the text parsed before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "puzzle/board/MatchManager.h"
#include "puzzle/flow/LevelSession.h"
#include "puzzle/gimmicks/GimmickSettings.h"

namespace puzzle::flow {
namespace {

class LevelSessionFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    dir = std::filesystem::temp_directory_path() /
          ("mt-session-files-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // The combo count and the number of bomb rules a fresh session reads from the files as they are now.
  std::pair<int, std::size_t> Session() {
    engine::Engine e;
    LevelSession session(Path("rules.json"), Path("settings.json"));
    return {gimmicks::GimmickSettings::Instance().m_highComboCount, session.play.matches->m_bombGenerateDatasByMatch.size()};
  }

  std::filesystem::path dir;
};

constexpr const char* kOneRule =
    R"({"m_bombGenerateDatasByMatch": [{"MatchShapes": ["Vertical"], "PieceMiniNumber": 4, "GenerateBombType": "HorizontalBomb"}]})";
constexpr const char* kTwoRules =
    R"({"m_bombGenerateDatasByMatch": [{"MatchShapes": ["Vertical"], "PieceMiniNumber": 4, "GenerateBombType": "HorizontalBomb"},
                                     {"MatchShapes": ["Horizontal"], "PieceMiniNumber": 4, "GenerateBombType": "VerticalBomb"}]})";

TEST_F(LevelSessionFiles, EachSessionReadsTheFilesAsTheyAreNow) {
  Write("rules.json", kOneRule);
  Write("settings.json", R"({"m_highComboCount": 7})");
  EXPECT_EQ(Session(), std::make_pair(7, std::size_t{1}));
  EXPECT_EQ(Session(), std::make_pair(7, std::size_t{1}));  // the same text again

  // Edited in place, same length and possibly the same modification second.
  Write("rules.json", kTwoRules);
  Write("settings.json", R"({"m_highComboCount": 9})");
  EXPECT_EQ(Session(), std::make_pair(9, std::size_t{2}));
}

TEST_F(LevelSessionFiles, ABrokenFileGivesTheDefaultsAndIsNotRemembered) {
  const int defaultCount = gimmicks::GimmickSettings().m_highComboCount;
  Write("rules.json", kOneRule);
  Write("settings.json", R"({"m_highComboCount": 7})");
  EXPECT_EQ(Session(), std::make_pair(7, std::size_t{1}));

  Write("rules.json", R"({"m_bombGenerateDatasByMatch": [{"MatchShapes": ["Sideways"]}]})");
  Write("settings.json", R"({"m_highComboCount": "many"})");
  EXPECT_EQ(Session(), std::make_pair(defaultCount, std::size_t{0}));
  std::filesystem::remove(dir / "settings.json");
  std::filesystem::remove(dir / "rules.json");
  EXPECT_EQ(Session(), std::make_pair(defaultCount, std::size_t{0}));

  // Restored to the text parsed first: read again, not taken for the broken one.
  Write("rules.json", kOneRule);
  Write("settings.json", R"({"m_highComboCount": 7})");
  EXPECT_EQ(Session(), std::make_pair(7, std::size_t{1}));
}

}  // namespace
}  // namespace puzzle::flow
