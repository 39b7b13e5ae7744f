#pragma once
// The game as a player starts it: builds the first scene once, in one place. It brings up every system
// manager the game's subsystems wait for (network manager, online checks, app data with the hearts,
// inventory over the item master, user dictionary, wallet and purchases, save data with its upload), the
// scene graph "SceneTransition" with its stages, the initializer (global parameters, settings assets,
// master data), the wipes and the scene transition manager, which shows the logo and then the title.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace boot {

class SceneTransitionContainer;

// What the upper layers add to the scene graph once it is loaded and before it starts (the script bridge
// its scene states); an engine service, set by whoever registers the stages that need it.
class IStateBehaviours {
 public:
  virtual ~IStateBehaviours() = default;
  virtual void AddTo(SceneTransitionContainer& container) = 0;
};

struct BootOptions {
  // The content folder: the local asset catalogue ("catalog.json") and the scene graph.
  std::filesystem::path contentFolder = "content";
  std::string graphFile = "boot/SceneTransition.json";
  // The screens loaded on demand: their names, templates and parent object (missing: none registered).
  std::string dynamicPrefabsFile = "boot/DynamicPrefabs.json";
  // Whether downloaded content may replace the shipped one (the title then checks for downloads).
  bool updatable = true;
  // Prints every finished scene change and the start-up timing on standard output.
  bool printSceneChanges = false;
  // The moment the process started, for the timing.
  std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
};

// Builds the first scene in the current engine; false with `error` when the content cannot be read.
bool StartGame(const BootOptions& options, std::string* error = nullptr);

// Creates the system managers and registers the services (once per engine).
void CreateSystemManagers();

// Before the application ends: writes every record with a pending save at once and asks for the save
// data's upload. Then IsQuitFlushDone tells whether the upload has ended (the caller steps the loop).
void BeginQuitFlush();
bool IsQuitFlushDone();

}  // namespace boot
