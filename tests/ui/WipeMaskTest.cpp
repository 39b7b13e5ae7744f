// The loading wipe with a mask texture: while it rises, the mask's darkest parts are covered first and the
// rest of the screen still shows what is below, drawn through the real template and the headless backend.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "boot/FadeMask.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/anim/Animator.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Screen.h"
#include "ui/stages/BootScreens.h"

namespace {

namespace fs = std::filesystem;

TEST(WipeMaskTest, ARisingMaskedWipeCoversTheMiddleFirst) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  engine::Screen::SetSize(640, 360);
  ui::RegisterBootTemplates();
  engine::GameObject* wipe = e.Instantiate("Wipe/Wipe_Loading", nullptr);
  ASSERT_NE(wipe, nullptr);
  auto* mask = wipe->GetComponentInChildren<boot::FadeMask>();
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(mask->CachedMaterial(), nullptr);
  // A name the content lacks draws as the radial mask; MT_ART_DIR shows the drawn star instead.
  mask->CachedMaterial()->SetTexture("_MaskTex", engine::Sprite::Create("Wipe/Mask_Star.png"));
  e.StepFrames(1, 1.0 / 60.0);
  wipe->GetComponent<engine::Animator>()->SetBool("in", true);
  e.StepFrames(8, 1.0 / 60.0);  // about half of the rise

  engine::DrawList list;
  engine::BuildDrawList(list);
  engine::HeadlessBackend backend;
  const char* art = std::getenv("MT_ART_DIR");
  if (art && *art) backend.SetContentFolder(art);
  std::string error;
  ASSERT_TRUE(backend.Init(640, 360, error)) << error;
  backend.Render(list);
  const fs::path file = fs::temp_directory_path() / ("mt-wipe-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(backend.SavePng(file, error)) << error;
  SDL_Surface* read = IMG_Load(file.string().c_str());
  ASSERT_NE(read, nullptr);
  SDL_Surface* frame = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(read);
  auto pixel = [frame](int x, int y) { return static_cast<const Uint8*>(frame->pixels) + y * frame->pitch + x * 4; };
  const Uint8* middle = pixel(320, 180);
  const Uint8* corner = pixel(3, 3);
  const engine::Color clear = list.clearColor;
  EXPECT_LT(middle[0], 40) << "the cover's dark blue in the middle";
  EXPECT_NEAR(corner[0], clear.r * 255, 3) << "the corner still shows what is below";
  EXPECT_NEAR(corner[2], clear.b * 255, 3);
  SDL_FreeSurface(frame);
  if (!std::getenv("MT_KEEP_WIPE")) fs::remove(file);
}

}  // namespace
