#pragma once
// A structure of the field that grows in stages along its own timeline. The timeline is cut into sections
// of SkipTime seconds: section i plays the growth into stage i, and a pause clip on the timeline halts the
// playback near the end of each section, so the stage stays shown until the scripts move it on. The
// component sits on the scene object of a timeline director and works through that director; without one
// every stage operation does nothing.
//
// The time-control clip that structure timelines carry is here too: TimeLinePause halts the director at
// the end of a section.
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/anim/TimeControl.h"

namespace engine {
class TimelineDirector;
}

namespace field {

class GrowStructure : public engine::Component {
 public:
  static constexpr double SkipTime = 10.0;

  // The stage last set through SetCondition (restored from the save data or set by the scripts); Jump,
  // Init and Next leave it alone.
  int Condition() const { return m_condition; }
  // Stores v as the condition, then jumps to stage v.
  void SetCondition(int v);

  // The director on this object, looked up on first use when none was given.
  engine::TimelineDirector* Director();
  void SetDirector(engine::TimelineDirector* director);

  // Plays from the start of stage i.
  void Jump(int i);
  // Plays the last second of stage i, so its settled end is shown.
  void Init(int i);
  // Plays the stage after the current one.
  void Next();
  // The stage the director's time is in (0 without a director).
  int GetIndex();
  // The start of stage i in seconds; a stage at or past the timeline's end gives 0.1 s before the end.
  double ConvTime(int i);

 private:
  int m_condition = 0;
  engine::Handle<engine::TimelineDirector> m_director;
};

class TimeLinePause : public engine::Component, public engine::ITimeControl {
 public:
  static constexpr double SectionInterval = 10.0;
  static constexpr double PauseSpan = 0.1;
  static constexpr double PauseSection = 9.9;

  // The section of the last time the clip reported (0 until then).
  int currentSection = 0;

  void OnControlTimeStart() override {}
  void OnControlTimeStop() override {}
  // t: the clip's local time in seconds.
  void SetTime(double t) override;

 protected:
  void Start() override { currentSection = 0; }
};

}  // namespace field
