// The window's level scene through the real level runner: give up, the continue offer, retry, the way on
// after a level, and the move hint.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/LevelRunner.h"
#include "app/QuitSignal.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/LevelData.h"
#include "puzzle/board/Suggester.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"
#include "engine/input/Input.h"
#include "ui/dialogs/AndroidWidgetToast.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/ShieldScreen.h"

namespace app {
namespace {

using puzzle::flow::LevelDialogKind;

class LevelRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    engine::Log::ResetCounts();
    ResetQuitRequest();
    engine.random.InitState(11);
    engine::Screen::SetSize(1280, 720);
    engine::EventSystem::Get();
  }
  void TearDown() override { ResetQuitRequest(); }

  void Open(int level) {
    std::string error;
    ASSERT_TRUE(BuildLevelScene(engine, {level, false, MT_CONTENT_DIR}, error)) << error;
    ASSERT_TRUE(Playable());
  }
  bool StepUntil(const std::function<bool()>& pred, int frames = 6000) { return engine.StepUntil(pred, frames, 1.0 / 30.0); }
  bool Playable() {
    return StepUntil([] {
      auto* s = CurrentLevelSession();
      return s && !s->flow->startScreen.IsShown && s->scene.board->IsBoardStable() && !s->flow->waves.IsCameraMoving();
    });
  }
  puzzle::flow::LevelSession& Session() { return *CurrentLevelSession(); }
  puzzle::flow::LevelPlayerSide& Side() { return *CurrentLevelPlayerSide(); }
  // The player's answers, in place of clicks on the dialogs.
  puzzle::flow::PolicyDialogPresenter* Script() {
    auto p = std::make_shared<puzzle::flow::PolicyDialogPresenter>();
    engine.SetService<puzzle::flow::ILevelDialogPresenter>(p);
    return p.get();
  }
  void MakeMoves(int n) {
    auto& board = *Session().scene.board;
    board.SetIsAutoPlay(true);
    ASSERT_TRUE(StepUntil([&] { return Session().flow->moves.ClearConsumptionMove >= n; }));
    board.SetIsAutoPlay(false);
    ASSERT_TRUE(StepUntil([&] { return board.IsBoardStable(); }));
  }

  engine::Engine engine;
};

// Before the first move give up leaves the level at once; the way on offers the next level, which loads.
TEST_F(LevelRunnerTest, GiveUpBeforeAMoveLeadsToTheWayOn) {
  Open(1);
  auto task = Side().settings.TryGiveup();
  ASSERT_TRUE(StepUntil([] { return CurrentLevelWayOn() && CurrentLevelWayOn()->shown; }));
  const auto* way = CurrentLevelWayOn();
  EXPECT_EQ(way->title, "レベル1 中断");
  EXPECT_EQ(way->buttons, (std::vector<std::string>{"次のレベル", "もう一度", "終了"}));
  EXPECT_NE(way->figures.find("使った手数 0"), std::string::npos) << way->figures;
  ASSERT_TRUE(PressLevelWayOn("次のレベル"));
  engine.StepFrames(1);
  ASSERT_TRUE(Playable());
  EXPECT_EQ(Session().flow->ctx.app.PuzzleLevel, 2);
  EXPECT_FALSE(CurrentLevelWayOn()->shown);
  ASSERT_TRUE(PressLevelWayOn("終了") == false);  // no way-on screen while playing
  EXPECT_FALSE(IsQuitRequested());
}

// After a move give up asks first, in a real dialog over the shield.
TEST_F(LevelRunnerTest, GiveUpAfterAMoveOpensTheConfirmation) {
  Open(1);
  MakeMoves(1);
  auto task = Side().settings.TryGiveup();
  ASSERT_TRUE(StepUntil([] { return ui::ShieldScreen::shieldObject() != nullptr; }, 120));
  engine.StepFrames(30);
  EXPECT_TRUE(Side().giveupConfirmation.IsExistDialog());
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), 0);
}

// Confirmed give up books the failure and offers retry; retry starts the level again from its first move.
TEST_F(LevelRunnerTest, ConfirmedGiveUpOffersRetry) {
  Open(1);
  auto* answers = Script();
  MakeMoves(1);
  answers->Queue(LevelDialogKind::GiveupConfirmation, 1);  // "Give up"
  answers->Queue(LevelDialogKind::Retry, 0);               // "Retry"
  auto task = Side().settings.TryGiveup();
  ASSERT_TRUE(StepUntil([&] { return Session().flow->moves.ClearConsumptionMove == 0; }));
  ASSERT_TRUE(Playable());
  ASSERT_GE(answers->asked.size(), 2u);
  EXPECT_EQ(answers->asked[0].kind, LevelDialogKind::GiveupConfirmation);
  EXPECT_EQ(answers->asked[1].kind, LevelDialogKind::Retry);
  EXPECT_FALSE(CurrentLevelWayOn()->shown);
}

// Out of moves the continue is offered (the runner does not give up by itself); refusing it and then the
// retry leads to the way on with the level's figures.
TEST_F(LevelRunnerTest, GameOverOffersAContinueThenTheWayOn) {
  Open(1);
  auto* answers = Script();
  Session().flow->moves.SetRemainMove(1);
  MakeMoves(1);
  ASSERT_TRUE(StepUntil([] { return CurrentLevelWayOn()->shown; }));
  ASSERT_GE(answers->asked.size(), 2u);
  EXPECT_EQ(answers->asked[0].kind, LevelDialogKind::Continue);
  EXPECT_EQ(answers->asked.back().kind, LevelDialogKind::Retry);
  EXPECT_EQ(CurrentLevelWayOn()->title, "レベル1 失敗");
  EXPECT_NE(CurrentLevelWayOn()->figures.find("使った手数 1"), std::string::npos) << CurrentLevelWayOn()->figures;
  ASSERT_TRUE(PressLevelWayOn("もう一度"));
  engine.StepFrames(1);
  ASSERT_TRUE(Playable());
  EXPECT_EQ(Session().flow->ctx.app.PuzzleLevel, 1);
  ASSERT_TRUE(PressLevelWayOn("終了") == false);
}

// The back key refused during the level's opening shows the notice from the game's text table, in the
// language of the rest of the interface.
TEST_F(LevelRunnerTest, TheBackKeyNoticeComesFromTheTextTable) {
  std::string error;
  ASSERT_TRUE(BuildLevelScene(engine, {1, false, MT_CONTENT_DIR}, error)) << error;
  engine.StepFrames(2);
  ui::AndroidWidgetToast::Cancel();
  engine::Input::InjectKey(engine::KeyCode::Escape, true);
  engine.StepFrames(1);
  engine::Input::InjectKey(engine::KeyCode::Escape, false);
  engine.StepFrames(1);
  EXPECT_EQ(ui::AndroidWidgetToast::CurrentText(), "ここでBackキーは使えません");
}

// Left alone on a settled board, a level points out a move after the suggester's wait.
TEST_F(LevelRunnerTest, AnIdleLevelShowsAMoveHint) {
  Open(1);
  auto* suggester = puzzle::board::Suggester::Instance();
  ASSERT_NE(suggester, nullptr);
  EXPECT_TRUE(suggester->SuggestPieces.empty());
  const int frames = static_cast<int>(suggester->m_suggestWait * 30) + 30;
  ASSERT_TRUE(StepUntil([&] { return !suggester->SuggestPieces.empty(); }, frames));
}

// Levels 7 and 13 once shared one board; each now has a shape no other level has.
TEST(LevelContent, LevelsSevenAndThirteenHaveShapesOfTheirOwn) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine engine;
  auto shape = [](int n) {
    puzzle::board::LevelData level;
    std::string error;
    EXPECT_TRUE(LoadLevel({n, false, MT_CONTENT_DIR}, level, error)) << n << ": " << error;
    std::set<std::pair<int, int>> cells;
    for (const auto& s : level.m_slotDatas) cells.insert({s.m_position.x, s.m_position.y});
    return cells;
  };
  const auto seven = shape(7), thirteen = shape(13);
  for (int n = 1; n <= 20; ++n) {
    const auto other = shape(n);
    if (n != 7) {
      EXPECT_NE(other, seven) << n;
    }
    if (n != 13) {
      EXPECT_NE(other, thirteen) << n;
    }
  }
}

}  // namespace
}  // namespace app
