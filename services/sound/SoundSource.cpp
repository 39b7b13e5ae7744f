/*
 * Plays a cue through the audio player and keeps the ids it began, so that stopping, pausing and
 * resuming reach earlier playbacks too, while the status looks at the last one alone.
 */
#include "services/sound/SoundSource.h"

#include <algorithm>

#include "engine/audio/AudioPlayer.h"

namespace services {

void SoundSource::Prune() {
  auto& player = engine::AudioPlayer::Get();
  std::erase_if(m_playbacks, [&](int id) { return !player.IsPlaying(id); });
}

void SoundSource::Play() {
  auto& player = engine::AudioPlayer::Get();
  Prune();
  int id = 0;
  if (m_music) {
    id = player.PlayMusic(cueName, 0, cueSheet);
  } else {
    engine::PlayOptions options;
    options.sheet = cueSheet;
    options.loop = loop;
    id = player.Play(cueName, options);
  }
  // Id 0 means nothing began. Earlier ids stay in the list, so Stop still reaches them, but status
  // answers Error until a later Play succeeds.
  m_failed = id == 0;
  m_stopped = false;
  m_last = id;
  if (id != 0 && std::find(m_playbacks.begin(), m_playbacks.end(), id) == m_playbacks.end()) m_playbacks.push_back(id);
}

void SoundSource::Stop() {
  auto& player = engine::AudioPlayer::Get();
  for (int id : m_playbacks) {
    // StopMusic is for the piece that is still the current music; a playback replaced since then
    // is stopped by its id.
    if (m_music && player.CurrentMusic() == id) player.StopMusic();
    else player.Stop(id);
  }
  m_playbacks.clear();
  m_stopped = true;
}

void SoundSource::Pause() {
  for (int id : m_playbacks) engine::AudioPlayer::Get().SetPaused(id, true);
}

void SoundSource::Resume() {
  for (int id : m_playbacks) engine::AudioPlayer::Get().SetPaused(id, false);
}

PlaybackStatus SoundSource::status() const {
  if (m_failed) return PlaybackStatus::Error;
  if (m_stopped || m_last == 0) return PlaybackStatus::Stop;
  return engine::AudioPlayer::Get().IsPlaying(m_last) ? PlaybackStatus::Playing : PlaybackStatus::PlayEnd;
}

}  // namespace services
