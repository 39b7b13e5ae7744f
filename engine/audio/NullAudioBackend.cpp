/*
 * Keeps a record of each started voice and lets time passed to Advance end it, so playback can be
 * followed without a sound device.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

int NullAudioBackend::Play(const SoundRequest& sound, float volume, bool loop) {
  Voice v;
  // The id is the index plus one, which FindMutable undoes; this holds because voices are never
  // removed. A pointer from Find may dangle after the next Play, since the vector can grow.
  v.id = static_cast<int>(m_voices.size()) + 1;
  v.cue = sound.cue;
  v.volume = volume;
  v.loop = loop;
  v.remaining = sound.bytes.empty() ? sound.seconds : 0;
  v.playing = true;
  m_voices.push_back(v);
  return v.id;
}

NullAudioBackend::Voice* NullAudioBackend::FindMutable(int voice) {
  return voice > 0 && voice <= static_cast<int>(m_voices.size()) ? &m_voices[static_cast<std::size_t>(voice - 1)]
                                                                  : nullptr;
}
const NullAudioBackend::Voice* NullAudioBackend::Find(int voice) const {
  return const_cast<NullAudioBackend*>(this)->FindMutable(voice);
}

void NullAudioBackend::SetVolume(int voice, float volume) {
  if (Voice* v = FindMutable(voice); v && v->playing) v->volume = volume;
}
void NullAudioBackend::Stop(int voice) {
  if (Voice* v = FindMutable(voice)) v->playing = false;
}
void NullAudioBackend::SetPaused(int voice, bool paused) {
  if (Voice* v = FindMutable(voice); v && v->playing) v->paused = paused;
}
bool NullAudioBackend::IsPlaying(int voice) const {
  const Voice* v = Find(voice);
  return v && v->playing;
}
void NullAudioBackend::Advance(double seconds) {
  for (auto& v : m_voices) {
    if (!v.playing || v.loop || v.paused) continue;
    v.remaining -= seconds;
    // A tone of 0.12 seconds stepped by 0.1 has 0.02 left, then ends on the second step. A file
    // voice starts at 0 and ends on the first.
    if (v.remaining <= 0) v.playing = false;
  }
}

std::vector<std::string> NullAudioBackend::PlayedCues() const {
  std::vector<std::string> out;
  for (const auto& v : m_voices) out.push_back(v.cue);
  return out;
}

}  // namespace engine
