#pragma once
// A home stage without the home stage: a manual clock, stored preferences in a temporary folder, the app
// data, and the real start-up gate (its master data step stands in; the settings are read by the real
// settings loader when a catalogue is given, else stand in too).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/appstate/AppData.h"
#include "foundation/persistence/SaveData.h"

namespace fieldtest {

inline engine::Task<void> Done() { co_return; }

struct FieldScene {
  engine::Engine engine;
  std::filesystem::path dir;
  foundation::AppData* app = nullptr;
  boot::Initializer* initializer = nullptr;

  explicit FieldScene(bool realSettings = false) {
    engine::Log::SetConsoleOutput(false);
    engine::Log::ClearRecent();
    dir = std::filesystem::temp_directory_path() /
          ("mt-field-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Files::SetDataFolder(dir);
    engine.SetService(std::make_shared<engine::Prefs>(dir / "prefs"));
    foundation::SaveData::Instance().LoadSaveData();
    app = engine::GameObject::Create("AppData")->AddComponent<foundation::AppData>();
    engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
    initializer = engine::GameObject::Create("Initializer")->AddComponent<boot::Initializer>();
    initializer->masterDataStep = [] { return Done(); };
    if (!realSettings) initializer->settingsStep = [] { return Done(); };
  }
  ~FieldScene() {
    engine.DestroyAll();
    std::filesystem::remove_all(dir);
  }
  void Frames(int n) { engine.StepFrames(n); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) { return engine.StepUntil(done, maxFrames); }
  // Stores text as the script storage does, under key.
  static void Store(const std::string& key, const std::string& text) {
    foundation::SaveData::Instance().SaveText(key, text, true);
  }
  static bool Logged(const std::string& text) {
    auto lines = engine::Log::RecentLines();
    return std::any_of(lines.begin(), lines.end(), [&](const engine::LogLine& l) { return l.text == text; });
  }
};

}  // namespace fieldtest
