/*
 * Feeds whole command lines, written as one string, through ParseCommandLine and checks either the
 * error text or the parsed options. Split stands in for the shell and turns each line into the
 * argument list the parser takes. A line counts as accepted when the result's error is empty, so
 * the accepting tests assert that before they read the options. The help text and the whole-number
 * parser are checked directly, without Split.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace app {
namespace {

// Cuts at spaces only and knows no quoting, so an argument here can't contain a space or be empty.
// "--level 3" gives {"--level", "3"}.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::string word;
  for (char c : line) {
    if (c == ' ') {
      // Skipping empty words makes leading or doubled spaces yield no empty arguments.
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  // The last word has no space after it to push it, so it is added here.
  if (!word.empty()) out.push_back(word);
  return out;
}

// Each refused line names what was wrong; nothing half-read slips through as a default.
TEST(CommandLine, RefusedArguments) {
  // The second text need only occur somewhere in the error, so several rows give just the part
  // that quotes the bad value.
  const std::pair<const char*, const char*> cases[] = {
      {"--level abc", "--level needs a whole number from 1 to 9999, not 'abc'"},
      {"--level 0", "not '0'"},
      {"--level -3", "not '-3'"},
      {"--level 99999999999", "not '99999999999'"},
      {"--level 3x", "not '3x'"},
      {"--level +3", "not '+3'"},
      {"--level", "--level needs a number"},
      {"--frames abc", "--frames needs a whole number from 0 to 10000000, not 'abc'"},
      {"--frames -1", "not '-1'"},
      {"--seed x", "--seed needs a whole number"},
      {"--demo ui --autoplay", "--autoplay plays the game, a level (--level N) or a board (--board), not a demo"},
      {"--autoplay 30", "--autoplay with the game plays one level; it takes no move count"},
      {"--board --autoplay x1", "--autoplay takes a number of moves from 0 to 1000000, not 'x1'"},
      {"--level 3 --autoplay 5", "takes no move count"},
      {"--level 3 --board", "choose one of --level, --board and --demo"},
      {"--demo", "--demo needs a value"},
      {"--demo field", "unknown demo 'field'"},
      {"--screenshot --headless", "--screenshot needs a value"},
      {"--size 100", "--size needs WIDTHxHEIGHT"},
      {"--size 10x10", "--size needs WIDTHxHEIGHT"},
      {"--levels 3", "unknown argument '--levels'"},
  };
  for (const auto& [line, expected] : cases) {
    const auto r = ParseCommandLine(Split(line));
    // An accepted line fails here too: its empty error can't contain the expected text.
    EXPECT_NE(r.error.find(expected), std::string::npos) << line << " -> '" << r.error << "'";
  }
}

TEST(CommandLine, AcceptedArguments) {
  auto r = ParseCommandLine(Split("--level 19 --headless --autoplay --seed 3 --frames 0"));
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.level, 19);
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.autoplay, 0);
  EXPECT_EQ(r.options.seed, 3u);
  EXPECT_EQ(r.options.frames, 0);

  // A move count is accepted here because a board is played; the same option with --level is
  // refused above.
  r = ParseCommandLine(Split("--board content/levels/samples/river.json --headless --autoplay 30 --size 720x1280"));
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.board);
  EXPECT_EQ(r.options.boardFile, "content/levels/samples/river.json");
  EXPECT_EQ(r.options.autoplay, 30);
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  EXPECT_FALSE(r.options.seed.has_value());  // seeded from the clock

  // The word after --board is itself an option, so it is not taken as the file name.
  r = ParseCommandLine(Split("--board --autoplay"));
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_TRUE(r.options.boardFile.empty());  // the built-in sample
  EXPECT_EQ(r.options.autoplay, 0);

  r = ParseCommandLine(Split("--autoplay --stop-at Home"));  // the game, played by the auto-pilot
  ASSERT_TRUE(r.error.empty()) << r.error;
  EXPECT_EQ(r.options.stopAt, "Home");

  EXPECT_TRUE(ParseCommandLine(Split("--level 3 --help")).help);
}

// The help lists every mode the README shows, and where the board text is described.
TEST(CommandLine, HelpNamesTheModes) {
  const std::string help = UsageText();
  for (const char* part : {"(no mode)", "--stop-at STAGE", "--level N", "--level N --autoplay", "--board [FILE]", "--autoplay N", "--demo ui",
                           "--demo dialogs", "--headless", "--seed S", "--screenshot FILE",
                           "puzzle/board/BoardScene.h"})
    EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(CommandLine, WholeNumbers) {
  // Both limits belong to the range: 0 passes with a minimum of 0, while 101 below is one past the
  // maximum. The longest entry is 2^63, one more than a signed 64-bit integer holds, and must be
  // refused, not wrapped.
  EXPECT_EQ(ParseWholeNumber("42", 0, 100), 42);
  EXPECT_EQ(ParseWholeNumber("0", 0, 100), 0);
  for (const char* bad : {"", " 4", "4 ", "4.0", "1e3", "0x10", "101", "-1", "9223372036854775808"})
    EXPECT_FALSE(ParseWholeNumber(bad, 0, 100).has_value()) << bad;
}

}  // namespace
}  // namespace app
