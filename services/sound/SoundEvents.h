#pragma once
// Sounds started by animations and faces (SoundAnimationEvent, optionally from a positional source) and
// the in/out cues of a screen wipe (WipeSound), which follows the scene fade's two events.
#include <string>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "services/sound/SoundSettings.h"

namespace services {

class SoundSource3D;

class SoundAnimationEvent : public engine::Component {
 public:
  std::string m_aliasOld, m_aliasNew;  // inactive while m_aliasOld is empty
  engine::Handle<SoundSource3D> m_3DSoundSource;

  // An animation event: its text is the cue name, its number the (unused) volume.
  void PlayAnimatedSoundID(const std::string& stringParameter, int intParameter);
  void PlaySound(const std::string& cueName, int volume);
  // Every occurrence of m_aliasOld replaced by m_aliasNew (case-sensitive), then lower-cased.
  std::string ApplyAlias(std::string cueName) const;
};

class WipeSound : public engine::Component {
 public:
  SoundPair m_soundPair = SoundPair::Wipe;

  void PlaySE_WipeIn();
  void PlaySE_WipeOut();
  // Attaches to the fade's fade-in and fade-out events, each handler once however often it is called;
  // the fade that owns the wipe calls it when the wipe is made.
  void AttachToFade(engine::Observable<engine::Unit> onFadeIn, engine::Observable<engine::Unit> onFadeOut);

 protected:
  // Attaches to the scene fade, which the start-up makes after the sound.
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Subscription m_fadeIn, m_fadeOut;
};

}  // namespace services
