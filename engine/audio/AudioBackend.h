#pragma once
// Where the audio player's voices sound. The player decides what plays and how loud (cue, category,
// fades); a backend only starts, re-levels and stops voices. The null backend records what would play
// and is used in tests and headless runs; the SDL_mixer backend plays through the sound card.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The sound of one cue: a file's bytes, or a tone to generate.
struct SoundRequest {
  std::string cue;
  std::string key;    // the same key means the same sound, so a backend may keep it decoded
  std::string bytes;  // a wave file's bytes; empty for a tone
  double toneHz = 0;
  double seconds = 0;
};

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;
  // A voice id above 0, or 0 when the sound cannot play (logged by the backend). Volume 0 to 1.
  virtual int Play(const SoundRequest& sound, float volume, bool loop) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  // A paused voice keeps its place and sounds again when resumed; it still counts as playing.
  virtual void SetPaused(int voice, bool paused) = 0;
  // The player's clock, once a frame; a backend with its own clock ignores it.
  virtual void Advance(double seconds) { (void)seconds; }
};

// Records every voice instead of playing it. A tone ends once its length has been advanced past; a file
// voice (its length unknown here) ends at the next Advance unless it loops.
class NullAudioBackend : public IAudioBackend {
 public:
  struct Voice {
    int id = 0;
    std::string cue;
    float volume = 0;
    bool loop = false;
    double remaining = 0;
    bool playing = false;
    bool paused = false;
  };

  int Play(const SoundRequest& sound, float volume, bool loop) override;
  void SetVolume(int voice, float volume) override;
  void Stop(int voice) override;
  bool IsPlaying(int voice) const override;
  void SetPaused(int voice, bool paused) override;
  void Advance(double seconds) override;

  // Every voice started, in order (stopped ones included).
  const std::vector<Voice>& voices() const { return m_voices; }
  const Voice* Find(int voice) const;
  std::vector<std::string> PlayedCues() const;

 private:
  Voice* FindMutable(int voice);
  std::vector<Voice> m_voices;
};

// The SDL_mixer backend; null (with `error`) when no audio device opens.
std::unique_ptr<IAudioBackend> OpenSdlMixerBackend(std::string& error);

}  // namespace engine
