#pragma once
// Platform facts the game asks for by name: the folder paths, the address of the asset bundles built from
// a host and a version, and switches for logging and screen sleep. The display switches go through
// IDisplaySettings, which the window backend registers as an engine service; headless runs have none and
// the switches only take note.
#include <string>

#include "engine/render/DisplaySettings.h"

namespace foundation {

using IDisplaySettings = engine::IDisplaySettings;

class AppInfo {
 public:
  enum class Platform { Android, IPhone, Other };

  static int assetsVersion();
  static void SetAssetsVersion(int version);
  static const std::string& assetsHost();
  static void SetAssetsHost(std::string host);
  // Empty while the host is empty; else host + "/assets/" + version + the platform folder.
  static std::string assetsUrl(Platform platform = CurrentPlatform());

  static std::string streamingAssetsPath();
  static void SetStreamingAssetsPath(std::string path);
  static std::string streamingAssetsUrl(Platform platform = CurrentPlatform());
  static std::string persistentDataPath();
  static std::string temporaryCachePath();

  // Empties the host and turns the console log output off (lines still reach the in-game console).
  static void Init();
  static void ScreenNeverSleep(bool flag);

  static constexpr Platform CurrentPlatform() { return Platform::Other; }

 private:
  struct State;
  static State& Get();
};

}  // namespace foundation
