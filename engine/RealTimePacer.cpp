#include "engine/RealTimePacer.h"

#include <chrono>

#include "engine/OutsideWork.h"

namespace engine {

RealTimePacer::World RealTimePacer::RealWorld() {
  World w;
  w.now = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  w.pending = [] { return OutsideWork::Get().Pending(); };
  w.waitForAny = [](double seconds) { return OutsideWork::Get().WaitForAny(seconds); };
  return w;
}

RealTimePacer::RealTimePacer(double stepSeconds, World world) : m_step(stepSeconds), m_world(std::move(world)) {}

void RealTimePacer::AfterFrame() {
  const bool waiting = m_world.pending() > 0;
  const double now = m_world.now();
  if (!m_waiting) m_due = now;  // the first frame of a wait counts from now
  m_waiting = waiting;
  if (!waiting) return;
  m_due += m_step;
  if (m_due <= now) {
    // Behind (a loaded machine): no sleep, and the frames after do not run faster to make up for it.
    if (now - m_due > m_step) m_due = now;
    return;
  }
  if (m_world.waitForAny(m_due - now)) m_due = m_world.now();  // an answer came: the next frame takes it at once
  m_slept += m_world.now() - now;
}

}  // namespace engine
