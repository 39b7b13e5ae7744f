#pragma once
// The playable board: a level from a board text file (or a built-in sample), drawn with sprites under an
// orthographic camera and played with clicks and drags; or played headless by the board's auto play.
#include <string>

namespace engine {
class Engine;
}

namespace app {

// Builds the board scene in the current engine; false (logged) when the board file cannot be read.
bool BuildBoardDemo(engine::Engine& engine, const std::string& boardFile);
// Plays `moves` moves with the auto play at a fixed step without waiting and prints a summary.
int RunBoardAutoplay(engine::Engine& engine, int moves);

}  // namespace app
