#pragma once
// The game as a player starts it (matchtale without a mode): the start-up with the logo and the title,
// then the title, terms, login, download and home stages, and the puzzle stage from home. Headless, an
// auto-pilot answers the dialogs and taps the title; each finished scene change, story chapter and level
// result and the start-up timing are printed. The run ends at the home stage (or after the level, with
// autoplay), at `stopAt`, after `frames` frames, when the window closes or when the player quits; one that
// its frame bound ends before its stop point says what it waited for and exits with 1. Headless frames are
// fixed steps of 1/60 s that keep real time while the game waits on the server or on files.
#include <chrono>
#include <string>

namespace engine {
class Engine;
struct DrawList;
class HeadlessBackend;
class WindowBackend;
}  // namespace engine

namespace app {

struct GameRunOptions {
  int frames = -1;           // -1: until the run ends by itself
  std::string screenshot;    // the last frame as a PNG
  std::string texts;         // the texts the last frame draws
  std::string stopAt;        // a stage name: end (and take the screenshot) once it has been shown a moment
  bool autoplay = false;     // the auto-pilot in the window too, and one level played from home
  std::string contentDir = "content";
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
  std::string menu;  // a home menu opened once home is shown (level, shop, hearts, settings)
  // A scenario runner plays instead of the auto-pilot; the exit code is 0 when it passes.
  std::string scenario;
  std::string shippedDir;  // empty: "StreamingAssets" beside the program
  bool devTools = false;   // the developer canvas over the game
};

// Writes the texts `list` draws to `path`, one a line in drawing order; false (with `error`) when it cannot.
bool WriteDrawnTexts(const engine::DrawList& list, const std::string& path, std::string& error);

// The exit code; `window` is null for a headless run.
int RunGame(engine::Engine& engine, engine::WindowBackend* window, engine::HeadlessBackend& headless,
            const GameRunOptions& options);

}  // namespace app
