/*
 * Turns the argument list into an Options value in one pass from left to right, then checks the
 * flags against one another once the pass is over. Two small readers inside the parser take a
 * flag's value and move the index past it, and numbers go through the same strict reader that is
 * also offered to other callers. The first refusal ends the parse with its text in the result's
 * error, so a caller looks at error and help before it uses the options. The help text and the
 * content folder lookup stand apart and keep no state.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <fmt/format.h>

#include "services/dev/Scenarios.h"

namespace app {

// std::from_chars skips no blanks and stops at the first character that is no digit, so the end
// pointer tells whether the whole text was used: "12x" stops at the x and " 5" fails at once, and
// both give none. A number too big for long long comes back as an error code, not as a wrapped
// value. A minus sign is read, so "-5" is refused by the range, where lo is above it.
std::optional<long long> ParseWholeNumber(std::string_view text, long long lo, long long hi) {
  long long value = 0;
  const char* end = text.data() + text.size();
  if (!text.empty() && text.front() == '+') return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi) return std::nullopt;
  return value;
}

// The level bound is put in from kMaxLevelNumber, the same constant the --level branch checks, so
// the help and the check cannot drift apart. The names of demos and menus are written out by hand
// here and must be kept in step with the lists in the parser.
std::string UsageText() {
  return "usage: matchtale [MODE] [--headless] [--frames N] [--screenshot FILE] [--seed S] [--data-dir DIR]\n"
         "modes:\n"
         "  (no mode)          the game: logo, title, download, home and the puzzle from it\n"
         "  --autoplay         ... with the auto-pilot answering, and one level played from home\n"
         "  --stop-at STAGE    the game: end once that stage (Title, Download, Home, Puzzle) is shown;\n"
         "                     Menu: once home's main menu waits; Talk: once a story line waits for a\n"
         "                     tap; a message key (confirm_terms,\n"
         "                     download_check, ...): once that dialog is up\n"
         "  --menu NAME        the game: once home is shown, open a menu (level, shop, hearts, settings,\n"
         "                     friends, presents, story, map, room)\n"
         "  --scenario NAME    the game played by a scenario runner, headless; exit code 0 when it passes.\n"
         "                     CLASS.ROUTINE runs the class's routines up to that one in one process, CLASS\n"
         "                     all of them. FirstPlayTest.FromFreshInstall: a fresh install from the title\n"
         "                     through the terms, the download and home to the first level's result;\n"
         "                     UITest1.TestDialogs: every menu of home opened and closed; StoryTest: the new\n"
         "                     stories played; OpeningStoryTest: the opening story from a fresh install;\n"
         "                     DevToolsTest.OpenTheConsole: the in-game console\n"
         "  --level N          play level N (1 to " + std::to_string(kMaxLevelNumber) + "): start screen, HUD, help items, menu\n"
         "  --level N --autoplay   the program plays the level to its result (headless: prints the result)\n"
         "  --board [FILE]     play a board: a board text file or a level file (JSON); without FILE a sample.\n"
         "                     The board text is described above ParseBoardText in puzzle/board/BoardScene.h:\n"
         "                     rows of colour letters W K R B G Y, '?' a drawn colour, '.' an empty slot, '#' none\n"
         "  --board FILE --autoplay N  play N moves automatically and print a summary\n"
         "  --demo ui          the user-interface demo scene\n"
         "  --demo dialogs     stacked dialogs, a progress bar and a toast over the UI demo\n"
         "  --demo core        the engine-core demo scene\n"
         "  --demo story       the first story chapter: placeholder characters speaking in balloons\n"
         "  --demo fieldview   the outdoor field: drag to move over it, the wheel zooms\n"
         "  --demo overlays    the story scripts' dialogs (caption, choices, buttons, name input) from a small page\n"
         "  --demo friends     the friends screen with sample players\n"
         "  --demo presents    the present box with sample presents\n"
         "options:\n"
         "  --headless         run without a window (software rendering); also chosen when there is no display\n"
         "  --frames N         run N frames of 1/60 s, then exit (headless demos: 120); a game run that has\n"
         "                     not reached its end (home, --stop-at, the level with --autoplay) exits with 1\n"
         "  --screenshot FILE  write the last frame as a PNG\n"
         "  --texts FILE       write the texts the last frame draws, one a line (to check what a screen says)\n"
         "  --size WxH         the window or picture size (default 1280x720)\n"
         "  --seed S           seed the random source (0 or more), so a run can be repeated;\n"
         "                     without it the seed comes from the clock\n"
         "  --data-dir DIR     keep saved data in DIR\n"
         "  --dev-tools        the game with the developer canvas: the DEBUG button (console), the frame\n"
         "                     rate and the used memory\n"
         "  --shipped-dir DIR  the application's shipped master tables and scripts (default: StreamingAssets\n"
         "                     beside the program)\n"
         "  --api-server URL   the game server's API base (scripts/run starts a local one)\n"
         "  --static-server URL  the static file server\n"
         "  --ca-file FILE     the certificate authority trusted for both\n"
         "  --art-dir DIR      the game's pictures (drawn by the build; missing ones are placeholders)\n"
         "  --verbose          also log debug lines (each move of a level, and more)\n"
         "  --help             this text\n";
}

// Expects the arguments without the program's name, as reading starts at index 0. A flag given
// twice overwrites its earlier value, except the server flags, which pile up. On a refusal the
// options hold what was read up to then and are not meant for use.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine r;
  Options& o = r.options;
  // Returns a copy of the result with the message set, so a branch can refuse and leave in one
  // statement.
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // A value that starts with "--" is the next flag, not a value.
    const bool nextIsValue = hasValue && args[i + 1].rfind("--", 0) != 0;
    // Asks for any following argument, not for one without dashes, so "--frames --headless" is
    // refused with the offending text named. The reference a still points at the flag after the
    // index has moved on, while args[i] is then the value; the message needs both.
    auto number = [&](long long lo, long long hi) -> std::optional<long long> {
      if (!hasValue) {
        r.error = fmt::format("{} needs a number from {} to {}", a, lo, hi);
        return std::nullopt;
      }
      auto v = ParseWholeNumber(args[++i], lo, hi);
      if (!v) r.error = fmt::format("{} needs a whole number from {} to {}, not '{}'", a, lo, hi, args[i]);
      return v;
    };
    auto text = [&]() -> std::optional<std::string> {
      if (!nextIsValue) {
        r.error = a + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    // Help wins over whatever follows it, but a bad argument before it has already ended the
    // parse.
    if (a == "--help" || a == "-h") {
      r.help = true;
      return r;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--frames") {
      auto v = number(0, 10'000'000);
      if (!v) return r;
      o.frames = static_cast<int>(*v);
    } else if (a == "--level") {
      auto v = number(1, kMaxLevelNumber);
      if (!v) return r;
      o.level = static_cast<int>(*v);
    } else if (a == "--seed") {
      // The upper bound is that of the signed type the reader works in, and with 0 as the lower
      // one the cast to unsigned changes no value.
      auto v = number(0, std::numeric_limits<long long>::max());
      if (!v) return r;
      o.seed = static_cast<unsigned long long>(*v);
    } else if (a == "--autoplay") {
      // The move count is optional: a level plays to its end.
      o.autoplay = 0;
      if (nextIsValue) {
        // A following text that is no number is refused here, not left to be read as the next
        // argument. "--autoplay 20" gives 20 and "--autoplay --headless" keeps 0.
        auto v = ParseWholeNumber(args[i + 1], 0, 1'000'000);
        if (!v) return fail(fmt::format("--autoplay takes a number of moves from 0 to 1000000, not '{}'", args[i + 1]));
        o.autoplay = static_cast<int>(*v);
        ++i;
      }
    } else if (a == "--board") {
      o.board = true;
      if (nextIsValue) o.boardFile = args[++i];
    } else if (a == "--size") {
      auto v = text();
      if (!v) return r;
      const auto x = v->find('x');
      // "1280x720" splits at index 4 into 1280 and 720; in "1280x720x2" the second part is "720x2"
      // and is refused. The npos test must come first: without it npos + 1 wraps to 0, and a plain
      // "1280" would pass as 1280 by 1280.
      auto w = x == std::string::npos ? std::nullopt : ParseWholeNumber(std::string_view(*v).substr(0, x), 64, 8192);
      auto h = x == std::string::npos ? std::nullopt : ParseWholeNumber(std::string_view(*v).substr(x + 1), 64, 8192);
      if (!w || !h) return fail(fmt::format("--size needs WIDTHxHEIGHT, each from 64 to 8192, not '{}'", *v));
      o.width = static_cast<int>(*w);
      o.height = static_cast<int>(*h);
    } else if (a == "--screenshot") {
      auto v = text();
      if (!v) return r;
      o.screenshot = *v;
    } else if (a == "--texts") {
      auto v = text();
      if (!v) return r;
      o.texts = *v;
    } else if (a == "--demo") {
      auto v = text();
      if (!v) return r;
      static const char* const kDemos[] = {"ui", "dialogs", "core", "story", "fieldview", "overlays", "friends", "presents"};
      // Comparing with a std::string compares the characters, not the pointers.
      if (std::find(std::begin(kDemos), std::end(kDemos), *v) == std::end(kDemos))
        return fail(fmt::format("unknown demo '{}' (known: {})", *v, fmt::join(kDemos, ", ")));
      o.demo = *v;
    } else if (a == "--stop-at") {
      auto v = text();
      if (!v) return r;
      // Taken unchecked, since it may be a stage or a dialog's message key. In a headless game
      // run, a name that never turns up ends at the frame bound with exit code 1.
      o.stopAt = *v;
    } else if (a == "--menu") {
      auto v = text();
      if (!v) return r;
      // Keep in step with MenuButtonOf in GameRunner.cpp, which answers a name it does not know
      // with the puzzle button, as it does for "level".
      static const char* const kMenus[] = {"level", "shop", "hearts", "settings", "friends", "presents", "story", "map", "room"};
      if (std::find(std::begin(kMenus), std::end(kMenus), *v) == std::end(kMenus))
        return fail(fmt::format("unknown menu '{}' (known: {})", *v, fmt::join(kMenus, ", ")));
      o.menu = *v;
    } else if (a == "--scenario") {
      auto v = text();
      if (!v) return r;
      if (!services::FindScenario(*v)) {
        return fail(fmt::format("unknown scenario '{}' (known: {})", *v, fmt::join(services::ScenarioNames(), ", ")));
      }
      o.scenario = *v;
    } else if (a == "--art-dir") {
      auto v = text();
      if (!v) return r;
      o.artDir = *v;
    } else if (a == "--dev-tools") {
      o.devTools = true;
    } else if (a == "--shipped-dir") {
      auto v = text();
      if (!v) return r;
      o.shippedDir = *v;
    } else if (a == "--data-dir") {
      auto v = text();
      if (!v) return r;
      o.dataDir = *v;
    } else if (a == "--api-server" || a == "--static-server" || a == "--ca-file") {
      auto v = text();
      if (!v) return r;
      // Flag and value are stored side by side, so the list has an even length and can be read in
      // pairs.
      o.netArgs.push_back(a);
      o.netArgs.push_back(*v);
    } else {
      return fail(fmt::format("unknown argument '{}'", a));
    }
  }
  // Counted after the loop so that the order of the flags does not matter. "--level 3 --demo ui"
  // counts 2 and is refused; 0 means the game itself.
  const int modes = (o.level > 0 ? 1 : 0) + (o.board ? 1 : 0) + (o.demo.empty() ? 0 : 1);
  if (modes > 1) return fail("choose one of --level, --board and --demo");
  if (o.devTools && modes > 0) return fail("--dev-tools goes with the game, not with --level, --board or --demo");
  // Auto play counts as given from 0 up, because 0 is the flag without a move count and -1 its
  // absence.
  if (!o.scenario.empty() && (modes > 0 || o.autoplay >= 0 || !o.stopAt.empty()))
    return fail("--scenario plays the game by itself: no --level, --board, --demo, --autoplay or --stop-at");
  if (o.autoplay >= 0 && !o.demo.empty()) return fail("--autoplay plays the game, a level (--level N) or a board (--board), not a demo");
  // From here the test is above 0: a bare --autoplay passes, while "--autoplay 5" needs a board to
  // count moves on.
  if (o.autoplay > 0 && o.level == 0 && !o.board) return fail("--autoplay with the game plays one level; it takes no move count");
  if (o.autoplay > 0 && o.level > 0) return fail("--autoplay with a level plays it to its end; it takes no move count");
  return r;
}

std::string ContentFolder() {
  std::error_code ec;
  // With the error code overload a failed look at the folder counts as no folder and throws
  // nothing. The path returned is relative, so it holds only while the working folder stays the
  // same.
  if (std::filesystem::is_directory("content", ec)) return "content";
#ifdef MT_CONTENT_DIR
  return MT_CONTENT_DIR;
#else
  return "content";
#endif
}

}  // namespace app
