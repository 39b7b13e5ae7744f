/*
 * Builds the sound in dependent steps and connects it to the code that plays through it. Creation
 * installs the services, returns a manager that already exists, or else fills the audio player,
 * loads the settings and only then adds the components to one object. Starting the game's sound
 * adds a detached task that waits for the manager and then plays the music. The sheet registry and
 * the volume switches look the manager up at each call and do nothing while there is none.
 */
#include "services/sound/SoundStartup.h"

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"
#include "net/download/SoundLoader.h"
#include "puzzle/flow/SettingsWindow.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundEvents.h"
#include "services/sound/SoundPlayer.h"

namespace services {
namespace {

// The download registers its extra sheets here; the manager may come and go, this stays.
class SheetRegistry : public net::ISoundSheetRegistry {
 public:
  engine::Task<void> RegisterSheetName(std::string sheetName) override {
    auto* manager = SoundManager::TryInstance();
    if (!manager) co_return;
    engine::Task<void> registration = manager->RegisterSheetName(std::move(sheetName));
    co_await registration;
  }
};

}  // namespace

std::filesystem::path DefaultWaveFolder() {
#ifdef MT_SOUND_DIR
  return MT_SOUND_DIR;
#else
  return "sound";
#endif
}

SoundManager* CreateSoundManager(const SoundStartOptions& options) {
  auto& e = engine::Engine::Current();
  InstallSoundPlayerServices();
  if (!e.GetService<net::ISoundSheetRegistry>()) e.SetService<net::ISoundSheetRegistry>(std::make_shared<SheetRegistry>());
  if (auto* existing = SoundManager::TryInstance()) return existing;
  auto& player = engine::AudioPlayer::Get();
  if (options.openDevice) {
    std::string error;
    if (auto device = engine::OpenSdlMixerBackend(error)) player.SetBackend(std::move(device));
    else engine::Log::Warn("Sound: no sound device ({}); the game is silent", error);
  }
  player.SetSoundFolder(options.waveFolder.empty() ? DefaultWaveFolder() : options.waveFolder);
  for (const auto& name : SoundManager::DefaultSheetNames) {
    const auto file = options.sheetFolder / (name + ".json");
    if (!player.HasCueSheet(name) && !player.LoadCueSheetFile(file))
      engine::Log::Error("Sound: the default cue sheet {} is missing ({})", name, file.string());
  }
  if (!SoundSettings::Instance())
    if (auto settings = SoundSettings::Load(options.sheetFolder / "sound_settings.json")) settings->Setup();

  auto* go = engine::GameObject::Create("SoundManager");
  auto* manager = go->AddComponent<SoundManager>();
  go->AddComponent<SoundPlayer>();
  go->AddComponent<WipeSound>();
  return manager;
}

void StartGameSound(const SoundStartOptions& options, const std::string& musicCue) {
  SoundManager* manager = CreateSoundManager(options);
  if (musicCue.empty() || !manager) return;
  engine::Handle<SoundManager> handle = manager;
  // The handle turns null when the manager goes away; counting that as ready ends the wait instead
  // of reading a dead object.
  std::function<bool()> ready = [handle] { return !handle || handle->Initialized; };
  // The lambda captures nothing and takes its state as parameters, which the coroutine frame
  // keeps. Captures would die with the temporary lambda at the end of this statement, while the
  // task is still waiting.
  [](std::function<bool()> ready, std::string cue, engine::CancellationToken token) -> engine::Task<void> {
    co_await engine::WaitUntil(ready, token);
    if (auto* player = SoundPlayer::TryInstance()) player->PlayBgmByName(cue);
  }(std::move(ready), musicCue, manager->GetCancellationTokenOnDestroy()).Forget();
}

void InstallVolumeSwitches(puzzle::flow::SettingsWindow& window) {
  window.setVolumeEnable = [](puzzle::flow::SoundGroup group, bool enable) {
    // The cast carries the number over, so the window's groups must be numbered like Group: BGM 0,
    // SE 1, VOICE 2.
    if (auto* manager = SoundManager::TryInstance()) manager->SetVolumeEnable(static_cast<Group>(group), enable);
  };
}

}  // namespace services
