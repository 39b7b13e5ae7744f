#pragma once
// One level scene without a window: the board and its play side, the level flow and the default script,
// in the current engine. Tests, the benchmark and the headless runner start a level on it and step it;
// with auto play on, the board's automatic player makes the moves until the level has a result.
#include <functional>
#include <memory>
#include <string>

#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/flow/LevelFlow.h"

namespace puzzle::gimmicks {
class BoardGimmicks;
}

namespace puzzle::flow {

class PuzzleProc;

struct LevelOutcome {
  board::ResultType result = board::ResultType::Undecided;
  bool finished = false;  // the clear sequence or the failure has ended
  int movesUsed = 0;
  int movesLeft = 0;
  int targetsMet = 0;
  int targetsTotal = 0;
  int coins = 0;
  long long frames = 0;
};

class LevelSession {
 public:
  // `bombRulesPath`: the board's bomb rules file (none: no bombs earned); `bombSettingsPath`: the gimmicks'
  // bomb settings (none: their defaults). The layers, special pieces and bombs are installed with the board,
  // so a level plays with every gimmick its file places.
  explicit LevelSession(const std::string& bombRulesPath = "", const std::string& bombSettingsPath = "");
  ~LevelSession();

  // Publishes and builds the level and runs the preview; the level must outlive the session's play.
  void Start(const board::LevelData& level);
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
};

// "Clear" or "Game over", moves, targets and coins on one line.
std::string DescribeOutcome(const LevelOutcome& outcome);
// What holds a level back (input lock, unstable elements, camera, flights, current wave, reach) on one line;
// printed when a run ends undecided.
std::string DescribeHold(const LevelSession& session);

}  // namespace puzzle::flow
