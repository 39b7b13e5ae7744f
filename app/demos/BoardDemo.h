#pragma once
// The playable board: a level from a board text file (or a built-in sample), drawn with sprites under an
// orthographic camera and played with clicks and drags; or played headless by the board's auto play.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// Builds the board scene in the current engine; false with the reason in `error` when the board file cannot
// be read (not a regular file, too large), is neither a board text nor a level, or holds no playable board.
bool BuildBoardDemo(engine::Engine& engine, const std::string& boardFile, std::string& error);
// Plays `moves` moves with the auto play at a fixed step without waiting (until `stop` says so) and prints a
// summary.
int RunBoardAutoplay(engine::Engine& engine, int moves, const std::function<bool()>& stop = {});

}  // namespace app
