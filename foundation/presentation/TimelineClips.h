#pragma once
// Custom pieces for the engine's sequencer used by cut-scenes and animated screens:
//   loop clip           sends the director back by the clip's length when the clip ends, so the stretch
//                       under it repeats (a stop before 90 % of the clip does not loop)
//   BindTaggedObjectToTimeline  binds the object carrying a tag to a named track when enabled
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/anim/Timeline.h"

namespace foundation {

class LoopDirectorBehaviour : public engine::ClipBehaviour {
 public:
  void OnPause(const engine::ClipFrame& frame) override;
};

class BindTaggedObjectToTimeline : public engine::Component {
 public:
  std::string m_trackName;
  std::string m_tagName;

 protected:
  void OnEnable() override;
};

}  // namespace foundation
