#pragma once
// A level scene as the game runs it without a window: the content's board files, the level flow and the
// player's side (boosters, the failure path), the app data it reads, and a content level to start.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/appstate/AppData.h"
#include "puzzle/flow/LevelDataManager.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "puzzle/flow/LevelSession.h"

namespace fuzz {

// The content level at `relative` (under content/levels), read once.
inline const puzzle::board::LevelData& ContentLevel(const std::string& relative) {
  static std::map<std::string, puzzle::board::LevelData> levels;
  if (auto it = levels.find(relative); it != levels.end()) return it->second;
  auto text = engine::Files::ReadFile(MT_SOURCE_DIR "/content/levels/" + relative);
  auto read = text ? puzzle::flow::LevelDataManager::ReadAndConvert(*text) : std::nullopt;
  if (!read) std::abort();
  return levels.emplace(relative, std::move(*read)).first->second;
}

struct LevelScene {
  engine::Engine engine;
  foundation::AppData* app = nullptr;
  std::unique_ptr<puzzle::flow::LevelSession> session;
  std::unique_ptr<puzzle::flow::LevelPlayerSide> side;

  LevelScene() {
    engine::Log::SetConsoleOutput(false);
    engine.random.InitState(7);
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    session = puzzle::flow::LevelSession::FromContent(MT_SOURCE_DIR "/content");
    side = std::make_unique<puzzle::flow::LevelPlayerSide>(*session->flow);
    side->Wire();
  }
  ~LevelScene() {
    side.reset();
    session.reset();
    engine.DestroyAll();
  }
  // Starts the level and steps until its start screen has gone (the boosters are placed then) or
  // `frames` ran.
  void StartAndSettle(const puzzle::board::LevelData& level, int frames = 300) {
    session->Start(level);
    engine.StepUntil([this] { return !session->flow->startScreen.IsShown; }, frames, 1.0 / 30.0);
    engine.StepFrames(5, 1.0 / 30.0);
  }
};

}  // namespace fuzz
