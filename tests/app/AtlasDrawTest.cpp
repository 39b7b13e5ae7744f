// A real level drawn with the art the build made: its many board sprites come from the families' atlases,
// a texture per atlas, and none of them is a placeholder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/LevelRunner.h"
#include "app/QuitSignal.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/Backends.h"
#include "engine/render/DrawList.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

namespace app {
namespace {

TEST(AtlasDrawTest, ALevelsBoardDrawsFromOneTexturePerAtlas) {
  engine::Log::SetConsoleOutput(false);
  std::vector<std::string> warnings;
  // Added before the level is built, so warnings from building, stepping and drawing are all
  // gathered for the check on board art below.
  const auto sink = engine::Log::AddSink([&](engine::LogLevel level, const std::string& text) {
    if (level >= engine::LogLevel::Warning) warnings.push_back(text);
  });
  ResetQuitRequest();
  engine::Engine engine;
  // A fixed seed, set before the level is built, keeps random choices drawn from this generator
  // the same on each run.
  engine.random.InitState(3);
  engine::Screen::SetSize(1280, 720);
  engine::EventSystem::Get();
  std::string error;
  ASSERT_TRUE(BuildLevelScene(engine, {19, false, MT_CONTENT_DIR}, error)) << error;
  // Runs 45 steps of a sixtieth of a second, 0.75 seconds of game time, before the draw list is
  // taken.
  engine.StepFrames(45, 1.0 / 60.0);

  engine::HeadlessBackend backend;
  backend.SetContentFolder(MT_ART_DIR);
  ASSERT_TRUE(backend.Init(1280, 720, error)) << error;
  engine::DrawList list;
  engine::BuildDrawList(list);
  backend.Render(list);

  // The test loads its own index from the same art folder, so it can tell which atlas picture a
  // sprite belongs to without asking the backend.
  engine::SpriteAtlasIndex atlases;
  atlases.LoadFolder(std::string(MT_ART_DIR) + "/atlas");
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(atlases.errors().empty()) << atlases.errors().front();
  int boardSprites = 0;
  std::set<std::string> pictures;
  for (const auto& c : list.commands) {
    if (c.kind != engine::DrawCommand::Kind::Sprite || !c.sprite) continue;
    const engine::AtlasSprite* packed = atlases.Find(c.sprite->name);
    // rfind with position 0 matches only at the start, so this tests for the "Board/" prefix.
    if (c.sprite->name.rfind("Board/", 0) == 0) {
      ++boardSprites;
      EXPECT_NE(packed, nullptr) << c.sprite->name;
    }
    if (packed) pictures.insert(packed->picture.string());
  }
  EXPECT_GE(boardSprites, 60) << "pieces, slot tiles, boxes and walls";
  EXPECT_GE(pictures.size(), 2u);
  // Sprites packed in the same atlas share one picture, so loads follow the number of atlases and
  // not of sprites. With three atlases in use, at most five loads are allowed.
  EXPECT_LE(backend.PictureLoadCount(), pictures.size() + 2) << "a texture per atlas, and little else";
  for (const auto& w : warnings) EXPECT_EQ(w.find("'Board/"), std::string::npos) << w;
  engine::Log::RemoveSink(sink);
}

}  // namespace
}  // namespace app
