/*
 * Worker work is counted in a State that the service and its scopes share, so a Scope can still
 * end after the service is gone. Begin raises running; End lowers it, raises endings and wakes the
 * sleepers. WaitForAny compares endings rather than running, because one piece ending while
 * another begins leaves running unchanged.
 */
#include "engine/OutsideWork.h"

#include <algorithm>
#include <chrono>

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"

namespace engine {

OutsideWork::Scope& OutsideWork::Scope::operator=(Scope&& other) noexcept {
  if (this != &other) {
    // The piece held so far ends first; overwriting its state would leave running one too high for
    // good.
    End();
    m_state = std::move(other.m_state);
  }
  return *this;
}

void OutsideWork::Scope::End() {
  if (!m_state) return;
  {
    std::lock_guard lock(m_state->mutex);
    --m_state->running;
    ++m_state->endings;
  }
  m_state->ended.notify_all();
  // With the state gone, a second End, such as the destructor's after an explicit one, counts
  // nothing.
  m_state.reset();
}

OutsideWork::OutsideWork() : m_state(std::make_shared<Scope::State>()) {}

OutsideWork& OutsideWork::Get() {
  auto& e = Engine::Current();
  if (auto* w = e.GetService<OutsideWork>()) return *w;
  return *e.SetService(std::make_shared<OutsideWork>());
}

OutsideWork::Scope OutsideWork::Begin() {
  std::lock_guard lock(m_state->mutex);
  ++m_state->running;
  return Scope(m_state);
}

std::size_t OutsideWork::Pending() const {
  std::size_t n = 0;
  {
    std::lock_guard lock(m_state->mutex);
    n = m_state->running;
  }
  if (auto* http = Engine::Current().GetService<HttpClient>()) n += http->ActiveCount();
  return n;
}

bool OutsideWork::WaitForAny(double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::unique_lock lock(m_state->mutex);
  const std::uint64_t endings = m_state->endings;
  auto* http = Engine::Current().GetService<HttpClient>();
  if (!http || http->ActiveCount() == 0)
    return m_state->ended.wait_until(lock, deadline, [&] { return m_state->endings != endings; });
  // Transfers and workers at once: the transfers are polled in short slices between looks at the workers.
  const bool workers = m_state->running > 0;
  // Released while transfers are polled, since End needs this mutex to report a worker's end.
  lock.unlock();
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    double slice = std::chrono::duration<double>(deadline - now).count();
    // Capped at 2 ms, so a worker's end is noticed about one slice late at most.
    if (workers) slice = std::min(slice, 0.002);
    if (http->WaitForAnswer(slice)) return true;
    lock.lock();
    const bool ended = m_state->endings != endings;
    lock.unlock();
    if (ended) return true;
  }
  return false;
}

}  // namespace engine
