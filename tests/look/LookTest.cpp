// Runs the game headless, takes its last frame and compares it with the reference picture of the same name,
// allowing a few pixels of difference, so that any change in what the game draws is seen. To accept a new
// look, run with MT_UPDATE_LOOK=1 and review the pictures written to tests/look/reference/. The screens of
// the game itself (title, terms, download, home, menus) run from a fresh install against the real game
// server on loopback; each case's texts are also read for what a player must not meet: raw message keys,
// codes and English words.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/net/GameServerSupport.h"

namespace {

namespace fs = std::filesystem;

struct Look {
  const char* name;
  const char* arguments;
  bool game = false;  // the game from a fresh install, against the game server
  bool player = true;  // a screen a player reaches (its texts are read); the developer demos are not
};

void PrintTo(const Look& look, std::ostream* os) { *os << look.name; }

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A case's arguments with "{content}" standing for the source tree's content folder.
std::string Arguments(std::string arguments) {
  const std::string mark = "{content}";
  for (auto at = arguments.find(mark); at != std::string::npos; at = arguments.find(mark))
    arguments.replace(at, mark.size(), Quote(MT_LOOK_CONTENT));
  return arguments;
}

SDL_Surface* LoadRgba(const fs::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return rgba;
}

// The share of pixels whose channels differ by more than a small step.
double DifferentShare(SDL_Surface* a, SDL_Surface* b) {
  long long different = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
    const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 4; x += 4) {
      for (int c = 0; c < 4; ++c)
        if (std::abs(pa[x + c] - pb[x + c]) > 24) {
          ++different;
          break;
        }
    }
  }
  return static_cast<double>(different) / (static_cast<double>(a->w) * a->h);
}

// The game server of a game's case in the case's folder, with the content built for it and the
// application's shipped data (the cases run as processes of their own, side by side).
struct Server {
  fs::path dir;
  std::unique_ptr<test::ServerProcess> process;
  std::string error;
};

Server StartGameServer(const fs::path& dir) {
  Server s;
  s.dir = dir;
  fs::remove_all(s.dir);
  fs::create_directories(s.dir);
  s.process = test::BuildContentAndStartServer(s.dir, MT_LOOK_SOURCE, MT_MST_PACK, 2, s.error);
  return s;
}

std::string ServerArguments(const Server& s) {
  const std::string url = "https://127.0.0.1:" + std::to_string(s.process->port());
  return " --api-server " + url + " --static-server " + url + " --ca-file " + Quote(s.process->caFile()) +
         " --shipped-dir " + Quote((s.dir / "shipped").string());
}

// Words a player must not meet where the tables give Japanese: a message key (words joined by
// underscores), and runs of Latin letters other than the game's name and the few short forms the screens
// use as they stand (Lv., OK, ID, QR). Numbers and signs pass.
std::vector<std::string> ForeignWords(const std::string& texts) {
  static const std::regex word("[A-Za-z][A-Za-z_]*");
  static const char* const allowed[] = {"Matchtale", "MATCHTALE", "Lv", "OK", "ID", "QR", "English"};
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(texts.begin(), texts.end(), word); it != std::sregex_iterator(); ++it) {
    const std::string w = it->str();
    bool ok = false;
    for (const char* a : allowed) ok = ok || w == a;
    if (!ok) found.push_back(w);
  }
  return found;
}

TEST(LookTextsTest, ForeignWordsAreFound) {
  EXPECT_EQ(ForeignWords("残り手数 22\n× 15\nLv.7 OK\nMatchtale").size(), 0u);
  EXPECT_EQ(ForeignWords("coin_short").size(), 1u);
  EXPECT_EQ(ForeignWords("Goal 0:25\nStill to go: 0  4").size(), 4u);
  EXPECT_EQ(ForeignWords("ダウンロード Download").size(), 1u);
}

class LookTest : public ::testing::TestWithParam<Look> {};

TEST_P(LookTest, FrameMatchesItsReference) {
  const Look& look = GetParam();
  const fs::path out = fs::path(MT_LOOK_OUT) / look.name;
  fs::remove_all(out / "data");  // a fresh install each time
  fs::create_directories(out);
  const fs::path frame = out / "frame.png";
  const fs::path texts = out / "texts.txt";
  fs::remove(frame);
  fs::remove(texts);
  std::string server;
  Server s;
  // The server's built content is large: it goes with the case, however the case ends.
  struct RemoveAtEnd {
    Server& s;
    ~RemoveAtEnd() {
      s.process.reset();
      if (!s.dir.empty()) fs::remove_all(s.dir);
    }
  } removeAtEnd{s};
  if (look.game) {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    s = StartGameServer(out / "server");
    ASSERT_TRUE(s.process && s.process->port() > 0) << s.error;
    server = ServerArguments(s);
  }
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + Quote(MT_GAME) +
                              " --headless --data-dir " + Quote((out / "data").string()) + " " + Arguments(look.arguments) +
                              server + " --screenshot " + Quote(frame.string()) + " --texts " + Quote(texts.string()) +
                              " > " + Quote((out / "log.txt").string()) + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << (out / "log.txt");
  std::ifstream said(texts);
  std::stringstream all;
  all << said.rdbuf();
  const auto foreign = look.player ? ForeignWords(all.str()) : std::vector<std::string>{};
  EXPECT_TRUE(foreign.empty()) << look.name << " says '" << (foreign.empty() ? "" : foreign.front()) << "' among:\n"
                               << all.str();
  const fs::path reference = fs::path(MT_LOOK_REFERENCE) / (std::string(look.name) + ".png");
  if (std::getenv("MT_UPDATE_LOOK")) {
    fs::copy_file(frame, reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written: " << reference;
  }
  using Picture = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
  Picture actual(LoadRgba(frame), SDL_FreeSurface);
  Picture expected(LoadRgba(reference), SDL_FreeSurface);
  ASSERT_NE(actual, nullptr) << frame;
  ASSERT_NE(expected, nullptr) << "no reference picture " << reference << " (MT_UPDATE_LOOK=1 writes it)";
  ASSERT_EQ(actual->w, expected->w);
  ASSERT_EQ(actual->h, expected->h);
  const double share = DifferentShare(actual.get(), expected.get());
  EXPECT_LT(share, 0.005) << look.name << ": " << share * 100 << " % of the pixels differ; the frame is " << frame;
}

// Each case is deterministic: a fixed seed and a fixed number of frames on the manual clock.
const Look kLooks[] = {
    {"board", "--board --autoplay 20 --seed 3"},
    {"every_piece", "--board {content}/levels/samples/every_piece.json --seed 3 --frames 30"},  // colours and bombs
    {"ui_demo", "--demo ui --frames 60", false, false},
    {"dialogs_demo", "--demo dialogs --frames 60", false, false},
    {"friends_demo", "--demo friends --frames 60", false, false},
    {"presents_demo", "--demo presents --frames 60", false, false},
    {"level_start", "--level 7 --seed 3 --frames 45"},  // the start telop over a level with grass
    {"level_clear", "--level 1 --autoplay --seed 3 --frames 900"},  // the truck takes the bonus fruit
    // The sub-target window halfway through its switch from the target to the reward.
    {"level_subtarget", "--level 3 --seed 3 --frames 185"},
    {"story", "--demo story --frames 200", false, false},  // a floating line beside a waiting one
    // Gimmick levels a few moves in, with pieces still falling after a blast.
    {"level_cats_and_grass", "--level 13 --autoplay --seed 3 --frames 240"},
    {"level_boxes_and_walls", "--level 19 --autoplay --seed 3 --frames 240"},
    {"level_webs_and_tape", "--level 20 --autoplay --seed 3 --frames 240"},
    {"level_diamonds", "--level 21 --autoplay --seed 3 --frames 240"},
    {"level_tubs", "--level 9 --autoplay --seed 3 --frames 240"},
    {"level_dharmas", "--level 12 --autoplay --seed 3 --frames 240"},
    {"level_windmills", "--level 14 --autoplay --seed 3 --frames 400"},  // the upper windmill turns
    {"level_mixer", "--level 16 --autoplay --seed 3 --frames 240"},      // the mixer's lamps show what they want
    {"level_mixer_juice", "--level 16 --autoplay --seed 2 --frames 330"},  // its lamps dark, the juice flies off
    {"level_river", "--level 23 --autoplay --seed 3 --frames 240"},      // each tile's arrows point downstream
    {"level_newspaper", "--level 24 --autoplay --seed 3 --frames 240"},
    {"level_warp_gates", "--level 25 --autoplay --seed 3 --frames 240"},  // pieces come out at the other area
    // A chain of bombs from the first move: the large blast's ring is halfway out and the line blasts run;
    // a little later the combo telops of the chain stand where their bombs went off.
    {"level_blast", "--level 22 --autoplay --seed 3 --frames 95"},
    {"level_combo", "--level 22 --autoplay --seed 3 --frames 112"},
    {"field_view", "--demo fieldview --frames 40", false, false},  // the outdoor field, ground first, structures far to near
    // A level to its end by the automatic player, who answers the dialogs in the window: out of moves the
    // game-over caption and the continue offer, then the retry; a cleared level's result.
    {"level", "--level 4 --seed 3 --frames 400"},
    {"continue", "--level 20 --autoplay --seed 3 --frames 4350"},
    {"retry", "--level 20 --autoplay --seed 3 --frames 4450"},
    {"game_over", "--level 20 --autoplay --seed 3 --frames 4550"},
    {"clear", "--level 19 --autoplay --seed 3 --frames 3500"},
    {"level_800x600", "--level 7 --seed 3 --frames 400 --size 800x600"},
    {"continue_800x600", "--level 20 --autoplay --seed 3 --frames 4350 --size 800x600"},
    // The game from a fresh install, each screen where the player meets it.
    {"terms", "--stop-at confirm_terms", true},
    {"title", "--stop-at Title", true},
    {"download", "--stop-at download_check", true},
    {"download_progress", "--stop-at Download", true},
    {"talk", "--stop-at Talk", true},  // the first story scene: a character speaks on the field
    {"home", "--stop-at Menu", true},
    {"room", "--stop-at Menu --menu room", true},
    {"level_select", "--stop-at Menu --menu level", true},
    {"shop", "--stop-at Menu --menu shop", true},
    {"hearts", "--stop-at heart_comment --menu hearts", true},
    {"settings", "--stop-at Menu --menu settings", true},
    {"friends", "--stop-at Menu --menu friends", true},
    {"presents", "--stop-at Menu --menu presents", true},
    {"story_list", "--stop-at Menu --menu story", true},
    {"map", "--stop-at Menu --menu map", true},
    {"title_800x600", "--stop-at Title --size 800x600", true},
    {"home_800x600", "--stop-at Menu --size 800x600", true},
    {"shop_800x600", "--stop-at Menu --menu shop --size 800x600", true},
};

INSTANTIATE_TEST_SUITE_P(Frames, LookTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

}  // namespace
