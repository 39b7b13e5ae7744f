#pragma once
// One source of the cue-sheet player: it is given a sheet, a cue and a loop flag, started, stopped, paused
// and resumed, and reports the state of what it played last. An effect source lets what it started before
// ring on; the music source holds one piece at a time, the player's music voice.
#include <string>
#include <vector>

namespace services {

enum class PlaybackStatus { Stop, Prep, Playing, PlayEnd, Error };

class SoundSource {
 public:
  explicit SoundSource(bool music = false) : m_music(music) {}

  std::string cueSheet;
  std::string cueName;
  bool loop = false;

  void Play();
  void Stop();
  void Pause();
  void Resume();
  PlaybackStatus status() const;
  // The player's id of the last playback, 0 when none began.
  int playback() const { return m_last; }

 private:
  void Prune();
  bool m_music;
  std::vector<int> m_playbacks;  // started and not yet over
  int m_last = 0;
  bool m_failed = false;
  bool m_stopped = true;
};

}  // namespace services
