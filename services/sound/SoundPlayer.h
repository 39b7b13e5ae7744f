#pragma once
// The game-wide front for playing sounds by name: no loop, lower-cased names, the named system sounds.
// Screens, the board, the dialogs and the story scripts (target "Sound") play through it; the sound
// manager behind it owns the player. Without a manager everything is silent and answers -1.
#include <string>

#include "foundation/core/Singleton.h"

namespace services {

class SoundPlayer : public foundation::SingletonDontDestroy<SoundPlayer> {
 public:
  static constexpr const char* ScriptTargetName = "Sound";

  int PlaySeByName(const std::string& cueName, bool isAllocateChannel = true, const std::string& sheetName = {});
  int PlaySysSeByName(const std::string& cueName, bool isAllocateChannel = true);
  int PlayJingleSeByName(const std::string& cueName, bool isAllocateChannel = true);
  int PlayCharSeByName(const std::string& cueName, bool isAllocateChannel = true);
  // Both flags are not used: looping belongs to the music cue.
  int PlayBgmByName(const std::string& cueName, bool isLoop = false, bool isAllocateChannel = true);
  void StopBgm();
  void Stop(int ch);
  void Pause(int ch);
  void Resume(int ch);
  void PlaySE_Cursor();
  void PlaySE_Delete();
  void PlaySE_Maru();
  void PlaySE_OK();
  void PlaySE_Scroll();

 protected:
  // Registers the script target "Sound" when a script engine is there.
  void Start() override;
};

// Makes the sound player the one every lower part plays through (the board, the level flow, the
// dialogs' transitions and confirmations) and the script target "Sound"; safe once the player is gone.
void InstallSoundPlayerServices();

}  // namespace services
