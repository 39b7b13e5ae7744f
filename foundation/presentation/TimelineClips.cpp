/*
 * Two timeline pieces that act on a director from outside its tracks: one rewinds its time when a
 * clip stops near its end, the other, on enable, looks up a tagged object and a named track and
 * binds them.
 */
#include "foundation/presentation/TimelineClips.h"

#include <functional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/core/Extensions.h"

namespace foundation {

void LoopDirectorBehaviour::OnPause(const engine::ClipFrame& frame) {
  if (!frame.director || !frame.clip) return;
  // For a 10-second clip the threshold is 9. A stop at 9.5 with the director at 29.5 sends it to
  // 19.5, the same place within the clip's previous stretch.
  if (frame.localTime >= 0.9 * frame.clip->duration)
    frame.director->SetTime(frame.director->time() - frame.clip->duration);
}

void BindTaggedObjectToTimeline::OnEnable() {
  engine::GameObject* tagged = nullptr;
  // Only active objects count, and the first match in the engine's order wins.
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
