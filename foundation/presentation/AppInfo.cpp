/*
 * Keeps the asset version, asset host and content folder in one shared state object and builds
 * addresses from them on each call, so a setter's change shows in the next address asked for.
 */
#include "foundation/presentation/AppInfo.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/core/Singleton.h"

namespace foundation {

struct AppInfo::State : Singleton<AppInfo::State> {
  int s_assetsVersion = 0;
  std::string s_assetsHost;
  std::string streamingAssetsPath = "content";
};

AppInfo::State& AppInfo::Get() { return Singleton<State>::Instance(); }

int AppInfo::assetsVersion() { return Get().s_assetsVersion; }
void AppInfo::SetAssetsVersion(int version) { Get().s_assetsVersion = version; }
// The reference points into the shared state, so a later SetAssetsHost or Init changes the text it
// shows.
const std::string& AppInfo::assetsHost() { return Get().s_assetsHost; }
void AppInfo::SetAssetsHost(std::string host) { Get().s_assetsHost = std::move(host); }

std::string AppInfo::assetsUrl(Platform platform) {
  const auto& s = Get();
  if (s.s_assetsHost.empty()) return {};
  const char* folder = platform == Platform::Android ? "/android/" : platform == Platform::IPhone ? "/ios/" : "/win/";
  // Host "h" with version 12 on Android gives "h/assets/12/android/"; the host should carry no
  // trailing slash, or it doubles.
  return s.s_assetsHost + "/assets/" + std::to_string(s.s_assetsVersion) + folder;
}

std::string AppInfo::streamingAssetsPath() { return Get().streamingAssetsPath; }
void AppInfo::SetStreamingAssetsPath(std::string path) { Get().streamingAssetsPath = std::move(path); }

std::string AppInfo::streamingAssetsUrl(Platform platform) {
  if (platform == Platform::Android) return streamingAssetsPath();
  return "file://" + streamingAssetsPath();
}

std::string AppInfo::persistentDataPath() { return engine::Files::DataFolder().string(); }
std::string AppInfo::temporaryCachePath() { return (engine::Files::DataFolder() / "cache").string(); }

void AppInfo::Init() {
  // Leaves assetsUrl empty until a host is set again; version and content folder stay.
  Get().s_assetsHost.clear();
  engine::Log::SetConsoleOutput(false);
}

void AppInfo::ScreenNeverSleep(bool flag) {
  // Without a current engine or a display service the flag is dropped, not kept for later.
  if (!engine::Engine::HasCurrent()) return;
  if (auto* display = engine::Engine::Current().GetService<IDisplaySettings>()) display->SetScreenNeverSleep(flag);
}

}  // namespace foundation
