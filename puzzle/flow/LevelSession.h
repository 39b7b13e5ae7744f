#pragma once
// One level scene without a window: the board and its play side, the level flow and the default script,
// in the current engine. Tests, the benchmark and the headless runner start a level on it and step it;
// with auto play on, the board's automatic player makes the moves until the level has a result.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace puzzle::gimmicks {
class BoardGimmicks;
class MimletManager;
}

namespace puzzle::flow {

class PuzzleProc;

struct TargetOutcome {
  std::string name;  // "red", "spiderweb", "diamonds"
  int met = 0;
  int required = 0;
};

struct LevelOutcome {
  board::ResultType result = board::ResultType::Undecided;
  bool finished = false;  // the clear sequence or the failure has ended
  int movesUsed = 0;
  int movesLeft = 0;
  int targetsMet = 0;
  int targetsTotal = 0;
  int coins = 0;
  long long frames = 0;
  std::vector<TargetOutcome> targets;  // every main target of every wave, in wave order
  gimmicks::GimmickTally gimmicks;
  int shuffles = 0;
  bool truckLeft = false;  // the clear's truck drove off
  int cargoPile = 0;       // the fruit pile level in its cargo
};

class LevelSession {
 public:
  // `bombRulesPath`: the board's bomb rules file (none: no bombs earned); `bombSettingsPath`: the gimmicks'
  // bomb settings (none: their defaults). The layers, special pieces and bombs are installed with the board,
  // so a level plays with every gimmick its file places.
  // `difficultyPath`: the difficulty modulator's tuning tables (none: no modulation).
  explicit LevelSession(const std::string& bombRulesPath = "", const std::string& bombSettingsPath = "",
                        const std::string& difficultyPath = "");
  ~LevelSession();
  // A session with the shipped board files of a content folder ("board/bomb_rules.json" and the rest).
  static std::unique_ptr<LevelSession> FromContent(const std::string& contentDir);

  // Publishes and builds the level and runs the preview; the level must outlive the session's play.
  void Start(const board::LevelData& level);
  // Plays a started level again on this session as a fresh session would start it: the clock as after the
  // set-up, the app record as then, no tween left, control unlocked, then the level's retry start (the board
  // reset). The caller seeds the engine's random as for a fresh session.
  void Replay(const board::LevelData& level);
  // Steps frames of `frameSeconds` until the level has ended (a failure is given up at once), `maxFrames`
  // ran, or `stop` (checked before each frame) says so.
  LevelOutcome PlayToEnd(bool autoPlay, long long maxFrames, double frameSeconds = 1.0 / 30.0,
                         const std::function<bool()>& stop = {});
  LevelOutcome Outcome() const;

  std::shared_ptr<LevelFlow> flow;
  board::BoardScene scene;
  board::BoardPlayScene play;
  gimmicks::BoardGimmicks* gimmicks = nullptr;
  DefaultLevelScript* script = nullptr;
  PuzzleProc* proc = nullptr;  // the scene's procedure object
  gimmicks::MimletManager* mimlet = nullptr;

 private:
  engine::Engine::Clock m_startClock;
  FlowAppState m_startApp;
};

// A target kind as a designer names it ("red", "box", "diamonds").
std::string TargetName(board::TargetType type, board::ColorLabel color);
// One line for a level designer: the result, moves used and left, each target as met/required, and what
// each gimmick of the level did ("webs spread 4", "river slides 9"); gimmicks that did nothing are left out.
std::string DescribeOutcome(const LevelOutcome& outcome);
// What holds a level back (input lock, unstable elements, camera, flights, current wave, reach) on one line;
// printed when a run ends undecided.
std::string DescribeHold(const LevelSession& session);

}  // namespace puzzle::flow
