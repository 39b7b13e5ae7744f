#pragma once
// The puzzle stage of the game's scene flow ("Stage/Puzzle"): the level after the player's last cleared
// one, played from the app data (with the boosters the level select put in the box) and left for home
// when it ends.
#include <string>

namespace engine {
class Engine;
}

namespace app {

// Registers the stage's object template; `autoplay` plays the level by itself.
void RegisterPuzzleStage(engine::Engine& engine, const std::string& contentDir, bool windowed, bool autoplay);
// The number of the level the stage now loaded played to its end and left, or 0 while none has.
int FinishedPuzzleLevel();

}  // namespace app
