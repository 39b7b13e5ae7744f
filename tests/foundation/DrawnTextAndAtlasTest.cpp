// The atlas cell an animation event picks, and a vertical text line, drawn to pixels by the headless
// backend. Each test writes its frame as a PNG (into MT_SCREENSHOT_DIR when that is set, else the test's
// temporary folder) and checks what the picture shows.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "foundation/presentation/CameraHelpers.h"
#include "foundation/presentation/VerticalTextMesh.h"
#include "TestSupport.h"

namespace {

using namespace engine;

// A distinct colour per atlas cell (0 top-left, left to right, then downwards).
SDL_Color CellColour(int id) {
  return {static_cast<Uint8>(40 + 60 * (id % 4)), static_cast<Uint8>(40 + 60 * (id / 4)),
          static_cast<Uint8>(id % 2 ? 220 : 90), 255};
}

class DrawnTest : public test::EngineTest {
 protected:
  std::filesystem::path ScreenshotPath(const std::string& name) const {
    const char* dir = std::getenv("MT_SCREENSHOT_DIR");
    return (dir && *dir ? std::filesystem::path(dir) : this->dir()) / name;
  }
  // Renders the current frame headless, writes it and reads it back.
  SDL_Surface* RenderFrame(int w, int h, const std::string& name, DrawList& list) {
    BuildDrawList(list);
    HeadlessBackend backend;
    backend.SetContentFolder(dir() / "content");
    std::string error;
    EXPECT_TRUE(backend.Init(w, h, error)) << error;
    backend.Render(list);
    const auto path = ScreenshotPath(name);
    EXPECT_TRUE(backend.SavePng(path, error)) << error;
    SDL_Surface* read = IMG_Load(path.string().c_str());
    EXPECT_NE(read, nullptr) << IMG_GetError();
    if (!read) return nullptr;
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    return frame;
  }
  // A 4 x 4 atlas of 64-pixel cells, each its own colour, as content "face_atlas.png".
  void WriteAtlas() {
    std::filesystem::create_directories(dir() / "content");
    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(atlas, nullptr);
    for (int id = 0; id < 16; ++id) {
      const SDL_Color c = CellColour(id);
      SDL_Rect cell{64 * (id % 4), 64 * (id / 4), 64, 64};
      SDL_FillRect(atlas, &cell, SDL_MapRGBA(atlas->format, c.r, c.g, c.b, c.a));
    }
    ASSERT_EQ(IMG_SavePNG(atlas, (dir() / "content" / "face_atlas.png").string().c_str()), 0);
    SDL_FreeSurface(atlas);
  }
  static void ExpectColour(SDL_Color shown, SDL_Color wanted) {
    EXPECT_NEAR(shown.r, wanted.r, 3);
    EXPECT_NEAR(shown.g, wanted.g, 3);
    EXPECT_NEAR(shown.b, wanted.b, 3);
  }
  static SDL_Color Pixel(SDL_Surface* s, int x, int yFromTop) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + yFromTop * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(DrawnTest, AnAnimationEventDrawsItsAtlasCell) {
  WriteAtlas();

  Screen::SetSize(640, 320);
  auto* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  cameraObject->AddComponent<Camera>()->orthographicSize = 2;
  // The whole atlas on the left for comparison; the puppet's face, showing one cell, on the right.
  auto* whole = GameObject::Create("WholeAtlas");
  whole->transform()->SetPosition({-2, 0, 0});
  whole->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Create("face_atlas.png", {256, 256}));
  auto* puppet = GameObject::Create("Puppet");
  puppet->transform()->SetPosition({2, 0, 0});
  auto* face = GameObject::Create("Face", puppet->transform())->AddComponent<SpriteRenderer>();
  face->SetSprite(Sprite::Create("face_atlas.png", {256, 256}));
  face->SetMainTextureScale({0.25f, 0.25f});  // the atlas material shows one cell of four by four
  auto* picker = puppet->AddComponent<foundation::AnimatedMaterialID>();

  AnimationEvent e;
  e.stringParameter = "Face";
  e.intParameter = 6;  // cell 5: second column, second row
  picker->SetAnimatedMaterialID(e);
  eng().Step(1.0 / 60);

  DrawList list;
  SDL_Surface* frame = RenderFrame(640, 320, "atlas-cell.png", list);
  auto drawn = list.From(face->gameObject());
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->uv, Rect(0.25f, 0.5f, 0.25f, 0.25f));
  ASSERT_NE(frame, nullptr);
  for (auto [x, y] : {std::pair{480, 160}, std::pair{420, 100}, std::pair{540, 220}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    ExpectColour(Pixel(frame, x, y), CellColour(5));
  }
  SDL_FreeSurface(frame);
}

// A 1920 x 1080 screen: the main camera draws into a 1280 x 720 target that the backend stretches onto
// the screen, and the scene still shows where it did.
TEST_F(DrawnTest, TheMainCameraDrawsThroughAReducedTarget) {
  WriteAtlas();
  Screen::SetSize(1920, 1080);
  HeadlessBackend backend;  // registers the reduced target with this engine
  backend.SetContentFolder(dir() / "content");
  std::string error;
  ASSERT_TRUE(backend.Init(1920, 1080, error)) << error;
  auto* cameraObject = GameObject::Create("Camera");
  cameraObject->transform()->SetPosition({0, 0, -10});
  cameraObject->AddComponent<Camera>()->orthographicSize = 2;
  auto* scaler = cameraObject->AddComponent<foundation::MainCameraResolutionScaler>();
  auto* sprite = GameObject::Create("Cell")->AddComponent<SpriteRenderer>();
  sprite->SetSprite(Sprite::Create("face_atlas.png", {256, 256}));
  sprite->SetMainTextureScale({0.25f, 0.25f});
  sprite->SetMainTextureOffset(foundation::AnimatedMaterialID::CellOffset(9));
  eng().Step(1.0 / 60);
  EXPECT_NEAR(scaler->ScalingFactor(), 0.6667f, 1e-3f);

  DrawList list;
  BuildDrawList(list);
  backend.Render(list);
  const auto path = ScreenshotPath("reduced-target.png");
  ASSERT_TRUE(backend.SavePng(path, error)) << error;
  SDL_Surface* read = IMG_Load(path.string().c_str());
  ASSERT_NE(read, nullptr);
  SDL_Surface* frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  ExpectColour(Pixel(frame, 960, 540), CellColour(9));
  SDL_FreeSurface(frame);
}

TEST_F(DrawnTest, AVerticalTextReadsDownwardsInColumnsFromTheRight) {
  Screen::SetSize(480, 480);
  auto* canvasObject = GameObject::Create<RectTransform>("Canvas");
  canvasObject->AddComponent<Canvas>()->UpdateLayout();
  auto* textObject = GameObject::Create<RectTransform>("Vertical", canvasObject->transform());
  auto* rect = static_cast<RectTransform*>(textObject->transform());
  rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect->SetSizeDelta({420, 420});
  auto* text = textObject->AddComponent<Text>();
  text->SetFontSize(32);
  text->SetColor(Color::white());
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  text->SetText("縦書きの「テスト」、\nちょっと長ーい行。");
  textObject->AddComponent<foundation::VerticalTextMeshModifier>();
  eng().Step(1.0 / 60);

  DrawList list;
  SDL_Surface* frame = RenderFrame(480, 480, "vertical-text.png", list);
  auto drawn = list.From(textObject);
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0]->kind, DrawCommand::Kind::Glyphs);
  const GlyphMesh& mesh = *drawn[0]->glyphs;
  ASSERT_GE(mesh.glyphs.size(), 18u);
  auto centre = [&](std::size_t g) {
    Vector2 sum;
    for (std::size_t k = 0; k < 6; ++k) sum = sum + mesh.positions[6 * g + k];
    return sum * (1.0f / 6);
  };
  // The first line is a column read downwards; the second line the column to its left.
  EXPECT_NEAR(centre(1).x, centre(0).x, 4);
  EXPECT_LT(centre(1).y, centre(0).y);
  EXPECT_LT(centre(10).x, centre(0).x - 20);
  // A kanji stands upright: its quad's top edge (corners 0 to 1) still runs left to right on screen.
  const Vector2 k0 = mesh.positions[0], k1 = mesh.positions[1];
  EXPECT_GT(k1.x - k0.x, 10);
  // The long-vowel mark is flipped, not turned: its top edge runs along the column.
  std::size_t dash = 0;
  while (dash < mesh.glyphs.size() && mesh.glyphs[dash] != "ー") ++dash;
  ASSERT_LT(dash, mesh.glyphs.size());
  EXPECT_NEAR(mesh.positions[6 * dash + 1].x, mesh.positions[6 * dash].x, 2);
  ASSERT_NE(frame, nullptr);
  int lit = 0;
  for (int y = 0; y < frame->h; y += 2)
    for (int x = 0; x < frame->w; x += 2) lit += Pixel(frame, x, y).r > 200;
  EXPECT_GT(lit, 100) << "the glyphs were drawn";
  SDL_FreeSurface(frame);
}

}  // namespace
