// Runs the game headless, takes its last frame and compares it with the reference picture of the same name,
// allowing a few pixels of difference, so that any change in what the game draws is seen. To accept a new
// look, run with MT_UPDATE_LOOK=1 and review the pictures written to tests/look/reference/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Look {
  const char* name;
  const char* arguments;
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

class LookTest : public ::testing::TestWithParam<Look> {};

TEST_P(LookTest, FrameMatchesItsReference) {
  const Look& look = GetParam();
  const fs::path out = fs::path(MT_LOOK_OUT) / look.name;
  fs::create_directories(out);
  const fs::path frame = out / "frame.png";
  fs::remove(frame);
  const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + Quote(MT_GAME) +
                              " --headless --data-dir " + Quote((out / "data").string()) + " " + Arguments(look.arguments) +
                              " --screenshot " + Quote(frame.string()) + " > " + Quote((out / "log.txt").string()) +
                              " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\nsee " << (out / "log.txt");
  const fs::path reference = fs::path(MT_LOOK_REFERENCE) / (std::string(look.name) + ".png");
  if (std::getenv("MT_UPDATE_LOOK")) {
    fs::copy_file(frame, reference, fs::copy_options::overwrite_existing);
    GTEST_SKIP() << "reference written: " << reference;
  }
  SDL_Surface* actual = LoadRgba(frame);
  SDL_Surface* expected = LoadRgba(reference);
  ASSERT_NE(actual, nullptr) << frame;
  ASSERT_NE(expected, nullptr) << "no reference picture " << reference << " (MT_UPDATE_LOOK=1 writes it)";
  ASSERT_EQ(actual->w, expected->w);
  ASSERT_EQ(actual->h, expected->h);
  const double share = DifferentShare(actual, expected);
  SDL_FreeSurface(actual);
  SDL_FreeSurface(expected);
  EXPECT_LT(share, 0.005) << look.name << ": " << share * 100 << " % of the pixels differ; the frame is " << frame;
}

// Each case is deterministic: a fixed seed and a fixed number of frames on the manual clock.
const Look kLooks[] = {
    {"board", "--board --autoplay 20 --seed 3"},
    {"every_piece", "--board {content}/levels/samples/every_piece.json --seed 3 --frames 30"},  // colours and bombs
    {"ui_demo", "--demo ui --frames 60"},
    {"dialogs_demo", "--demo dialogs --frames 60"},
    {"friends_demo", "--demo friends --frames 60"},
    {"presents_demo", "--demo presents --frames 60"},
    {"level_start", "--level 7 --seed 3 --frames 45"},  // the start telop over a level with grass
    {"level_clear", "--level 1 --autoplay --seed 3 --frames 900"},  // the truck takes the bonus fruit
    // The sub-target window halfway through its switch from the target to the reward.
    {"level_subtarget", "--level 3 --seed 3 --frames 185"},
    {"story", "--demo story --frames 200"},  // a floating line beside a waiting one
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
    {"field_view", "--demo fieldview --frames 40"},  // the outdoor field, ground first, structures far to near
};

INSTANTIATE_TEST_SUITE_P(Frames, LookTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

}  // namespace
