#pragma once
// The sounds the dialog framework asks for: the in/out cue pair of a transition and the confirmation sound
// of a choice. The sound subsystem sits above the dialogs in the build order, so it plugs its player in here;
// with nothing plugged in the dialogs stay silent.
#include <memory>
#include <string>
#include <utility>

#include "foundation/appstate/Services.h"

namespace ui {

// Effects play through the sound player's PlaySeByName, on its shared source.
class IDialogSound : public foundation::ISoundPlayer {
 public:
  // The in-cue and out-cue names of a sound pair of the sound settings; empty names play nothing.
  virtual std::pair<std::string, std::string> CueNames(int soundPair) = 0;
  // The confirmation sound of a choice other than closing.
  virtual void PlaySE_Maru() = 0;
  // Switches a sound group (0 music, 1 effects, 2 voices) on or off; the settings menu's switches.
  virtual void SetVolumeEnable(int group, bool enable) {
    (void)group;
    (void)enable;
  }
};

class DialogSound {
 public:
  // Installs the player of the current engine (null removes it).
  static void Set(std::shared_ptr<IDialogSound> sound);
  // The installed player, or null.
  static IDialogSound* Get();
};

}  // namespace ui
