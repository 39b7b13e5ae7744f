// The threshold mask of a material, as the backend draws it: hidden where the mask is brighter than the
// range, everything at range 1, nothing at 0, and a radial mask for a name the content lacks.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>

#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

// Gives each test a content folder holding one mask picture and removes it afterwards. The process
// id in the folder name keeps test runs going on at the same time apart.
class MaskedDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("mt-mask-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Mask");
    // Left half black (opens first), right half white.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect right{32, 0, 32, 64};
    // A null rectangle fills the whole surface, so the white half has to be painted after the
    // black.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, (dir / "Mask" / "halves.png").string().c_str());
    SDL_FreeSurface(s);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Renders one red quad over the whole 100 x 100 frame with the given mask and reads it back.
  SDL_Surface* Render(const std::string& maskName, float range) {
    DrawList list;
    list.width = list.height = 100;
    list.clearColor = Color(0, 0, 0, 1);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Quad;
    c.corners = {Vector2{0, 0}, Vector2{0, 100}, Vector2{100, 100}, Vector2{100, 0}};
    // Red over a black clear colour lets the red channel alone tell a drawn pixel from a hidden
    // one.
    c.color = Color(1, 0, 0, 1);
    Material material;
    material.SetTexture("_MaskTex", Sprite::Create(maskName));
    material.SetFloat("_AlphaRange", range);
    // The command's mask fields are filled from the material, so the property names and the
    // drawing are tested together.
    const Material::Mask mask = material.MaskSettings();
    c.mask = mask.texture;
    c.maskRange = mask.range;
    c.maskScale = mask.scale;
    list.commands.push_back(c);
    HeadlessBackend backend;
    // Mask names are relative to this folder, as in "Mask/halves.png".
    backend.SetContentFolder(dir);
    std::string error;
    EXPECT_TRUE(backend.Init(100, 100, error)) << error;
    backend.Render(list);
    const fs::path file = dir / "frame.png";
    EXPECT_TRUE(backend.SavePng(file, error)) << error;
    SDL_Surface* read = IMG_Load(file.string().c_str());
    // The loader picks its own pixel format; converting to RGBA32 puts red in the first of four
    // bytes, as Red expects. The caller frees the returned surface.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    return frame;
  }
  // Rows are pitch bytes apart, which may be more than width times four. Pixel (15, 50) is read at
  // 50 * pitch + 60.
  static int Red(SDL_Surface* s, int x, int y) { return static_cast<const Uint8*>(s->pixels)[y * s->pitch + x * 4]; }

  fs::path dir;
};

TEST_F(MaskedDrawTest, TheRangeOpensTheMaskFromItsDarkestParts) {
  struct Case {
    float range;
    bool left, right;
  };
  // The 64-pixel mask is stretched over 100 pixels, so its edge at column 32 falls on x = 50. The
  // samples at 15 and 85 lie well clear of any blending there. At 0.5 black is within the range
  // and white is not; at 0 even black stays hidden.
  for (const Case& k : {Case{0.5f, true, false}, Case{1.0f, true, true}, Case{0.0f, false, false}}) {
    SDL_Surface* frame = Render("Mask/halves.png", k.range);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Red(frame, 15, 50) > 200, k.left) << "range " << k.range;
    EXPECT_EQ(Red(frame, 85, 50) > 200, k.right) << "range " << k.range;
    SDL_FreeSurface(frame);
  }
}

TEST_F(MaskedDrawTest, AMaskTheContentLacksIsRadial) {
  // SetUp writes no file of this name. The samples are the exact centre and a point about 68
  // pixels from it, near a corner.
  SDL_Surface* frame = Render("Mask/none.png", 0.5f);
  ASSERT_NE(frame, nullptr);
  EXPECT_GT(Red(frame, 50, 50), 200) << "the middle opens first";
  EXPECT_LT(Red(frame, 2, 2), 50) << "the corners stay hidden";
  SDL_FreeSurface(frame);
}

TEST(MaterialTest, TheMaskTakesTheAlphaRangeBeforeTheRange) {
  Material m;
  EXPECT_EQ(m.MaskSettings().texture, nullptr);
  m.SetTexture("_MaskTex", Sprite::Create("Mask/a.png"));
  m.SetFloat("_Range", 0.25f);
  EXPECT_FLOAT_EQ(m.MaskSettings().range, 0.25f);
  // "_Range" is still set to 0.25 at this point, so 0.75 shows that "_AlphaRange" wins when both
  // are present.
  m.SetFloat("_AlphaRange", 0.75f);
  EXPECT_FLOAT_EQ(m.MaskSettings().range, 0.75f);
  EXPECT_FLOAT_EQ(m.MaskSettings().scale, 1.0f);
}

}  // namespace
