#pragma once
// Brings the sound up: the default cue sheets into the player, the sound settings, the manager and the
// player on an object that survives scene changes, and the services every lower part plays through (the
// board, the level flow, the dialogs, the download's sheet registration, the level's volume switches).
#include <filesystem>
#include <string>

namespace puzzle::flow {
class SettingsWindow;
}

namespace services {

class SoundManager;

struct SoundStartOptions {
  // The default sheets ("<name>.json" for each default sheet name) and "sound_settings.json".
  std::filesystem::path sheetFolder = "content/sound";
  // Where the sheets' wave files are; the build writes them (DefaultWaveFolder).
  std::filesystem::path waveFolder;
  // Plays through the sound device (SDL_mixer); silence, logged, when none opens.
  bool openDevice = false;
};

// The wave files this build generated from the content's sheets.
std::filesystem::path DefaultWaveFolder();

// Creates and registers the sound manager and the sound player once per engine (a second call answers
// the first manager). The manager finishes its start-up in the frames that follow (Initialized).
SoundManager* CreateSoundManager(const SoundStartOptions& options = {});

// The manager (CreateSoundManager), then `musicCue` as the music once the manager is up (none: no music).
// The game's sound as the level and board modes start it.
void StartGameSound(const SoundStartOptions& options, const std::string& musicCue);

// The level's music, sound and voice switches set their group's volume.
void InstallVolumeSwitches(puzzle::flow::SettingsWindow& window);

}  // namespace services
