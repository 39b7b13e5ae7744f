#pragma once
// A counting gate for tasks on the main loop: WaitAsync completes when a slot is free, in the order the
// waiters arrived. The state is shared, so a release made by a task that outlives its owner is safe.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>

#include "engine/Task.h"

namespace net {

class AsyncSemaphore {
 private:
  struct State {
    int free = 1;
    std::int64_t nextTicket = 0;
    std::int64_t serving = 0;
    std::set<std::int64_t> abandoned;  // waiters that were cancelled before their turn
    void SkipAbandoned() {
      while (abandoned.erase(serving)) ++serving;
    }
  };

 public:
  explicit AsyncSemaphore(int count = 1) : m_state(std::make_shared<State>()) { m_state->free = count; }

  // A held slot; releasing it (or dropping it) lets the next waiter in.
  class Slot {
   public:
    Slot() = default;
    Slot(Slot&& o) noexcept : m_state(std::move(o.m_state)) {}
    Slot& operator=(Slot&& o) noexcept {
      Release();
      m_state = std::move(o.m_state);
      return *this;
    }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot() { Release(); }
    void Release() {
      if (auto s = std::move(m_state)) ++s->free;
    }

   private:
    friend class AsyncSemaphore;
    explicit Slot(std::shared_ptr<State> s) : m_state(std::move(s)) {}
    std::shared_ptr<State> m_state;
  };

  // Waits without a time limit and without cancellation of its own.
  engine::Task<Slot> WaitAsync() {
    std::shared_ptr<State> state = m_state;
    const std::int64_t ticket = state->nextTicket++;
    std::function<bool()> myTurn = [state, ticket] { return state->serving == ticket && state->free > 0; };
    try {
      co_await engine::WaitUntil(myTurn);
    } catch (...) {
      state->abandoned.insert(ticket);
      state->SkipAbandoned();
      throw;
    }
    --state->free;
    ++state->serving;
    state->SkipAbandoned();
    co_return Slot(state);
  }

  int CurrentCount() const { return m_state->free; }
  // Tasks waiting for a slot.
  std::int64_t WaitingCount() const {
    return m_state->nextTicket - m_state->serving - static_cast<std::int64_t>(m_state->abandoned.size());
  }

 private:
  std::shared_ptr<State> m_state;
};

}  // namespace net
