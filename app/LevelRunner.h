#pragma once
// Plays one shipped level: loads it by number through the level loader, builds the level scene and either
// shows it in the window (with a plain read-out of moves, targets, gauge and coins) or, headless with auto
// play, plays it to its result and prints it.
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct LevelRunOptions {
  int level = 1;
  bool autoplay = false;
  std::string contentDir = "content";
};

// Builds the level scene in the current engine for the window; false (logged) when the level cannot load.
bool BuildLevelScene(engine::Engine& engine, const LevelRunOptions& options);
// Headless: plays the level to its end and prints the result line; the exit code (0 on a result).
int RunLevelHeadless(engine::Engine& engine, const LevelRunOptions& options);

}  // namespace app
