#include "FlowFixture.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/board/SwapManager.h"

namespace puzzle::flow {
namespace {

using board::ResultType;
using board::TargetType;


class LevelResult : public FlowFixture {
 protected:
  void Swap() {
    session->play.swap->RegisterBoth(Board().GetSlot({1, 0}), Board().GetSlot({1, 1}));
    ASSERT_TRUE(StepUntil([this] { return Board().IsBoardStable() && !session->play.swap->IsSwapping() && Flow().waves.FlyingElements() == 0; }));
  }
};

// The last move reaching the last target clears the level: "clear" at the next stable board, never
// "gameover", and the clear screen runs to the return to the field.
TEST_F(LevelResult, LastMoveClears) {
  ASSERT_TRUE(Make(kTwoLines, 1));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 4, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  Swap();
  EXPECT_EQ(Flow().result.ResultType, ResultType::Clear);
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  EXPECT_EQ(Flow().result.RemainMoveAtClear, 0);
  ASSERT_TRUE(StepUntil([this] { return Flow().IsReturningToField; }));
  EXPECT_EQ(CountSent("onTrigger(\"clear\")"), 1);
  EXPECT_EQ(CountSent("onTrigger(\"gameover\")"), 0);
  EXPECT_EQ(CountSent("onTrigger(\"bonusTimeEnd\")"), 1);
  EXPECT_TRUE(Flow().ctx.app.PuzzleSuccess);
  EXPECT_FALSE(Flow().ctx.app.PuzzleMoveCountConsumed);
  EXPECT_EQ(Flow().coins.CoinCount, 10);  // the level coin of a normal level
  ASSERT_FALSE(Flow().ctx.analytics.empty());
  EXPECT_EQ(Flow().ctx.analytics.back().name, "level_complete");
  auto it = std::find(Sent().begin(), Sent().end(), "onTrigger(\"preStart\")");
  EXPECT_LT(it - Sent().begin(), std::find(Sent().begin(), Sent().end(), "onTrigger(\"clear\")") - Sent().begin());
}

// Running out of moves fails once; a continue makes the level undecided and it can fail again.
TEST_F(LevelResult, FailureOnceThenContinue) {
  ASSERT_TRUE(Make(kTwoLines, 1));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 10, ColorLabel::Red});
  session->script->answer = true;
  Start();
  ASSERT_TRUE(Playable());
  Swap();
  EXPECT_EQ(Flow().result.ResultType, ResultType::Failed);
  EXPECT_EQ(CountSent("onTrigger(\"gameover\")"), 1);
  EXPECT_TRUE(Flow().gameOverScreen.IsActive);
  Flow().gameOverScreen.Continue(2);
  EXPECT_EQ(Flow().result.ResultType, ResultType::Undecided);
  EXPECT_EQ(Flow().moves.RemainMove(), 2);
  EXPECT_EQ(CountSent("onTrigger(\"continue\")"), 1);
  Flow().moves.ConsumeMove();
  Flow().moves.ConsumeMove();
  for (auto* s : Board().SlotList)
    if (auto* p = dynamic_cast<board::NormalPiece*>(s->GetPiece())) {
      p->StartDestroy();
      break;
    }
  ASSERT_TRUE(StepUntil([this] { return Flow().result.ResultType == ResultType::Failed; }));
  EXPECT_EQ(CountSent("onTrigger(\"gameover\")"), 2);
  EXPECT_EQ(CountSent("onTrigger(\"clear\")"), 0);
}

// A story script answers the result through the target "GameCycle", as the shipped level script does in
// code; the target leaves with the level.
TEST_F(LevelResult, TheLevelsScriptReachesTheCycleAsGameCycle) {
  ASSERT_TRUE(Make(kTwoLines, 1));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 10, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  session->script->answer = false;  // the level's own script answers nothing now
  auto cycle = foundation::ScriptTargetRegistry().FindTarget("GameCycle");
  ASSERT_TRUE(cycle.Target());
  const auto demo = cycle.Target()->Invoke("IsDemoMode", {});
  ASSERT_TRUE(demo.Is<bool>());
  EXPECT_FALSE(*demo.As<bool>());
  Swap();
  ASSERT_EQ(Flow().result.ResultType, ResultType::Failed);
  EXPECT_FALSE(Flow().gameOverScreen.IsActive) << "nothing answered the trigger yet";
  cycle.Target()->Invoke("ActivateGameoverScreen", {});
  EXPECT_TRUE(Flow().gameOverScreen.IsActive);
  // A retry hands the same target to the restarted cycle.
  session->script->answer = true;
  cycle.Target()->Invoke("Retry", {});
  ASSERT_TRUE(Playable());
  EXPECT_TRUE(foundation::ScriptTargetRegistry().FindTarget("GameCycle") == cycle);
}

// The scripts switch the level's triggers and steer the gauge through their names while the level lives.
TEST_F(LevelResult, TheTriggerSwitchesAndTheGaugeAnswerUnderTheirNames) {
  auto& registry = foundation::ScriptTargetRegistry();
  ASSERT_TRUE(Make(kTwoLines, 1));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 10, ColorLabel::Red});
  Start();
  auto* triggers = registry.FindTarget("JSTriggerManager").Target();
  auto* gauge = registry.FindTarget("SpecialGauge").Target();
  ASSERT_TRUE(triggers && gauge);
  triggers->Invoke("EnableSendMatchTrigger", {foundation::JsonNode(foundation::JsonValue(true)),
                                              foundation::JsonNode(foundation::JsonValue(std::string("m")))});
  EXPECT_TRUE(Flow().triggers.IsSendMatchTrigger);
  EXPECT_EQ(Flow().triggers.MatchTriggerName, "m");
  gauge->Invoke("LockGeneratePosition", {foundation::JsonNode::Parse("[2, 3]")});
  EXPECT_TRUE(Flow().gauge.IsLockGeneratePosition);
  EXPECT_EQ(Flow().gauge.GeneratePosition, engine::Vector2Int(2, 3));
  // The session's end takes the names away, though the flow itself lives on as a service a while.
  auto flow = session->flow;
  session.reset();
  EXPECT_FALSE(registry.FindTarget("JSTriggerManager").Target());
  EXPECT_FALSE(registry.FindTarget("SpecialGauge").Target());
  EXPECT_FALSE(registry.FindTarget("BonusTimeManager").Target());
}

// The board's managers answer the scripts under their names once the level's scene has started.
TEST_F(LevelResult, TheBoardManagersAnswerUnderTheirNames) {
  ASSERT_TRUE(Make(kTwoLines, 1));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 10, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  auto& registry = foundation::ScriptTargetRegistry();
  auto call = [&](const char* target, const char* operation, const char* argument) {
    auto* bound = registry.FindTarget(target).Target();
    ASSERT_TRUE(bound) << target;
    std::vector<foundation::JsonNode> args;
    if (argument) args.push_back(foundation::JsonNode::Parse(argument));
    bound->Invoke(operation, args);
  };
  const int locks = Lock();
  call("PlayerControl", "LockControl", nullptr);
  EXPECT_EQ(Lock(), locks + 1);
  call("PlayerControl", "UnlockControl", nullptr);
  EXPECT_EQ(Lock(), locks);
  call("SwapManager", "SetDetonatableByDoubleTap", "false");
  EXPECT_FALSE(board::SwapManager::Instance()->IsDetonatableByDoubleTap);
  call("Suggester", "SetIsSuggestable", "false");
  EXPECT_FALSE(board::Suggester::Instance()->IsSuggestable);
  call("PieceColorRateManager", "EnableCustomColorPattern", "true");
  EXPECT_TRUE(board::PieceColorRateManager::Instance()->IsEnableCustomColorPattern());
}

// The first spent move of a play bets the heart and counts the play; later moves do not.
TEST_F(LevelResult, FirstMoveBookkeepingAndMoveDisplay) {
  ASSERT_TRUE(Make(kTwoLines, 8));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 40, ColorLabel::Red});
  Start();
  auto& app = Flow().ctx.app;
  int initial = 0;
  auto sub = Flow().moves.OnInitialMoveObservable().Subscribe([&](const engine::Unit&) { ++initial; });
  Flow().moves.ConsumeMove();
  Flow().moves.ConsumeMove();
  EXPECT_EQ(initial, 1);
  EXPECT_EQ(app.CurrentLevelPlay, 1);
  EXPECT_EQ(app.CurrentLevelHeartBettingHeart, 1);
  EXPECT_TRUE(app.PuzzleMoveCountConsumed);
  EXPECT_EQ(Flow().moves.ClearConsumptionMove, 2);

  const int few = Flow().ctx.settings.fewMoveCount;
  const std::pair<int, const char*> display[] = {
      {few + 1, "MoveText_idol"}, {few, "MoveText_loop2"}, {few - 1, "MoveText_loop2"}, {few + 3, "MoveText_idol"}};
  for (auto [moves, state] : display) {
    Flow().moves.SetRemainMove(moves);
    EXPECT_EQ(Flow().moves.DisplayState, state) << moves;
  }
}

// A retry covers the screen, publishes the retry before the new level initialisation, and starts the same
// converted level again from its start screen.
TEST_F(LevelResult, RetryRestartsTheLevel) {
  ASSERT_TRUE(Make(kTwoLines, 5));
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 40, ColorLabel::Red});
  Start();
  ASSERT_TRUE(Playable());
  std::vector<std::string> order;
  auto a = Flow().OnRetryObservable().Subscribe([&](const engine::Unit&) { order.push_back("retry"); });
  auto b = Flow().OnLevelInitializeObservable().Subscribe([&](const board::LevelData*) { order.push_back("init"); });
  Flow().moves.ConsumeMove();
  Flow().Retry();
  ASSERT_TRUE(StepUntil([&] { return order.size() == 2; }));
  ASSERT_TRUE(Playable());
  EXPECT_EQ(order, (std::vector<std::string>{"retry", "init"}));
  EXPECT_EQ(Flow().moves.RemainMove(), 5);
  EXPECT_EQ(CountSent("onTrigger(\"retry\")"), 1);
  EXPECT_EQ(CountSent("onTrigger(\"preStart\")"), 2);
  EXPECT_EQ(Lock(), 0);
}

class WaveTest : public FlowFixture {};

// Targets of one kind and colour share an icon that shows their sum; an element counts only for the current
// wave's targets; the preview passes over the waves from the last to the first before the start screen.
TEST_F(WaveTest, IconsCountingAndPreview) {
  ASSERT_TRUE(Make("R B G Y\nB R Y G\n", 30));
  level.m_waveDatas = {{0, {2, 1}}, {1, {2, 12}}, {2, {2, 22}}};
  level.m_goalDatas = {{0, TargetType::DestroyColoredPiece, 2, ColorLabel::Blue},
                       {1, TargetType::DestroyColoredPiece, 3, ColorLabel::Red},
                       {0, TargetType::DestroyColoredPiece, 3, ColorLabel::Blue},
                       {2, TargetType::DestroyColoredPiece, 1, ColorLabel::Green}};
  Start();
  auto& waves = Flow().waves;
  ASSERT_EQ(waves.TargetIcons.size(), 3u);
  EXPECT_EQ(waves.TargetIcons[0].Number(), 5);
  EXPECT_EQ(waves.CurrentWave->WaveNo, 0);
  const float tile = Flow().waves.CameraPosition.x / 2.5f;  // first placed on the last wave: x = 2 + 0.5
  EXPECT_GT(waves.CameraPosition.y, 20 * tile);
  EXPECT_TRUE(waves.IsCameraMoving());
  EXPECT_FALSE(Flow().startScreen.IsShown);
  ASSERT_TRUE(StepUntil([&] { return Flow().startScreen.IsShown; }));
  EXPECT_NEAR(waves.CameraPosition.y, 1.5f * tile, 1e-3);
  EXPECT_EQ(Flow().startScreen.MainTargetIcons.size(), 3u);
  ASSERT_TRUE(Playable());
  EXPECT_EQ(Flow().startScreen.MainTargetIcons.size(), 0u);

  PieceAt(0, 1)->StartDestroy();  // red: only wave 1 wants red
  PieceAt(1, 1)->StartDestroy();  // blue
  ASSERT_TRUE(StepUntil([&] { return Board().IsBoardStable() && waves.FlyingElements() == 0; }));
  EXPECT_EQ(waves.Waves[1]->MainTargets[0]->Required, 3);
  EXPECT_EQ(waves.Waves[0]->MainTargets[0]->Required, 1);
  EXPECT_EQ(waves.TargetIcons[0].Number(), 4);
  EXPECT_EQ(waves.TargetIcons[0].Bounces, 1);
}

TEST(WaveArea, RectangleOfElevenByNine) {
  MultiWave w({3, {10, 20}});
  const std::tuple<int, int, bool> cells[] = {{5, 16, true}, {15, 24, true}, {4, 20, false}, {16, 20, false},
                                              {10, 15, false}, {10, 25, false}};
  for (auto [x, y, in] : cells) EXPECT_EQ(w.IsIntPositionInWave({x, y}), in) << x << "," << y;
  EXPECT_TRUE(w.IsPartitionInWave({16, 20}, true));   // a vertical wall reaches one column further
  EXPECT_FALSE(w.IsPartitionInWave({16, 20}, false));
  EXPECT_TRUE(w.IsPartitionInWave({10, 25}, false));  // a horizontal one one row further
  SingleWave single;
  EXPECT_TRUE(single.IsIntPositionInWave({-100, 100}));
}

TEST(MainTargetRules, ZeroRequiredAndTwoRowsOfOneKind) {
  auto settings = FlowSettings::Default();
  MainTarget zero(TargetType::DestroyColoredPiece, 0, ColorLabel::Red, settings);
  MainTargetIcon icon;
  icon.Initialize(TargetType::DestroyColoredPiece, ColorLabel::Red, 0, "");
  EXPECT_TRUE(icon.IsCheckMarkShown());
  EXPECT_FALSE(icon.IsNumberShown());
  EXPECT_FALSE(zero.IsAchieved);  // kept as written: one more element is needed
  zero.DecreaseRequired();
  EXPECT_TRUE(zero.IsAchieved);
  EXPECT_EQ(zero.Required, -1);
  MainTarget t(TargetType::DestroyWeedBackLayer, 1, ColorLabel::None, settings);
  t.AddRequired();
  EXPECT_EQ(t.Required, 2);
  EXPECT_EQ(t.InternalRequired, 2);
  t.DecreaseRequired();
  t.DecreaseRequired();
  t.AddRequired();  // nothing once achieved
  EXPECT_EQ(t.Required, 0);
  ASSERT_NE(t.TargetData, nullptr);
  EXPECT_EQ(t.TargetData->m_targetObjectType, board::ObjectType::WeedBackLayer);
}

}  // namespace
}  // namespace puzzle::flow
