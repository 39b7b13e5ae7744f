#pragma once
// Time-control clips: a clip that hands the play head to components of the track's bound object. While
// the head is inside the clip, every ITimeControl component on that object is told the start when the
// head enters, the clip's local time each evaluated frame, and the stop when the head leaves (or the
// director pauses or stops). Such a component may pause the director or move its time, which is how a
// timeline halts or repeats parts of itself from data.
#include <memory>

#include "engine/anim/Timeline.h"

namespace engine {

class ITimeControl {
 public:
  virtual ~ITimeControl() = default;
  virtual void OnControlTimeStart() = 0;
  virtual void OnControlTimeStop() = 0;
  // localTime: seconds into the clip.
  virtual void SetTime(double localTime) = 0;
};

std::shared_ptr<ClipBehaviour> MakeTimeControlClip();

}  // namespace engine
