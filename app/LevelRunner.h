#pragma once
// Plays shipped levels: loads one by number through the level loader (refusing a file outside the level
// bounds, with the field named), builds the level scene and either shows it in the window (with a plain
// read-out of moves, targets, gauge and coins) or, headless with auto play, plays it to its result and
// prints it. Until the field exists, leaving a level in the window (a clear, a booked failure, a give-up,
// the retry dialog's close) leads to the way-on screen: the level's figures and the choice of the next
// level, the same level again, or quitting.
#include <functional>
#include <string>
#include <vector>

#include "puzzle/flow/FlowSettings.h"

namespace engine {
class Engine;
}
namespace puzzle::board {
struct LevelData;
}
namespace puzzle::flow {
class LevelPlayerSide;
class LevelSession;
}  // namespace puzzle::flow

namespace app {

// The level flow's settings as the game plays them: the shipped defaults, with the level cap from the
// master settings when they hold it.
puzzle::flow::FlowSettings LevelFlowSettings();

struct LevelRunOptions {
  int level = 1;
  bool autoplay = false;
  std::string contentDir = "content";
};

// Loads and checks level `options.level`; false with the reason (the file and the field) in `error`.
bool LoadLevel(const LevelRunOptions& options, puzzle::board::LevelData& out, std::string& error);

// Builds the level scene in the current engine for the window, as the engine's scene "Level"; false with
// the reason in `error` when the level cannot be loaded.
bool BuildLevelScene(engine::Engine& engine, const LevelRunOptions& options, std::string& error);
// Headless: plays the level to its end (or until `stop` says so) and prints the result line; the exit code
// (0 on a result or a stop, 1 when the level cannot load, 3 when it ended undecided).
int RunLevelHeadless(engine::Engine& engine, const LevelRunOptions& options, const std::function<bool()>& stop = {});

// What the way-on screen shows once the level was left; `shown` false while the level is still played.
struct LevelWayOn {
  bool shown = false;
  std::string title;             // "Level 3 cleared", "Level 3 failed", "Level 3 left"
  std::string figures;           // moves used, targets, coins, stars
  std::vector<std::string> buttons;  // "Next level" (when there is one), "Play again", "Quit"
};
// The window's level scene now, for tests and tools; null when none is loaded.
puzzle::flow::LevelSession* CurrentLevelSession();
puzzle::flow::LevelPlayerSide* CurrentLevelPlayerSide();
// The way-on screen of the window's level scene; none when no level scene is loaded.
const LevelWayOn* CurrentLevelWayOn();
// Presses a way-on button by caption, as a click does; false when there is no such button.
bool PressLevelWayOn(const std::string& caption);

}  // namespace app
