// Every level under content (the numbered story and the gimmick samples): it loads through the level
// loader, builds a board, and the automatic player takes it through the real level session to a result
// without hanging; a clear comes only with every target met, and each gimmick the level holds did its own
// thing on the way.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "FlowFixture.h"
#include "puzzle/flow/LevelDataManager.h"

namespace puzzle::flow {
namespace {

namespace fs = std::filesystem;
using board::TargetType;

int ShippedLevelCount() {
  int n = 0;
  while (fs::exists(fs::path(MT_CONTENT_DIR) / "levels" / LevelDataManager::LevelAddress(n + 1))) ++n;
  return n;
}

TEST(Content, AtLeastTwentyLevelsInOrder) {
  const int n = ShippedLevelCount();
  EXPECT_GE(n, 20);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(fs::path(MT_CONTENT_DIR) / "levels" / "LevelDatas"))
    files += e.is_regular_file() && e.path().extension() == ".json" ? 1 : 0;
  EXPECT_EQ(files, n) << "a level file is off the numbering";
}

// The shipped bomb rules, gimmick settings and difficulty tables: a level plays with bombs, layers, special
// pieces and the difficulty modulation.
class ContentSession : public FlowFixture {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    E().random.InitState(4321);
    session = LevelSession::FromContent(MT_CONTENT_DIR);
  }

  // Plays the loaded level to its end with the automatic player and checks the result and the gimmicks;
  // the outcome described.
  std::string PlayAndCheck(const std::string& name) {
    EXPECT_GT(level.m_moves, 0) << name;
    EXPECT_FALSE(level.m_goalDatas.empty()) << name;
    for (const auto& g : level.m_goalDatas) {
      MainTarget t(g.m_type, g.m_required, g.m_color, Flow().ctx.settings);
      EXPECT_NE(t.TargetData, nullptr) << name << ": no target row for kind " << static_cast<int>(g.m_type);
    }
    Start();
    EXPECT_FALSE(Board().SlotList.empty());
    const auto outcome = session->PlayToEnd(true, 30 * 60 * 21);
    std::printf("%s: %s\n", name.c_str(), DescribeOutcome(outcome).c_str());
    EXPECT_TRUE(outcome.finished) << name << " did not end: " << DescribeOutcome(outcome);
    EXPECT_NE(outcome.result, board::ResultType::Undecided) << name;
    if (outcome.result == board::ResultType::Clear) {
      for (const auto& w : Flow().waves.Waves)
        for (const auto& t : w->MainTargets) EXPECT_TRUE(t->IsAchieved) << name << ": cleared with a target open";
      // The clear's truck drove in, took the bonus fruit and left before the field came back.
      EXPECT_TRUE(outcome.truckLeft) << name << ": the truck did not leave";
      EXPECT_FALSE(Flow().clearScreen.TruckObject.IsAlive()) << name;
    }
    CheckGimmicks(name, outcome);
    return DescribeOutcome(outcome);
  }

  const MainTarget* FindTarget(TargetType type) {
    for (const auto& w : Flow().waves.Waves)
      for (const auto& t : w->MainTargets)
        if (t->Type == type) return t.get();
    return nullptr;
  }
  int Placed(TargetType type) {
    for (const auto& g : level.m_goalDatas)
      if (g.m_type == type) return g.m_required;
    return 0;
  }

  void CheckGimmicks(const std::string& name, const LevelOutcome& o) {
    using board::BackLayerType;
    using board::FrontLayerType;
    using board::PieceType;
    const auto& g = o.gimmicks;
    auto hasFront = [&](FrontLayerType t) {
      return std::any_of(level.m_frontLayerDatas.begin(), level.m_frontLayerDatas.end(), [t](const auto& d) { return d.m_type == t; });
    };
    auto hasBack = [&](BackLayerType t) {
      return std::any_of(level.m_backLayerDatas.begin(), level.m_backLayerDatas.end(), [t](const auto& d) { return d.m_type == t; });
    };
    auto hasPiece = [&](PieceType t) {
      return std::any_of(level.m_slotContentDatas.begin(), level.m_slotContentDatas.end(), [t](const auto& d) { return d.m_type == t; });
    };
    // Spreaders spread, and each spread raised the main target that counts them.
    if (hasFront(FrontLayerType::Spiderweb)) {
      EXPECT_GT(g.websSpread, 0) << name << ": no web spread";
      if (auto* t = FindTarget(TargetType::DestroySpiderwebFrontLayer)) {
        EXPECT_EQ(t->TotalRequired, Placed(TargetType::DestroySpiderwebFrontLayer) + g.websSpread) << name;
      }
    }
    if (hasBack(BackLayerType::Weed)) {
      EXPECT_GT(g.weedsSpread, 0) << name << ": no weed spread";
      if (auto* t = FindTarget(TargetType::DestroyWeedBackLayer)) {
        EXPECT_EQ(t->TotalRequired, Placed(TargetType::DestroyWeedBackLayer) + g.weedsSpread) << name;
      }
    }
    if (hasBack(BackLayerType::RiverHead)) { EXPECT_GT(g.riverSlides, 0) << name << ": the river never slid"; }
    const bool diamondGenerators = std::any_of(level.m_slotDatas.begin(), level.m_slotDatas.end(),
                                               [](const auto& s) { return s.m_isDiamondGenerator; });
    if (diamondGenerators && level.m_diamondMaxInWave > 0) {
      EXPECT_GT(g.diamondsMade, 0) << name << ": no diamond made";
    }
    if (auto* t = FindTarget(TargetType::CollectDiamond)) {
      EXPECT_GT(t->Met(), 0) << name << ": no diamond collected";
    }
    if (!level.m_bottomLayerDatas.empty()) { EXPECT_GT(g.catsRevealed, 0) << name << ": no cat revealed"; }
    if (hasPiece(PieceType::Mixer)) { EXPECT_GT(g.juicesMixed, 0) << name << ": no juice mixed"; }
    if (hasPiece(PieceType::Windmill)) { EXPECT_GT(g.windmillTurns, 0) << name << ": no windmill turned"; }
  }
};

class ContentLevel : public ContentSession, public ::testing::WithParamInterface<int> {};

TEST_P(ContentLevel, LoadsAndPlaysToAResult) {
  const int levelNo = GetParam();
  FolderLevelFileSource source(fs::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(levelNo, source, settings));
  level = *LevelDataManager::CurrentLevelData();
  Flow().ctx.app.PuzzleLevel = levelNo;
  const std::string outcome = PlayAndCheck("level " + std::to_string(levelNo));
  // Some games of this seed, kept as they are: work on speed must not change what a seed plays.
  static const std::map<int, std::string> kept = {
      {1, "clear, moves used 3 left 17, red 10/10, truck left with cargo pile 1, coins 19"},
      {12, "clear, moves used 16 left 12, blue 20/20, yellow 20/20, dharmas 2/2, truck left with cargo pile 1, "
           "coins 17"},
      {18, "clear, moves used 24 left 12, red 15/15, green 15/15, blue 15/15, truck left with cargo pile 3, coins 38"},
      {19, "game over, moves used 34 left 0, yellow 25/25, black 25/25, boxes 4/4, weeds 21/28, weeds spread 23, "
           "coins 0"}};
  if (auto it = kept.find(levelNo); it != kept.end()) { EXPECT_EQ(outcome, it->second); }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ContentLevel, ::testing::Range(1, 26));

std::vector<std::string> SampleNames() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(MT_CONTENT_DIR) / "levels" / "samples"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ContentSample : public ContentSession, public ::testing::WithParamInterface<std::string> {};

TEST_P(ContentSample, PlaysItsGimmickToAResult) {
  std::ifstream in(fs::path(MT_CONTENT_DIR) / "levels" / "samples" / (GetParam() + ".json"));
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto data = LevelDataManager::ReadAndConvert(text.str());
  ASSERT_TRUE(data);
  level = *data;
  PlayAndCheck(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, ContentSample, ::testing::ValuesIn(SampleNames()),
                         [](const auto& info) { return info.param; });

// A shipped level cleared by the automatic player, its bonus time skipped at once with the skip button
// switched to the exact skip, which replays the rest with the real bombs; the clear sequence ends.
class ContentSkip : public ContentLevel {};

TEST_F(ContentSkip, TheSkipEndsTheBonusTimeOfAClearedLevel) {
  FolderLevelFileSource source(fs::path(MT_CONTENT_DIR) / "levels");
  FlowSettings settings;
  settings.m_maxLevel = 1000;
  ASSERT_TRUE(LevelDataManager::LoadLevelDataFromLocal(1, source, settings));
  level = *LevelDataManager::CurrentLevelData();
  Start();
  Board().SetIsAutoPlay(true);
  ASSERT_TRUE(StepUntil([this] { return Flow().bonusTime.IsActive; }, 30 * 60 * 5));
  Board().SetIsAutoPlay(false);
  const int moves = Flow().moves.RemainMove() + Flow().bonusTime.GenerateBombCometCount;
  const int before = Flow().bonusTime.CollectedPieces;
  Flow().ctx.settings.isExactSkip = true;
  Flow().bonusTime.SkipButton();
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  // Every move left became a bomb, and each bomb blasts at least one plain piece.
  EXPECT_GE(Flow().bonusTime.CollectedPieces - before, moves);
  ASSERT_TRUE(StepUntil([this] { return Flow().IsReturningToField; }, 30 * 60));
}

}  // namespace
}  // namespace puzzle::flow
