#include "puzzle/flow/LevelSession.h"

#include "engine/Engine.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/SwapManager.h"

namespace puzzle::flow {

LevelSession::LevelSession(const std::string& bombRulesPath, [[maybe_unused]] const std::string& bombSettingsPath) {
  auto& e = engine::Engine::Current();
  flow = LevelFlow::Install();
  auto s = std::make_shared<DefaultLevelScript>();
  s->flow = flow.get();
  script = s.get();
  e.SetService<board::IScriptBridge>(s);
  scene = board::BoardScene::Create();
  play = board::BoardPlayScene::Add(scene, bombRulesPath);
  e.StepFrames(1);  // Start of the scene objects
}

LevelSession::~LevelSession() {
  if (scene.board) scene.board->SetIsAutoPlay(false);
}

void LevelSession::Start(const board::LevelData& level) { flow->Begin(&level); }

LevelOutcome LevelSession::Outcome() const {
  LevelOutcome o;
  o.result = flow->result.ResultType;
  o.finished = flow->IsReturningToField || flow->gameOverScreen.IsFinished;
  o.movesUsed = flow->moves.ClearConsumptionMove;
  o.movesLeft = flow->moves.RemainMove();
  for (const auto& w : flow->waves.Waves)
    for (const auto& t : w->MainTargets) {
      ++o.targetsTotal;
      o.targetsMet += t->IsAchieved ? 1 : 0;
    }
  o.coins = flow->coins.CoinCount;
  o.frames = engine::Engine::Current().time.frameCount;
  return o;
}

LevelOutcome LevelSession::PlayToEnd(bool autoPlay, long long maxFrames, double frameSeconds) {
  auto& e = engine::Engine::Current();
  if (autoPlay) scene.board->SetIsAutoPlay(true);
  for (long long f = 0; f < maxFrames; ++f) {
    if (flow->gameOverScreen.IsActive) flow->gameOverScreen.GiveUp();
    if (flow->IsReturningToField || flow->gameOverScreen.IsFinished) break;
    e.Step(frameSeconds);
  }
  scene.board->SetIsAutoPlay(false);
  return Outcome();
}

std::string DescribeOutcome(const LevelOutcome& o) {
  std::string r = o.result == board::ResultType::Clear    ? "clear"
                  : o.result == board::ResultType::Failed ? "game over"
                                                          : "undecided";
  return r + ", moves used " + std::to_string(o.movesUsed) + ", targets met " + std::to_string(o.targetsMet) + "/" +
         std::to_string(o.targetsTotal) + ", coins " + std::to_string(o.coins);
}

}  // namespace puzzle::flow
