/*
 * Moves a structure's timeline between stages by turning a stage index into a time and playing the
 * director from there; TimeLinePause then halts playback once it is far enough into a section.
 */
#include "field/GrowStructure.h"

#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/anim/Timeline.h"

namespace field {

// Records the stage as well; Jump alone leaves m_condition as it was.
void GrowStructure::SetCondition(int v) {
  m_condition = v;
  Jump(v);
}

engine::TimelineDirector* GrowStructure::Director() {
  if (!m_director) m_director = GetComponent<engine::TimelineDirector>();
  return m_director.Get();
}

void GrowStructure::SetDirector(engine::TimelineDirector* director) { m_director = director; }

void GrowStructure::Jump(int i) {
  auto* director = Director();
  if (!director) return;
  director->SetTime(ConvTime(i));
  director->Play();
}

// Starts one second before stage i ends. For the last of three stages ConvTime(3) gives duration -
// 0.1, so play begins 1.1 seconds before the end.
void GrowStructure::Init(int i) {
  auto* director = Director();
  if (!director) return;
  // The largest stage is past any timeline already; one more would not fit in an int.
  director->SetTime(ConvTime(i < std::numeric_limits<int>::max() ? i + 1 : i) - 1.0);
  director->Play();
}

void GrowStructure::Next() { Jump(GetIndex() + 1); }

int GrowStructure::GetIndex() {
  auto* director = Director();
  if (!director) return 0;
  return static_cast<int>(std::trunc(director->time() / SkipTime));
}

// A time at or past the end becomes duration - 0.1, which keeps the last stage showing.
double GrowStructure::ConvTime(int i) {
  auto* director = Director();
  if (!director) return 0;
  const double t = i * SkipTime;
  const double duration = director->duration();
  return t < duration ? t : duration - 0.1;
}

void TimeLinePause::SetTime(double t) {
  const int section = static_cast<int>(std::trunc(t / SectionInterval));
  if (t - section * SectionInterval >= PauseSection)
    if (auto* director = gameObject()->GetComponentInParent<engine::TimelineDirector>()) director->Pause();
  currentSection = section;
}

}  // namespace field
