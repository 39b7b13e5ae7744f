#include "engine/Scheduler.h"

#include <utility>

namespace engine {

void Scheduler::RunList(std::vector<LoopWaiter*>& list) {
  // Swap into a reused buffer: waiters added while resuming go to the fresh list for the next check.
  running_.clear();
  std::swap(running_, list);
  std::vector<LoopWaiter*> batch;
  std::swap(batch, running_);
  for (std::size_t i = 0; i < batch.size(); ++i) {
    LoopWaiter* w = batch[i];
    if (w->token.IsCancellationRequested() || cancellingAll_) {
      w->cancelled = true;
      w->handle.resume();
    } else if (w->IsDue(*this)) {
      w->handle.resume();
    } else {
      list.push_back(w);
    }
  }
  batch.clear();
  std::swap(batch, running_);  // keep the capacity for the next frame
}

std::size_t Scheduler::PendingCount() const {
  std::size_t n = 0;
  for (auto& l : lists_) n += l.size();
  return n;
}

void Scheduler::CancelAll() {
  cancellingAll_ = true;
  for (int round = 0; round < 64 && PendingCount() > 0; ++round)
    for (int p = 0; p < 4; ++p) Run(static_cast<LoopPhase>(p));
  cancellingAll_ = false;
}

}  // namespace engine
