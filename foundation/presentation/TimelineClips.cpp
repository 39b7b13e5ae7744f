#include "foundation/presentation/TimelineClips.h"

#include <functional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/core/Extensions.h"

namespace foundation {

using GameObjectExtensions::SetLayerRecursively;

void ObjectLayerMixerBehaviour::ProcessFrame(engine::TimelineDirector&, const engine::TimelineTrack&,
                                             engine::GameObject* binding,
                                             const std::vector<engine::MixInput>& inputs) {
  if (!binding || binding->IsDestroyed()) return;
  for (const auto& input : inputs) {
    if (input.weight < 1.0f || !input.clip) continue;
    auto* b = dynamic_cast<ObjectLayerBehaviour*>(input.clip->behaviour.get());
    if (b && binding->layer() != b->m_layer) SetLayerRecursively(binding, b->m_layer);
  }
}

engine::TimelineTrack& ObjectLayerTrack::Add(engine::TimelineAsset& asset, std::string name) {
  return asset.AddTrack(std::move(name), std::make_shared<ObjectLayerMixerBehaviour>());
}

engine::TimelineClip& ObjectLayerTrack::AddClip(engine::TimelineTrack& track, double start, double duration,
                                                int layer) {
  return track.AddClip("ObjectLayerClip", start, duration, std::make_shared<ObjectLayerBehaviour>(layer));
}

void LoopDirectorBehaviour::OnPause(const engine::ClipFrame& frame) {
  if (!frame.director || !frame.clip) return;
  if (frame.localTime >= 0.9 * frame.clip->duration)
    frame.director->SetTime(frame.director->time() - frame.clip->duration);
}

void BindTaggedObjectToTimeline::OnEnable() {
  engine::GameObject* tagged = nullptr;
  for (auto* go : engine::Engine::Current().AllObjects())
    if (go->activeInHierarchy() && go->CompareTag(m_tagName)) {
      tagged = go;
      break;
    }
  auto* director = GetComponent<engine::TimelineDirector>();
  if (!tagged || !director) {
    engine::Log::Warn("BindTaggedObjectToTimeline:failure. tagged object '{}' isnot found.", m_tagName);
    return;
  }
  const auto& asset = director->asset();
  const int track = asset ? asset->FindTrack(m_trackName) : -1;
  if (track < 0) {
    engine::Log::Error("BindTaggedObjectToTimeline:TrackName '{}' isnot found.", m_trackName);
    return;
  }
  director->SetGenericBinding(track, tagged);
}

}  // namespace foundation
