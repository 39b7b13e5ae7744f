// Sprites drawn from atlases: the index from a sprite's name to its atlas and cell, with the errors a broken
// list gives, and the headless backend drawing cells (plain, flipped, nine-sliced and masked) from one
// texture per atlas.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/Log.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteAtlas.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr SDL_Color kRed{220, 30, 30, 255}, kGreen{30, 200, 40, 255}, kBlue{30, 40, 220, 255};
constexpr SDL_Color kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255};

class SpriteAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    dir = fs::temp_directory_path() / ("mt-atlas-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "atlas");
    // "Fam.png", 64 x 32: red and green 16-pixel cells side by side, then a 32-pixel cell black on its
    // left half and white on its right; the rest blue, so a cell read past its edge shows.
    WritePicture(dir / "atlas" / "Fam.png", 64, 32, kBlue,
                 {{{0, 0, 16, 16}, kRed}, {{16, 0, 16, 16}, kGreen}, {{32, 0, 16, 32}, kBlack}, {{48, 0, 16, 32}, kWhite}});
    Write(dir / "atlas" / "Fam.json", R"({"image": "Fam.png", "sprites": {
      "Fam/red.png": {"x": 0, "y": 0, "w": 16, "h": 16},
      "Fam/green.png": {"x": 16, "y": 0, "w": 16, "h": 16},
      "Fam/halves.png": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
  }
  void TearDown() override { fs::remove_all(dir); }

  struct Fill {
    SDL_Rect rect;
    SDL_Color colour;
  };
  static void WritePicture(const fs::path& file, int w, int h, SDL_Color back, std::initializer_list<Fill> fills) {
    fs::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, back.r, back.g, back.b, back.a));
    for (const Fill& f : fills) SDL_FillRect(s, &f.rect, SDL_MapRGBA(s->format, f.colour.r, f.colour.g, f.colour.b, 255));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  // A sprite drawn upright over the frame's pixels [x0, x1) x [y0, y1) (y up).
  static DrawCommand SpriteAt(const std::string& name, float x0, float y0, float x1, float y1) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Sprite;
    c.sprite = Sprite::Create(name, {16, 16});
    c.corners = {Vector2{x0, y0}, Vector2{x0, y1}, Vector2{x1, y1}, Vector2{x1, y0}};
    return c;
  }

  // Renders the list into a 200 x 100 frame and keeps its pixels.
  void Render(const std::vector<DrawCommand>& commands) {
    DrawList list;
    list.width = 200;
    list.height = 100;
    list.clearColor = Color(0, 0, 0, 1);
    list.commands = commands;
    std::string error;
    ASSERT_TRUE(backend.Init(200, 100, error)) << error;
    backend.SetContentFolder(dir);
    backend.Render(list);
    const fs::path file = dir / "frame.png";
    ASSERT_TRUE(backend.SavePng(file, error)) << error;
    SDL_Surface* read = IMG_Load(file.string().c_str());
    ASSERT_NE(read, nullptr);
    frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
  }
  // The frame's colour at (x, y), y up as the draw list counts.
  SDL_Color At(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(frame->pixels) + (frame->h - 1 - y) * frame->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  static bool Near(SDL_Color a, SDL_Color b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
  }
  static std::string Show(SDL_Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  }

  fs::path dir;
  HeadlessBackend backend;
  SDL_Surface* frame = nullptr;

 public:
  ~SpriteAtlasTest() override {
    if (frame) SDL_FreeSurface(frame);
  }
};

TEST_F(SpriteAtlasTest, ANameFindsItsAtlasAndCellAndABrokenEntryIsLeftOutWithItsError) {
  Write(dir / "atlas" / "Worse.json", R"({"image": "Fam.png", "sprites": {
    "Bad/fine.png": {"x": 48, "y": 16, "w": 16, "h": 16},
    "Bad/nocell.png": 7,
    "Bad/nowidth.png": {"x": 0, "y": 0, "h": 16},
    "Bad/outside.png": {"x": 40, "y": 0, "w": 32, "h": 16},
    "Bad/below.png": {"x": 0, "y": 20, "w": 16, "h": 16},
    "Bad/negative.png": {"x": -1, "y": 0, "w": 16, "h": 16},
    "Bad/huge.png": {"x": 0, "y": 0, "w": 100000, "h": 16},
    "Bad/empty.png": {"x": 0, "y": 0, "w": 0, "h": 16},
    "Bad/fraction.png": {"x": 1.5, "y": 0, "w": 8, "h": 8},
    "Bad/text.png": {"x": "0", "y": 0, "w": 8, "h": 8},
    "Fam/red.png": {"x": 16, "y": 0, "w": 16, "h": 16}}})");
  Write(dir / "atlas" / "NoPicture.json", R"({"image": "gone.png", "sprites": {"Gone/a.png": {"x": 0, "y": 0, "w": 1, "h": 1}}})");
  Write(dir / "atlas" / "Escape.json", R"({"image": "../Fam.png", "sprites": {"Esc/a.png": {"x": 0, "y": 0, "w": 1, "h": 1}}})");
  Write(dir / "atlas" / "Torn.json", R"({"image": "Fam.png", "sprites": {"Torn/a.png": )");
  Write(dir / "atlas" / "NotAPicture.json", R"({"image": "NotAPicture.json", "sprites": {}})");

  SpriteAtlasIndex index;
  index.LoadFolder(dir / "atlas");

  struct Case {
    const char* name;
    bool found;
    AtlasCell cell;
  };
  const Case cases[] = {
      {"Fam/red.png", true, {0, 0, 16, 16}},  // listed again by Worse.json: the first list read keeps it
      {"Fam/green", true, {16, 0, 16, 16}},   // without its ".png"
      {"Fam/halves.png", true, {32, 0, 32, 32}},
      {"Bad/fine.png", true, {48, 16, 16, 16}},  // the sound entry of a list with broken ones
      {"Bad/nocell.png", false, {}},     {"Bad/nowidth.png", false, {}}, {"Bad/outside.png", false, {}},
      {"Bad/below.png", false, {}},      {"Bad/negative.png", false, {}}, {"Bad/huge.png", false, {}},
      {"Bad/empty.png", false, {}},      {"Bad/fraction.png", false, {}}, {"Bad/text.png", false, {}},
      {"Gone/a.png", false, {}},         {"Esc/a.png", false, {}},        {"Torn/a.png", false, {}},
      {"Fam/blue.png", false, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const AtlasSprite* s = index.Find(k.name);
    ASSERT_EQ(s != nullptr, k.found);
    if (!s) continue;
    EXPECT_EQ(s->picture, dir / "atlas" / "Fam.png");
    EXPECT_EQ(std::tie(s->cell.x, s->cell.y, s->cell.w, s->cell.h), std::tie(k.cell.x, k.cell.y, k.cell.w, k.cell.h));
    EXPECT_EQ(std::tie(s->pictureWidth, s->pictureHeight), std::make_tuple(64, 32));
  }
  EXPECT_EQ(index.SpriteCount(), 4u);

  // Each broken sprite and each broken list is named in an error of its own.
  const auto named = [&](const std::string& what) {
    return std::count_if(index.errors().begin(), index.errors().end(),
                         [&](const std::string& e) { return e.find(what) != std::string::npos; });
  };
  for (const char* sprite : {"Bad/nocell.png", "Bad/nowidth.png", "Bad/outside.png", "Bad/below.png",
                             "Bad/negative.png", "Bad/huge.png", "Bad/empty.png", "Bad/fraction.png", "Bad/text.png",
                             "'Fam/red.png' is already"})
    EXPECT_EQ(named(sprite), 1) << sprite;
  EXPECT_EQ(named("outside the 64x32 picture"), 2);
  for (const char* list : {"NoPicture.json", "Escape.json", "Torn.json", "NotAPicture.json"}) EXPECT_EQ(named(list), 1) << list;
  EXPECT_EQ(index.errors().size(), 14u);
}

TEST_F(SpriteAtlasTest, AFolderWithoutAtlasesIndexesNothing) {
  SpriteAtlasIndex index;
  index.LoadFolder(dir / "none");
  EXPECT_EQ(index.SpriteCount(), 0u);
  EXPECT_TRUE(index.errors().empty());
}

// Forty sprites of one family load one texture; a picture outside every atlas still draws from its own
// file, and a sprite whose entry is broken falls back to its own file too.
TEST_F(SpriteAtlasTest, ManySpritesOfOneAtlasLoadOneTexture) {
  WritePicture(dir / "Solo" / "blue.png", 16, 16, kBlue, {});
  WritePicture(dir / "Fam" / "broken.png", 16, 16, kWhite, {});
  Write(dir / "atlas" / "Fam.json", R"({"image": "Fam.png", "sprites": {
    "Fam/red.png": {"x": 0, "y": 0, "w": 16, "h": 16},
    "Fam/green.png": {"x": 16, "y": 0, "w": 16, "h": 16},
    "Fam/broken.png": {"x": 60, "y": 0, "w": 16, "h": 16}}})");
  std::vector<DrawCommand> commands;
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>(i % 20) * 10, y = static_cast<float>(i / 20) * 10;
    commands.push_back(SpriteAt(i % 2 ? "Fam/green.png" : "Fam/red.png", x, y, x + 10, y + 10));
  }
  commands.push_back(SpriteAt("Solo/blue.png", 0, 50, 20, 70));
  commands.push_back(SpriteAt("Fam/broken.png", 40, 50, 60, 70));
  Render(commands);
  EXPECT_EQ(backend.PictureLoadCount(), 3u) << "the atlas once, and each picture of its own once";
  for (int i = 0; i < 40; ++i) {
    const int x = (i % 20) * 10 + 5, y = (i / 20) * 10 + 5;
    EXPECT_TRUE(Near(At(x, y), i % 2 ? kGreen : kRed)) << "sprite " << i << " shows " << Show(At(x, y));
  }
  EXPECT_TRUE(Near(At(10, 60), kBlue)) << Show(At(10, 60));
  EXPECT_TRUE(Near(At(50, 60), kWhite)) << Show(At(50, 60));
}

// A picture goes some seconds after the last frame that drew it (a screen's atlases do not outlive the
// screen) and loads again when it is drawn again; a picture drawn on every frame stays loaded.
TEST_F(SpriteAtlasTest, APictureUnusedForAWhileGoesAndLoadsAgainWhenDrawn) {
  WritePicture(dir / "Solo" / "blue.png", 16, 16, kBlue, {});
  Render({SpriteAt("Fam/red.png", 0, 0, 20, 20), SpriteAt("Solo/blue.png", 30, 0, 50, 20)});
  ASSERT_EQ(backend.PictureLoadCount(), 2u);
  DrawList list;
  list.width = 200;
  list.height = 100;
  list.commands = {SpriteAt("Solo/blue.png", 30, 0, 50, 20)};
  for (int i = 0; i < 60; ++i) backend.Render(list);
  list.commands.push_back(SpriteAt("Fam/red.png", 0, 0, 20, 20));
  backend.Render(list);
  EXPECT_EQ(backend.PictureLoadCount(), 2u) << "a second later the atlas is still there";
  list.commands.pop_back();
  for (int i = 0; i < 600; ++i) backend.Render(list);
  EXPECT_EQ(backend.PictureLoadCount(), 2u) << "the picture drawn on every frame loads once";
  list.commands.push_back(SpriteAt("Fam/red.png", 0, 0, 20, 20));
  list.commands.push_back(SpriteAt("Fam/green.png", 60, 0, 80, 20));
  backend.Render(list);
  EXPECT_EQ(backend.PictureLoadCount(), 3u) << "the atlas went and loads once more, for both its sprites";
  std::string error;
  ASSERT_TRUE(backend.SavePng(dir / "again.png", error)) << error;
  SDL_Surface* read = IMG_Load((dir / "again.png").string().c_str());
  ASSERT_NE(read, nullptr);
  SDL_FreeSurface(frame);
  frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  EXPECT_TRUE(Near(At(10, 10), kRed)) << Show(At(10, 10));
  EXPECT_TRUE(Near(At(70, 10), kGreen)) << Show(At(70, 10));
  EXPECT_TRUE(Near(At(40, 10), kBlue)) << Show(At(40, 10));
}

// The uv, the nine-slice and the mask all count within the cell, never into its neighbours.
TEST_F(SpriteAtlasTest, PartsFlipsSlicesAndMasksStayInTheirCell) {
  std::vector<DrawCommand> commands;
  // The right half of the halves cell, stretched: all white.
  DrawCommand half = SpriteAt("Fam/halves.png", 0, 0, 40, 40);
  half.uv = Rect(0.5f, 0, 0.5f, 1);
  commands.push_back(half);
  // Mirrored: white on the left, black on the right.
  DrawCommand mirrored = SpriteAt("Fam/halves.png", 50, 0, 90, 40);
  mirrored.uv = Rect(1, 0, -1, 1);
  commands.push_back(mirrored);
  // Nine-sliced red, drawn large: red to its edges, though green sits right beside the cell.
  DrawCommand sliced = SpriteAt("Fam/red.png", 100, 0, 160, 60);
  sliced.sliced = true;
  sliced.sprite = Sprite::Create("Fam/red.png", {16, 16}, {4, 4, 4, 4});
  commands.push_back(sliced);
  // A green quad cut by the halves cell as its mask at half range: shown where the mask is black.
  DrawCommand masked;
  masked.kind = DrawCommand::Kind::Quad;
  masked.corners = {Vector2{0, 50}, Vector2{0, 100}, Vector2{100, 100}, Vector2{100, 50}};
  masked.color = Color(0, 1, 0, 1);
  masked.mask = Sprite::Create("Fam/halves.png", {32, 32});
  masked.maskRange = 0.5f;
  commands.push_back(masked);
  Render(commands);

  struct Probe {
    int x, y;
    SDL_Color colour;
    const char* what;
  };
  const Probe probes[] = {
      {2, 20, kWhite, "part, left edge"},     {37, 20, kWhite, "part, right edge"},
      {55, 20, kWhite, "mirrored, left"},     {85, 20, kBlack, "mirrored, right"},
      {101, 1, kRed, "slice, corner"},        {158, 30, kRed, "slice, right edge"},
      {130, 58, kRed, "slice, top edge"},     {130, 30, kRed, "slice, middle"},
      {20, 75, {0, 255, 0, 255}, "mask, left"}, {80, 75, kBlack, "mask, right"},
  };
  for (const Probe& p : probes) EXPECT_TRUE(Near(At(p.x, p.y), p.colour)) << p.what << ": " << Show(At(p.x, p.y));
  EXPECT_EQ(backend.PictureLoadCount(), 2u) << "one texture and one processor-side copy of the atlas";
}

}  // namespace
