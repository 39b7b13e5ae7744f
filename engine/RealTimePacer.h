#pragma once
// Keeps a loop that steps fixed frames of game time from outrunning real time while the game only waits on
// outside work (the server, files on a worker): after such a frame it sleeps until the wall clock has caught
// up with the frames stepped, or until a piece of that work ends. With nothing outside to wait for it does
// not sleep, so game logic (a level played by the automatic player) runs as fast as it computes. Frame
// counts and time limits of the game clock thus mean the same on a quiet and on a loaded machine. Tests that
// step an engine by hand use no pacer and never sleep.
#include <cstddef>
#include <functional>

namespace engine {

class RealTimePacer {
 public:
  // Where the pacer reads the world: the wall clock in seconds, the outside work pending, and a sleep of
  // up to the given seconds that ends early (answering true) when a piece of outside work ends.
  struct World {
    std::function<double()> now;
    std::function<std::size_t()> pending;
    std::function<bool(double)> waitForAny;
  };
  // The current engine's outside work and the steady clock.
  static World RealWorld();

  RealTimePacer(double stepSeconds, World world);
  explicit RealTimePacer(double stepSeconds) : RealTimePacer(stepSeconds, RealWorld()) {}

  // Called after each frame of `stepSeconds`.
  void AfterFrame();
  // Whether the last frame ended with the game waiting on outside work.
  bool IsWaiting() const { return m_waiting; }
  // Seconds slept so far.
  double sleptSeconds() const { return m_slept; }

 private:
  double m_step;
  World m_world;
  bool m_waiting = false;
  double m_due = 0;  // the wall time the next frame may start at while the game waits
  double m_slept = 0;
};

}  // namespace engine
