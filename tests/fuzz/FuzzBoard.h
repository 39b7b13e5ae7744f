#pragma once
// Builds a board from a level the way the game does (the board scene, its play managers, the layer and
// bomb gimmicks with the content's rules) and lets the automatic player make a few moves on it, so a
// fuzz target reaches construction, matching, falling and the gimmicks with each accepted level.
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardPlay.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/SwapManager.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/LayerGimmicks.h"

namespace fuzz {

inline void PlayBoard(const puzzle::board::LevelData& level, int moves = 3, int maxFrames = 400,
                      const std::string& bombSettings = MT_SOURCE_DIR "/content/board/bomb_settings.json") {
  engine::Log::SetConsoleOutput(false);
  engine::Engine engine;
  engine.random.InitState(7);
  auto scene = puzzle::board::BoardScene::Create();
  auto play = puzzle::board::BoardPlayScene::Add(scene, MT_SOURCE_DIR "/content/board/bomb_rules.json");
  puzzle::gimmicks::LayerGimmicks::Install(scene);
  puzzle::gimmicks::InstallGimmicks(scene, bombSettings);
  if (scene.StartLevel(level)) {
    engine::Time::Get().fixedDeltaTime = 0.05f;
    scene.board->AutoPlayInterval = 0.05f;
    scene.board->SetIsAutoPlay(true);
    for (int frame = 0; frame < maxFrames && play.swap->ConsumedSwaps < moves; ++frame) engine.Step(0.05);
    scene.board->SetIsAutoPlay(false);
  }
  engine.DestroyAll();
}

}  // namespace fuzz
