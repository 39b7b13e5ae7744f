#pragma once
// Where suspended tasks wait for the loop. An awaiter registers itself with a wake condition (a time, a
// frame, a predicate, a loop phase); the loop checks the waiters of each phase once a frame and resumes
// those that are due or whose token was cancelled. A waiter registered during a check waits for the next one.
#include <coroutine>
#include <cstdint>
#include <vector>

#include "engine/Cancellation.h"

namespace engine {

enum class LoopPhase { Update, FixedUpdate, LateUpdate, EndOfFrame };

class Scheduler;

// Base of every loop awaiter. It lives in the suspended coroutine's frame until it is resumed.
struct LoopWaiter {
  std::coroutine_handle<> handle;
  CancellationToken token;
  bool cancelled = false;
  virtual ~LoopWaiter() = default;
  // True when the waiter should resume now.
  virtual bool IsDue(const Scheduler& s) const = 0;
};

class Scheduler {
 public:
  void Add(LoopWaiter* w, LoopPhase phase) { lists_[static_cast<int>(phase)].push_back(w); }
  // Resumes the due and cancelled waiters of one phase. Most phases of most frames have none: that check
  // stays inline.
  void Run(LoopPhase phase) {
    auto& list = lists_[static_cast<int>(phase)];
    if (!list.empty()) RunList(list);
  }
  std::size_t PendingCount() const;
  // Resumes every waiter as cancelled, repeatedly, until none is left (engine shutdown).
  void CancelAll();

  double scaledTime = 0;
  double unscaledTime = 0;
  std::int64_t frame = 0;

 private:
  void RunList(std::vector<LoopWaiter*>& list);
  std::vector<LoopWaiter*> lists_[4];
  std::vector<LoopWaiter*> running_;
  bool cancellingAll_ = false;
};

}  // namespace engine
