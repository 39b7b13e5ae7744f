// The links between the level flow and the board's and gimmicks' services, through the real level session:
// the spent-move stream, the targets that spreading raises, the stalemate that cannot be mended, the
// difficulty modulation with its tables and the player's stored values; and the number displays.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FlowFixture.h"
#include "puzzle/board/BoardGrid.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "engine/scene/Camera.h"
#include "foundation/core/DateTime.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/board/ReachManager.h"
#include "puzzle/board/StalemateManager.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/SlotEffects.h"
#include "engine/anim/Animator.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/NumberText.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::flow {
namespace {

namespace fs = std::filesystem;
using board::TargetType;

class LevelWiring : public FlowFixture {
 protected:
  void SwapTwoLines() {
    session->play.swap->RegisterBoth(Board().GetSlot({1, 0}), Board().GetSlot({1, 1}));
    ASSERT_TRUE(StepUntil([this] {
      return Board().IsBoardStable() && !session->play.swap->IsSwapping() && Flow().waves.FlyingElements() == 0;
    }));
  }
  gimmicks::LayerGimmicks& Layers() { return *gimmicks::LayerGimmicks::Instance(); }
};

// A spent move reaches every subscriber of the board's level-flow service, not only the flow's own.
TEST_F(LevelWiring, ASpentMoveReachesTheBoardsStream) {
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Yellow});
  Start();
  ASSERT_TRUE(Playable());
  int heard = 0;
  auto sub = board::Services::LevelFlow().OnConsumeMoveObservable().Subscribe([&](const engine::Unit&) { ++heard; });
  SwapTwoLines();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Flow().moves.RemainMove(), 4);
  EXPECT_FALSE(Flow().subTargets.Window.TakesFixedSteps()) << "a level without a sub-target steps no window";
}

// A move that hits no web spreads one, and the new web raises the main target and the sub-target that
// count webs.
TEST_F(LevelWiring, ASpreadWebRaisesItsMainTargetAndSubTarget) {
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_frontLayerDatas.push_back({board::FrontLayerType::Spiderweb, {3, 2}, 1});
  level.m_goalDatas.push_back({0, TargetType::DestroySpiderwebFrontLayer, 1, ColorLabel::None});
  board::SubtargetData sub;
  sub.m_targetType = TargetType::DestroySpiderwebFrontLayer;
  sub.m_required = 3;
  sub.m_rewardType = board::SubTargetRewardType::GainMoveCount;
  sub.m_rewardValue = 1;
  level.m_subtargetDatas.push_back(sub);
  Start();
  ASSERT_TRUE(Playable());
  SwapTwoLines();
  EXPECT_EQ(Layers().Tally.websSpread, 1);
  const auto& target = *Flow().waves.Waves.front()->MainTargets.front();
  EXPECT_EQ(target.Required, 2);
  EXPECT_EQ(target.TotalRequired, 2);
  EXPECT_EQ(Flow().waves.TargetIcons.front().Number(), 2);
  EXPECT_EQ(Flow().subTargets.CurrentSubTarget()->Required, 4);
  EXPECT_EQ(Flow().subTargets.Window.TargetCount, 4);
}

// The river sample's river slides once for every move spent.
TEST_F(LevelWiring, TheRiverSlidesAfterEverySpentMove) {
  std::ifstream in(fs::path(MT_CONTENT_DIR) / "levels" / "samples" / "river.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  auto data = LevelDataManager::ReadAndConvert(text.str());
  ASSERT_TRUE(data);
  level = *data;
  Start();
  ASSERT_TRUE(Playable());
  const int before = Flow().moves.RemainMove();
  Board().SetIsAutoPlay(true);
  ASSERT_TRUE(StepUntil([&] { return Flow().moves.RemainMove() <= before - 2; }));
  Board().SetIsAutoPlay(false);
  ASSERT_TRUE(StepUntil([this] { return Board().IsBoardStable() && Layers().river.SlideCount == 0; }));
  EXPECT_EQ(Layers().Tally.riverSlides, before - Flow().moves.RemainMove());
}

// A board on which no colour has three pieces has no move and no reshuffle can make one: after the
// bounded retries the level fails instead of leaving the player before it with moves left.
TEST_F(LevelWiring, AnUnmendableStalemateEndsTheLevel) {
  ASSERT_TRUE(Make("R G\nB Y\n", 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 5, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  Board().OnElementUnstable();
  Board().OnElementStable();  // the board settles: the stalemate check runs
  ASSERT_TRUE(StepUntil([this] { return Flow().result.ResultType == board::ResultType::Failed; }, 6000))
      << DescribeHold(*session) << " shuffles " << session->play.stalemate->ShuffleCount;
  EXPECT_EQ(CountSent("onTrigger(\"gameover\")"), 1);
  EXPECT_EQ(Flow().moves.RemainMove(), 5);
}

// A level whose board starts without a possible move is reshuffled before the first move, as any later
// board at rest is, and is then playable.
TEST_F(LevelWiring, ALevelThatStartsWithoutAMoveIsReshuffledBeforeTheFirstMove) {
  ASSERT_TRUE(Make("R G B R\nB R G B\nG B R G\nR G B R\n", 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  // (A reshuffle may leave a match that clears at once; the board is then checked again when it rests.)
  auto& stalemate = *session->play.stalemate;
  ASSERT_TRUE(StepUntil([&] {
    return stalemate.ShuffleCount >= 1 && stalemate.ShufflingSlots.empty() && !stalemate.IsTelopActive() &&
           Board().IsBoardStable() && session->play.reach->IsExistReach();
  })) << DescribeHold(*session) << ", shuffles " << stalemate.ShuffleCount;
  EXPECT_EQ(Flow().moves.RemainMove(), 5);
  EXPECT_EQ(Flow().result.ResultType, board::ResultType::Undecided);
}

// Deterministic tables: two levels split at 10, a fixed clear and booster gain, one absence unit.
constexpr const char* kTuning = R"({
  "m_difficultyPointOnClear": {"m_mini": 5, "m_max": 5},
  "m_difficultyPointOnBoosterUse": {"m_mini": 2, "m_max": 2},
  "m_difficultyPointPerNoPlayTerm": {"m_mini": -1, "m_max": -1},
  "m_noPlayHoursStartGainRelief": 72, "m_noPlayHoursGainRelief": 24,
  "m_initialPieceDifficultyLevelBorders": [0, 10],
  "m_pieceGenerationDifficultyLevelBorders": [0, 10],
  "m_missileDifficultyLevelBorders": [0, 10],
  "m_initialReachInfos": [
    {"m_ratedInitialReachInfos": [{"m_rate": 1, "m_reachInfoList": [{"PieceCountInReach": 3}]}]},
    {"m_ratedInitialReachInfos": [{"m_rate": 1, "m_reachInfoList": []}]}],
  "m_pieceGenerationInfos": [
    {"m_bonusInfos": [{"m_pieceCount": 4, "m_rate": 1}]},
    {"m_bonusInfos": [{"m_pieceCount": 6, "m_rate": 1}]}],
  "m_missileAimAtNormalPieceTargetProbabilities": [0.25, 0.75]
})";

class DifficultyWiring : public LevelWiring {
 protected:
  void SetUp() override {
    LevelWiring::SetUp();
    foundation::UtcClock::SetProvider([] { return foundation::DateTime::FromCivil(2026, 6, 1, 12); });
    ASSERT_TRUE(Modulator().LoadTuning(kTuning));
    ASSERT_TRUE(Make(kTwoLines, 5));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Yellow});
  }
  void TearDown() override {
    foundation::UtcClock::SetProvider(nullptr);
    LevelWiring::TearDown();
  }
  board::DifficultyModulator& Modulator() { return *session->play.difficulty; }
  float Missile() { return gimmicks::GimmickServices::Level().MissileAimAtNormalPieceTargetProbability(); }
};

TEST_F(DifficultyWiring, TheStoredPointAndTheLevelsOffsetPickTheLevels) {
  Flow().ctx.app.PuzzleDifficulty = 12;
  Flow().ctx.app.LastPuzzlePlayUtc = foundation::UtcClock::Now() - foundation::TimeSpan::FromHours(1);
  level.m_difficultyPointOffsetInLevel = -3;
  Start();
  EXPECT_FLOAT_EQ(Modulator().DifficultyPointInThisLevel(), 9);
  EXPECT_EQ(Modulator().PieceGenerationDifficultyLevel, 0);
  EXPECT_FLOAT_EQ(Missile(), 0.25f);
  // Each spent move queues one bonus run of the level's size.
  Flow().ConsumeMove();
  ASSERT_EQ(Modulator().PieceGenerationBonusQueue.size(), 1u);
  EXPECT_EQ(Modulator().PieceGenerationBonusQueue.front(), 4);
}

TEST_F(DifficultyWiring, AFixedPointOverridesTheStoredOne) {
  Flow().ctx.app.PuzzleDifficulty = 0;
  level.m_isFixDifficultyPoint = true;
  level.m_fixedDifficultyPoint = 10;
  Start();
  EXPECT_EQ(Modulator().MissileDifficultyLevel, 1);
  EXPECT_FLOAT_EQ(Missile(), 0.75f);
}

TEST_F(DifficultyWiring, AbsenceClearAndBoosterMoveTheStoredPoint) {
  auto& app = Flow().ctx.app;
  app.PuzzleDifficulty = 20;
  app.LastPuzzlePlayUtc = foundation::UtcClock::Now() - foundation::TimeSpan::FromHours(100);  // two terms
  app.CurrentLevelHeartBettingHeart = 2;
  Start();
  EXPECT_FLOAT_EQ(app.PuzzleDifficulty, 18);
  Flow().OnBoosterConsumed();
  EXPECT_FLOAT_EQ(app.PuzzleDifficulty, 20);
  Flow().waves.TestAchieveAllWaves();
  EXPECT_FLOAT_EQ(app.PuzzleDifficulty, 25);
  EXPECT_EQ(app.CurrentLevelHeartBettingHeart, 0);
}

TEST_F(DifficultyWiring, TheFirstMoveStampsTheLastPlay) {
  Start();
  ASSERT_TRUE(Playable());
  SwapTwoLines();
  EXPECT_EQ(Flow().ctx.app.LastPuzzlePlayUtc, foundation::UtcClock::Now());
}

TEST(DifficultyTuning, BrokenTablesAreRefusedAndLeaveTheTablesAsTheyWere) {
  engine::Engine engine;
  engine::Log::SetConsoleOutput(false);
  auto* m = engine::GameObject::Create("Difficulty")->AddComponent<board::DifficultyModulator>();
  ASSERT_TRUE(m->LoadTuning(kTuning));
  std::string longList = "[1";
  for (int i = 0; i < 100; ++i) longList += ",1";
  longList += "]";
  const char* cases[] = {
      "[1, 2]",
      "{\"m_missileDifficultyLevelBorders\": [0, 10], \"m_missileAimAtNormalPieceTargetProbabilities\": [0.5]}",
      "{\"m_missileAimAtNormalPieceTargetProbabilities\": [0.5, 1.5]}",
      "{\"m_pieceGenerationInfos\": [{\"m_bonusInfos\": [{\"m_pieceCount\": 3, \"m_rate\": 0}]}, {\"m_bonusInfos\": []}]}",
      "{\"m_initialReachInfos\": [{\"m_ratedInitialReachInfos\": [{\"m_rate\": 1, \"m_reachInfoList\": [{\"PieceCountInReach\": 9}]}]}, {}]}",
      "{\"m_difficultyPointOnClear\": {\"m_mini\": \"high\"}}",
      "{\"m_difficultyPointMax\": -1}",
  };
  for (const char* c : cases) {
    SCOPED_TRACE(c);
    EXPECT_FALSE(m->LoadTuning(c));
  }
  EXPECT_FALSE(m->LoadTuning("{\"m_missileDifficultyLevelBorders\": " + longList + "}"));
  EXPECT_EQ(m->m_missileAimAtNormalPieceTargetProbabilities, (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(m->m_pieceGenerationInfos.size(), 2u);
  // The shipped tables load.
  EXPECT_TRUE(m->LoadTuningFile((fs::path(MT_CONTENT_DIR) / "board" / "difficulty.json").string()));
}

// The sub-target window alternates its two views on its own, jumps on a tap, and goes at bonus time.
TEST_F(LevelWiring, TheSubTargetWindowSwitchesAndGoesAtBonusTime) {
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 1, ColorLabel::Red});
  board::SubtargetData sub;
  sub.m_targetType = TargetType::ConsumeMoves;
  sub.m_required = 3;
  sub.m_rewardType = board::SubTargetRewardType::GeneratePiece;
  sub.m_rewardValue = 1;
  sub.m_rewardPieceType = board::PieceType::HorizontalBomb;
  level.m_subtargetDatas.push_back(sub);
  Start();
  ASSERT_TRUE(Playable());
  auto& w = Flow().subTargets.Window;
  ASSERT_TRUE(w.IsShown());
  EXPECT_TRUE(w.TakesFixedSteps());
  EXPECT_EQ(w.RewardHead, "") << "a piece reward shows its amount without a plus";
  EXPECT_TRUE(w.IsTargetWindow);
  // The automatic switch: a full interval, then the cross-fade; the view changes when the fade ends.
  w.AutoToggleWait = 0;
  ASSERT_TRUE(StepUntil([&] { return w.Switches == 1; }));
  EXPECT_FALSE(w.IsTargetWindow);
  EXPECT_FLOAT_EQ(w.TargetAlpha, 0);
  EXPECT_FLOAT_EQ(w.RewardAlpha, 1);
  // A tap in the middle of the next fade jumps to its end view and restarts the interval.
  ASSERT_TRUE(StepUntil([&] { return w.RewardAlpha < 1; }));
  w.Tap();
  EXPECT_TRUE(w.IsTargetWindow);
  EXPECT_FLOAT_EQ(w.TargetAlpha, 1);
  EXPECT_FLOAT_EQ(w.AutoToggleWait, 0);
  E().StepFrames(static_cast<int>(w.m_windowToggleInterval * 30) - 3);
  EXPECT_TRUE(w.IsTargetWindow) << "the next automatic switch comes a full interval after the tap";
  // Bonus time closes it: both views fade out and the window is hidden.
  Flow().waves.TestAchieveAllWaves();
  Board().OnElementUnstable();
  Board().OnElementStable();  // the stable board sends "clear"; the clear screen starts bonus time
  ASSERT_TRUE(StepUntil([&] { return Flow().bonusTime.HasRun; }));
  EXPECT_FALSE(w.IsActive());
  ASSERT_TRUE(StepUntil([&] { return !w.IsShown(); }));
  EXPECT_FLOAT_EQ(w.TargetAlpha + w.RewardAlpha, 0);
  EXPECT_FALSE(w.TakesFixedSteps()) << "faded out, the window leaves the fixed steps";
}

// A retry restarts the level once the screen cover is complete, however long the cover takes, and starts
// the uncovering without waiting for it.
class HeldFade : public IScreenFade {
 public:
  void FadeOut(const FadeSettings& s, std::function<void()> done) override {
    settings = s;
    covered = std::move(done);
  }
  void FadeIn(const FadeSettings&, std::function<void()>) override { ++uncovers; }
  FadeSettings settings;
  std::function<void()> covered;
  int uncovers = 0;
};

TEST_F(LevelWiring, RetryWaitsForTheCover) {
  auto fade = std::make_shared<HeldFade>();
  E().SetService<IScreenFade>(fade);
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 40, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  int retries = 0;
  auto sub = Flow().OnRetryObservable().Subscribe([&](const engine::Unit&) { ++retries; });
  Flow().Retry();
  E().StepFrames(90);  // well past a fixed second
  EXPECT_EQ(retries, 0);
  EXPECT_EQ(Lock(), 1);
  ASSERT_TRUE(fade->covered);
  EXPECT_EQ(fade->settings.wipe, "Wipe/Wipe_Fruits");
  EXPECT_FLOAT_EQ(fade->settings.duration, 1.0f);
  fade->covered();
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(fade->uncovers, 1);
  ASSERT_TRUE(Playable());
  EXPECT_EQ(Lock(), 0);
}

TEST(NumberDisplays, HeadNumberAndFooter) {
  engine::Engine engine;
  auto* go = engine::GameObject::Create("Number");
  auto* text = go->AddComponent<engine::Text>();
  auto* n = go->AddComponent<NumberRichText>();
  n->m_text = text;
  n->SetHeadString("+");
  n->SetNumber(3);
  EXPECT_EQ(text->text(), "+3");
  n->AddNumber(-5);
  EXPECT_EQ(text->text(), "+-2");
  n->StoreNumber(7);
  EXPECT_EQ(text->text(), "+-2");
  n->AddNumber(1);
  EXPECT_EQ(text->text(), "+8");
  n->SetFooterString(" moves");
  n->SetNumber(-1);
  EXPECT_EQ(text->text(), "+-1 moves");
  n->SetText("<b>done</b>");
  EXPECT_EQ(text->text(), "<b>done</b>");
  EXPECT_EQ(n->Number(), -1);
}

// The scripts reach the level's grid as "Tilemap", by the operations' parameter names: a cell's centre on
// the system canvas through the level camera, and a named object put at a world point.
TEST_F(LevelWiring, TheTilemapTargetPlacesObjectsAndPointsAtCellsThroughTheLevelCamera) {
  ASSERT_TRUE(Make(kTwoLines, 10));
  Start();
  ASSERT_TRUE(Playable());
  auto* camera = engine::GameObject::Create("BoardCamera")->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = 5;
  const engine::Vector3 cell = session->scene.grid->GetTilemapPosition({1, 1});
  camera->transform()->SetPosition({cell.x, cell.y, -10});
  Flow().mainCamera.m_mainCamera = camera;
  Flow().mainCamera.m_systemCanvasSize = {1280, 720};

  foundation::IScriptTarget* tilemap = foundation::ScriptRegistry::Get().GetTarget("Tilemap").Target();
  ASSERT_NE(tilemap, nullptr);
  auto call = [&](const char* cmd, std::vector<std::pair<std::string, foundation::JsonValue>> named) {
    const foundation::ScriptOperation* op = tilemap->GetBinding().FindOperation(cmd);
    EXPECT_NE(op, nullptr) << cmd;
    std::vector<foundation::JsonNode> values;
    for (const auto& p : op ? op->parameters : std::vector<foundation::ScriptParameter>{}) {
      auto it = std::find_if(named.begin(), named.end(), [&](const auto& n) { return n.first == p.name; });
      EXPECT_NE(it, named.end()) << cmd << " takes " << p.name;
      if (it != named.end()) values.emplace_back(it->second);
    }
    return op ? op->invoke(*tilemap, foundation::ScriptArguments("Tilemap", *op, std::move(values))).value
              : foundation::JsonValue();
  };
  using foundation::JsonArray;
  // The cell under the camera is the canvas centre; one cell up is a tenth of the canvas height higher.
  const auto centre = call("GetSystemCanvasPositionOnTilemap", {{"tilemapPosition", JsonArray{1.0, 1.0}}});
  const auto above = call("GetSystemCanvasPositionOnTilemap", {{"tilemapPosition", JsonArray{1.0, 2.0}}});
  auto at = [](const foundation::JsonValue& v, std::size_t i) {
    const auto* a = v.As<JsonArray>();
    const auto* d = a && a->size() > i ? (*a)[i].As<double>() : nullptr;
    return d ? *d : 1e9;
  };
  EXPECT_NEAR(at(centre, 0), 0, 1e-3);
  EXPECT_NEAR(at(centre, 1), 0, 1e-3);
  EXPECT_NEAR(at(above, 1), 72 * session->scene.grid->cellSize, 1e-2);

  auto* marker = engine::GameObject::Create("StoryMarker");
  call("SetWorldPosition", {{"objectName", std::string("StoryMarker")}, {"position", JsonArray{2.0, 3.0, 0.5}}});
  EXPECT_EQ(marker->transform()->position(), engine::Vector3(2, 3, 0.5f));
  call("SetWorldPosition", {{"objectName", std::string("Nobody")}, {"position", JsonArray{9.0, 9.0, 0.0}}});
  EXPECT_EQ(marker->transform()->position(), engine::Vector3(2, 3, 0.5f)) << "a name that matches nothing moves nothing";
}

}  // namespace
}  // namespace puzzle::flow

namespace puzzle::flow {
namespace {

// Through the level's own swap handling: selecting a bomb lights the highlights of its range, selecting
// elsewhere switches them off; a bomb's blast then leaves its shine on the slots it passes.
TEST_F(LevelWiring, ASelectedBombLightsItsRangeAndItsBlastShinesThroughTheLevel) {
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 30, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  board::Slot* slot = Board().GetSlot({0, 2});
  if (board::Piece* old = slot->GetPiece()) {
    slot->ReleasePiece();
    Board().RemoveBoardElement(old, false);
  }
  board::PieceInfo info;
  info.pieceType = board::PieceType::HorizontalBomb;
  Board().GenerateAndSetPiece(slot, info, false);
  ASSERT_NE(dynamic_cast<board::IBomb*>(slot->GetPiece()), nullptr);
  auto lit = [&] {
    int n = 0;
    for (auto* s : Board().SlotList) n += s->ExplosionRangeEffect()->activeSelf() ? 1 : 0;
    return n;
  };
  auto* swap = board::SwapManager::Instance();
  swap->TryRegisterSlot(slot, true);
  EXPECT_EQ(lit(), 4) << "the bomb's row";
  for (int x = 0; x < 4; ++x) EXPECT_TRUE(Board().GetSlot({x, 2})->ExplosionRangeEffect()->activeSelf()) << x;
  swap->TryRegisterSlot(Board().GetSlot({3, 0}), true);  // a far slot: a new selection, not a swap
  EXPECT_EQ(lit(), 0);
  int shone = 0;
  std::vector<engine::Subscription> subs;
  for (auto* s : Board().SlotList)
    subs.push_back(s->GetSlotShine()->m_animator->stateEntered().Subscribe([&shone](const engine::AnimatorStateEvent& e) {
      if (e.state.IsName(board::AnimationState::SlotShine)) ++shone;
    }));
  dynamic_cast<board::IBomb*>(slot->GetPiece())->Detonate();
  ASSERT_TRUE(StepUntil([&] { return Board().IsBoardStable(); }));
  EXPECT_GE(shone, 4);
}

}  // namespace
}  // namespace puzzle::flow
