/*
 * Forwards a timeline clip's play, frame and pause calls to the time-control components on the
 * track's bound object.
 */
#include "engine/anim/TimeControl.h"

#include <vector>

#include "engine/GameObject.h"

namespace engine {
namespace {

class TimeControlClip : public ClipBehaviour {
 public:
  void OnPlay(const ClipFrame& f) override {
    ForEach(f, [](ITimeControl& c) { c.OnControlTimeStart(); });
  }
  void ProcessFrame(const ClipFrame& f) override {
    ForEach(f, [&](ITimeControl& c) { c.SetTime(f.localTime); });
  }
  void OnPause(const ClipFrame& f) override {
    ForEach(f, [](ITimeControl& c) { c.OnControlTimeStop(); });
  }

 private:
  template <class Fn>
  static void ForEach(const ClipFrame& f, Fn fn) {
    // A track with nothing bound is skipped silently.
    if (!f.binding) return;
    // Taken first: a control may change the object's components while it is told.
    std::vector<Handle<Component>> controls;
    // Handles are kept instead of raw pointers, so a component removed by an earlier callback can
    // be noticed.
    for (auto& c : f.binding->components())
      if (dynamic_cast<ITimeControl*>(c.get())) controls.emplace_back(c.get());
    // An empty handle means the component has gone, and it is passed over.
    for (auto& h : controls)
      if (auto* c = h.Get()) fn(*dynamic_cast<ITimeControl*>(c));
  }
};

}  // namespace

std::shared_ptr<ClipBehaviour> MakeTimeControlClip() { return std::make_shared<TimeControlClip>(); }

}  // namespace engine
