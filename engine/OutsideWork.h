#pragma once
// What the game awaits from outside the player loop: the HTTP client's transfers and work on worker threads.
// A loop that steps its own clock asks whether the game waits on any of it, and can sleep in real time until
// a piece ends, so its frames do not outrun the world outside (see RealTimePacer).
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace engine {

class Engine;

class OutsideWork {
 public:
  // Counts one piece of worker-thread work from its making to its end; may end on any thread.
  class Scope {
   public:
    Scope() = default;
    Scope(Scope&&) noexcept = default;
    Scope& operator=(Scope&& other) noexcept;
    ~Scope() { End(); }
    void End();

   private:
    friend class OutsideWork;
    struct State;
    explicit Scope(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
  };

  // The current engine's, made on first use.
  static OutsideWork& Get();

  Scope Begin();
  // Pieces of worker work running plus transfers of the engine's HTTP client.
  std::size_t Pending() const;
  // Sleeps up to `seconds` of real time, ending early when a piece of work or a transfer ends; true then.
  bool WaitForAny(double seconds);

  OutsideWork();

 private:
  std::shared_ptr<Scope::State> m_state;
};

struct OutsideWork::Scope::State {
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t running = 0;
  std::uint64_t endings = 0;
};

}  // namespace engine
