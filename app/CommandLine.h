#pragma once
// The game's command line: what a run is asked to do, read strictly. Every number must be a whole number
// inside its range, every flag that needs a value gets one, and a combination that would do nothing
// (auto play with nothing to play) is refused; a refusal names the argument and ends the run with exit
// code 2 before anything starts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until the window closes (headless: 120)
  std::string screenshot;
  std::string texts;  // the texts the last frame draws, one a line
  std::string demo;
  std::string dataDir;
  int width = 1280, height = 720;
  bool board = false;
  std::string boardFile;
  std::vector<std::string> netArgs;  // server addresses and the trusted CA file
  int autoplay = -1;                 // -1: no auto play; 0: to the end; N: N moves
  std::optional<unsigned long long> seed;  // none: seeded from the clock
  int level = 0;                     // 0: no level
  bool verbose = false;              // debug lines in the log too
  std::string stopAt;                // the game: end once that stage is shown
  std::string menu;                  // the game: the home menu opened once home is shown
  std::string scenario;              // the game played by a scenario runner ("Class.Routine")
  bool devTools = false;             // the game with the developer canvas (DEBUG button, console, frame rate)
  std::string shippedDir;            // the application's shipped data (empty: "StreamingAssets" beside the program)
#ifdef MT_ART_DIR
  std::string artDir = MT_ART_DIR;  // the pictures drawn by the content build
#else
  std::string artDir;
#endif
};

struct ParsedCommandLine {
  Options options;
  bool help = false;  // --help: print UsageText() and end with 0
  std::string error;  // not empty: print it and UsageHint(), end with 2
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// A whole decimal number within [lo, hi], the whole text and nothing else; none otherwise.
std::optional<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi);

std::string UsageText();
// The game's data: "content" under the working folder when there is one (a checkout, or a test's own), else
// the source tree's that the program was built from, so the program runs from any folder.
std::string ContentFolder();
inline constexpr const char* kUsageHint = "try 'matchtale --help'";

// Board files are small texts; anything larger is not a board.
inline constexpr std::size_t kMaxBoardFileBytes = 1 << 20;
inline constexpr int kMaxLevelNumber = 9999;

}  // namespace app
