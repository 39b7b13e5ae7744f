// The window's audio: SDL_mixer channels. Tones are generated once per key as 16-bit stereo samples;
// files are decoded from their bytes (any format the mixer reads). Decoded sounds stay until shutdown,
// except long ones (music, some megabytes each once decoded): one of those goes when a sound is decoded
// while no channel plays it, so a screen's music does not stay after its screen.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"

namespace engine {
namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 64;  // a bonus time rings many effects at once

class SdlMixerBackend : public IAudioBackend {
 public:
  ~SdlMixerBackend() override {
    Mix_HaltChannel(-1);
    for (auto& [key, s] : m_sounds) Mix_FreeChunk(s.chunk);
    m_sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  int Play(const SoundRequest& sound, float volume, bool loop) override {
    Mix_Chunk* chunk = Decode(sound);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
      Log::Warn("Audio: no free channel for {}: {}", sound.cue, Mix_GetError());
      return 0;
    }
    Mix_Volume(channel, ToMixer(volume));
    // The id carries the channel and a generation, so a reused channel is not taken for the old voice.
    const int id = (++m_generation << 8) | channel;
    m_owner[channel] = id;
    return id;
  }
  void SetVolume(int voice, float volume) override {
    if (IsPlaying(voice)) Mix_Volume(voice & 0xff, ToMixer(volume));
  }
  void Stop(int voice) override {
    if (IsPlaying(voice)) Mix_HaltChannel(voice & 0xff);
  }
  void SetPaused(int voice, bool paused) override {
    if (!IsPlaying(voice)) return;
    if (paused) Mix_Pause(voice & 0xff);
    else Mix_Resume(voice & 0xff);
  }
  bool IsPlaying(int voice) const override {
    const int channel = voice & 0xff;
    auto it = m_owner.find(channel);
    return voice > 0 && it != m_owner.end() && it->second == voice && Mix_Playing(channel) != 0;
  }

 private:
  struct Decoded {
    Mix_Chunk* chunk = nullptr;
    std::vector<Sint16> samples;  // a tone's buffer, owned here while the chunk points into it
  };
  static int ToMixer(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  Mix_Chunk* Decode(const SoundRequest& sound) {
    if (auto it = m_sounds.find(sound.key); it != m_sounds.end()) return it->second.chunk;
    ReleaseSilentLongSounds();
    Decoded d;
    if (!sound.bytes.empty()) {
      SDL_RWops* rw = SDL_RWFromConstMem(sound.bytes.data(), static_cast<int>(sound.bytes.size()));
      d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
      if (!d.chunk) {
        Log::Warn("Audio: {} cannot be decoded: {}", sound.cue, Mix_GetError());
        return nullptr;
      }
    } else {
      const auto frames = static_cast<std::size_t>(sound.seconds * kRate);
      d.samples.resize(frames * 2);
      const std::size_t ramp = std::min<std::size_t>(frames / 2, kRate / 200);  // 5 ms, no clicks
      for (std::size_t i = 0; i < frames; ++i) {
        double amp = 0.3;
        if (i < ramp) amp *= static_cast<double>(i) / ramp;
        if (frames - i < ramp) amp *= static_cast<double>(frames - i) / ramp;
        const auto v = static_cast<Sint16>(amp * 32767 * std::sin(2 * M_PI * sound.toneHz * i / kRate));
        d.samples[2 * i] = d.samples[2 * i + 1] = v;
      }
      d.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(d.samples.data()),
                                  static_cast<Uint32>(d.samples.size() * sizeof(Sint16)));
      if (!d.chunk) return nullptr;
    }
    Mix_Chunk* chunk = d.chunk;
    m_sounds.emplace(sound.key, std::move(d));
    return chunk;
  }

  // Long sounds that no channel plays any more are freed (before the next decode takes their place).
  void ReleaseSilentLongSounds() {
    constexpr Uint32 kLongBytes = 1u << 20;  // about six seconds of decoded stereo
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
      Mix_Chunk* chunk = it->second.chunk;
      bool playing = false;
      for (int c = 0; c < kChannels && !playing; ++c) playing = Mix_Playing(c) != 0 && Mix_GetChunk(c) == chunk;
      if (chunk->alen >= kLongBytes && !playing) {
        Mix_FreeChunk(chunk);
        it = m_sounds.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::map<std::string, Decoded> m_sounds;
  std::map<int, int> m_owner;  // channel -> voice id
  int m_generation = 0;
};

}  // namespace

std::unique_ptr<IAudioBackend> OpenSdlMixerBackend(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::make_unique<SdlMixerBackend>();
}

}  // namespace engine
