/*
 * Starts cues from animation events and from the scene fade. SoundAnimationEvent rewrites the cue
 * name, then prefers its positional source over the shared player. WipeSound looks its pair up in
 * the sound settings each time the fade fires, so settings replaced later take effect; without
 * settings, player or cue name the wipe is silent.
 */
#include "services/sound/SoundEvents.h"

#include "boot/Fade.h"
#include "services/sound/PositionalSound.h"
#include "services/sound/SoundManager.h"
#include "services/sound/SoundPlayer.h"

namespace services {

std::string SoundAnimationEvent::ApplyAlias(std::string cueName) const {
  // The search resumes behind the inserted text, so a new alias that contains the old one cannot
  // loop forever: with "01" to "001", "se_01" becomes "se_001" and the next search starts at 6.
  if (!m_aliasOld.empty())
    for (std::size_t at = cueName.find(m_aliasOld); at != std::string::npos;
         at = cueName.find(m_aliasOld, at + m_aliasNew.size()))
      cueName.replace(at, m_aliasOld.size(), m_aliasNew);
  return ToLowerCue(std::move(cueName));
}

void SoundAnimationEvent::PlayAnimatedSoundID(const std::string& stringParameter, int intParameter) {
  PlaySound(ApplyAlias(stringParameter), intParameter);
}

void SoundAnimationEvent::PlaySound(const std::string& cueName, int) {
  const std::string name = ApplyAlias(cueName);
  if (auto* source = m_3DSoundSource.Get()) {
    source->Play(name);
    return;
  }
  if (auto* player = SoundPlayer::TryInstance()) player->PlaySeByName(name, false);
}

namespace {
void PlayPairCue(SoundPair pair, bool in) {
  auto* settings = SoundSettings::Instance();
  if (!settings) return;
  const SoundPairSet& set = (*settings)[pair];
  const std::string& cue = in ? set.inCueName : set.outCueName;
  if (cue.empty()) return;
  if (auto* player = SoundPlayer::TryInstance()) player->PlaySeByName(cue, false);
}
}  // namespace

void WipeSound::PlaySE_WipeIn() { PlayPairCue(m_soundPair, true); }
void WipeSound::PlaySE_WipeOut() { PlayPairCue(m_soundPair, false); }

void WipeSound::AttachToFade(engine::Observable<engine::Unit> onFadeIn, engine::Observable<engine::Unit> onFadeOut) {
  // Dropping the old subscriptions first keeps a second call, such as Start after the owner's,
  // from playing each cue twice.
  m_fadeIn.Dispose();
  m_fadeOut.Dispose();
  // The handlers capture a handle and test it, so an event that arrives after this component is
  // gone does nothing.
  engine::Handle<WipeSound> self = this;
  m_fadeIn = onFadeIn.Subscribe([self](const engine::Unit&) {
    if (auto* w = self.Get()) w->PlaySE_WipeIn();
  });
  m_fadeOut = onFadeOut.Subscribe([self](const engine::Unit&) {
    if (auto* w = self.Get()) w->PlaySE_WipeOut();
  });
}

void WipeSound::Start() {
  if (auto* fade = boot::Fade::TryInstance()) AttachToFade(fade->OnFadeIn.AsObservable(), fade->OnFadeOut.AsObservable());
}

void WipeSound::OnDestroy() {
  m_fadeIn.Dispose();
  m_fadeOut.Dispose();
}

}  // namespace services
