#pragma once
// Custom pieces for the engine's sequencer used by cut-scenes and animated screens:
//   object-layer track  switches the layer of the bound object and everything below it while a clip is
//                       fully in (weight 1); cross-fades leave the layer alone and it stays after the clip
//   loop clip           sends the director back by the clip's length when the clip ends, so the stretch
//                       under it repeats (a stop before 90 % of the clip does not loop)
//   BindTaggedObjectToTimeline  binds the object carrying a tag to a named track when enabled
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/anim/Timeline.h"

namespace foundation {

class ObjectLayerBehaviour : public engine::ClipBehaviour {
 public:
  explicit ObjectLayerBehaviour(int layer = 0) : m_layer(layer) {}
  int m_layer = 0;
};

class ObjectLayerMixerBehaviour : public engine::TrackMixer {
 public:
  void ProcessFrame(engine::TimelineDirector& director, const engine::TimelineTrack& track,
                    engine::GameObject* binding, const std::vector<engine::MixInput>& inputs) override;
};

namespace ObjectLayerTrack {
engine::TimelineTrack& Add(engine::TimelineAsset& asset, std::string name);
engine::TimelineClip& AddClip(engine::TimelineTrack& track, double start, double duration, int layer);
}  // namespace ObjectLayerTrack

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
