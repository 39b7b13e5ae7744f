#pragma once
// The engine's cue-sheet player: cue sheets are added (from content JSON, or from memory with a bound
// sound archive), cues are played and stopped by name, every cue belongs to a category whose volume
// scales its voices, and one music voice at a time fades in and out. Fades run on the loop's unscaled
// clock (a frame hook), so pausing the game's time scale does not freeze them and tests step them by hand.
//
// A sound archive is a zip of wave files; a sheet bound to one takes its cues' files from its entries,
// an unbound sheet from loose files under the sound folder. The backend is the null one until the window
// sets the mixer's.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/CueSheet.h"

namespace engine {

class AssetBundle;
class Engine;

// How one cue is played: from a named sheet (else the most recently added sheet that has it), with its own
// loop flag or the caller's, at a call volume 0 to 1.
struct PlayOptions {
  std::string sheet;
  std::optional<bool> loop;
  float volume = 1;
};

class AudioPlayer {
 public:
  // The player of the current engine, made with the null backend on first use.
  static AudioPlayer& Get();
  explicit AudioPlayer(Engine* engine = nullptr);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Replaces the backend; what played stops.
  void SetBackend(std::unique_ptr<IAudioBackend> backend);
  IAudioBackend& backend() { return *m_backend; }
  // Where an unbound sheet's files are found (default: the working folder).
  void SetSoundFolder(std::filesystem::path folder) { m_soundFolder = std::move(folder); }

  // Sound archives. An id above 0, or 0 with `error` when the file does not open as an archive.
  std::uint32_t BindArchive(const std::filesystem::path& file, std::string& error);
  void UnbindArchive(std::uint32_t bindId);
  bool IsArchiveBound(std::uint32_t bindId) const { return m_archives.count(bindId) != 0; }

  // Adds a sheet (replacing one of the same name, whose voices stop), its files from `archive` when not
  // 0. False (logged) when a file cue names an entry the archive lacks.
  bool AddCueSheet(CueSheet sheet, std::uint32_t archive = 0);
  // Reads a sheet from a JSON file; false (logged) when it cannot be read or parsed.
  bool LoadCueSheetFile(const std::filesystem::path& file);
  // Stops the sheet's voices and forgets it.
  void RemoveCueSheet(const std::string& name);
  bool HasCueSheet(const std::string& name) const;
  // The added sheet of that name; null when none.
  const CueSheet* GetCueSheet(const std::string& name) const;
  std::vector<std::string> CueSheetNames() const;
  // The cue of that name in the sheets, the most recently added sheet first; null when none has it.
  const Cue* FindCue(const std::string& cueName) const;

  // A playback id above 0, or 0 (a missing cue is logged once) when nothing plays. `volume` 0 to 1.
  int Play(const std::string& cueName, float volume = 1);
  int Play(const std::string& cueName, const PlayOptions& options);
  void Stop(int playback);
  // A paused playback holds its place (and its fades) until resumed.
  void SetPaused(int playback, bool paused);
  bool IsPaused(int playback) const;
  // A per-playback factor 0 to 1 on top of the others (a positional source's distance, for one).
  void SetGain(int playback, float gain);
  void StopCue(const std::string& cueName);
  void StopAll();
  bool IsPlaying(int playback) const;
  // The playback's volume as sent to the backend (cue x call x gain x category x fade).
  float EffectiveVolume(int playback) const;

  void SetCategoryVolume(const std::string& category, float volume);
  float CategoryVolume(const std::string& category) const;

  // Game-wide selector labels: a cue with that selector started later plays the label's arrangement.
  void SetSelectorLabel(const std::string& selector, const std::string& label);
  std::string SelectorLabel(const std::string& selector) const;

  // Starts `cueName` (from `sheet` when given) as the music, fading in over `fadeSeconds`; the music before
  // fades out over the same time. The same cue already playing keeps playing. 0 when the cue cannot play.
  int PlayMusic(const std::string& cueName, double fadeSeconds = 0, const std::string& sheet = {});
  void StopMusic(double fadeSeconds = 0);
  int CurrentMusic() const { return m_music; }
  const std::string& CurrentMusicCue() const;

  // Advances fades and the backend by `seconds`; the frame hook calls it with the unscaled delta.
  void Update(double seconds);

 private:
  struct Sheet {
    CueSheet sheet;
    std::uint32_t archive = 0;
    std::uint64_t order = 0;
  };
  struct Playback {
    int voice = 0;
    std::string cue;
    std::string sheet;
    std::string category;
    float volume = 1;  // cue x call
    float gain = 1;
    bool paused = false;
    float fade = 1;
    float fadeFrom = 1, fadeTo = 1;
    double fadeElapsed = 0, fadeSeconds = 0;
    bool stopAfterFade = false;
  };
  std::optional<SoundRequest> Resolve(const Sheet& sheet, const Cue& cue);
  const Sheet* SheetOfCue(const std::string& cueName, const Cue** cue) const;
  float Effective(const Playback& p) const;
  void StartFade(Playback& p, float to, double seconds, bool stopAfter);
  void Drop(int playback);

  std::unique_ptr<IAudioBackend> m_backend;
  std::filesystem::path m_soundFolder;
  std::map<std::uint32_t, std::unique_ptr<AssetBundle>> m_archives;
  std::uint32_t m_nextArchive = 1;
  std::map<std::string, Sheet> m_sheets;
  std::uint64_t m_nextOrder = 1;
  std::map<int, Playback> m_playing;
  int m_nextPlayback = 1;
  std::map<std::string, float> m_categoryVolumes;
  std::map<std::string, std::string> m_selectorLabels;
  std::set<std::string> m_missingLogged;
  std::map<std::string, std::string> m_looseFiles;  // loose files read once, by path
  int m_music = 0;
  Subscription m_hook;
};

}  // namespace engine
