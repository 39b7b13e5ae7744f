#pragma once
// The one place that talks to the cue-sheet player: which sheets are registered, which sheet holds each
// cue (cue names are lower-case and unique; the sheet registered last wins), the shared effect and music
// sources, a pool of numbered channels that grows and never shrinks, the category volumes the player's
// settings switch, and the game-wide selector label that picks the main theme's arrangement.
//
// When it first runs it waits for the sound settings, registers the six default sheets and mutes the
// groups the saved settings turned off; then Initialized is true. A default sheet the player does not have
// is logged and skipped. Playing a cue no registered sheet holds is logged and answers -1.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Singleton.h"
#include "services/sound/SoundSettings.h"
#include "services/sound/SoundSource.h"

namespace engine {
struct CueSheet;
}

namespace services {

class SoundManager : public foundation::SingletonDontDestroy<SoundManager> {
 public:
  static constexpr const char* BgmCategory = "bgm";
  static constexpr const char* SECategory = "se";
  static constexpr const char* CharaSeCategory = "charase";
  static constexpr const char* MainThemeSelector = foundation::ISoundPlayer::MainThemeSelector;
  static constexpr const char* MainThemeLabelInTitle = foundation::ISoundPlayer::MainThemeLabelInTitle;
  static constexpr const char* MainThemeLabelInField = foundation::ISoundPlayer::MainThemeLabelInField;
  static const std::vector<std::string> DefaultSheetNames;

  bool Initialized = false;
  std::vector<std::unique_ptr<SoundSource>> Channels;
  std::map<std::string, std::string> CueSheetPair;  // cue name -> sheet name
  SoundSource m_SECommonSource{false};
  SoundSource m_BgmCommonSource{true};

  // Waits while the sheet loads, then enters each of its cues under the sheet's name. A sheet the player
  // does not have is logged and registers nothing.
  engine::Task<void> RegisterSheetName(std::string sheetName);

  // The channel number, or -1 for the shared source and for a cue no sheet holds.
  int PlaySE(std::string cueName, bool isLoop, bool isAllocateChannel = true, bool isToLower = true);
  // Always -1.
  int PlayBgm(std::string cueName, bool isToLower = true);
  int AllocateChannelAndPlay(const std::string& sheetName, const std::string& cueName, bool isLoop);
  void Stop(int ch);
  void Pause(int ch);
  void Resume(int ch);
  void StopBgm();
  void SetVolumeEnable(Group group, bool enable);
  void SetSelectorLabel(const std::string& selector, const std::string& label);
  // The player's sheet of that name, null when none. Asked each time rather than cached: a sheet the
  // download replaces or removes must not leave a stale handle behind.
  const engine::CueSheet* operator[](const std::string& sheetName) const;
  // The sheet of a cue; empty when no registered sheet holds it.
  std::string SheetOfCue(const std::string& cueName) const;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> Startup();
  SoundSource* Channel(int ch);
  engine::Task<void> m_startup;
};

// "SE_PUZ_PIECE01" -> "se_puz_piece01" (ASCII letters only; cue names are ASCII).
std::string ToLowerCue(std::string name);

}  // namespace services
