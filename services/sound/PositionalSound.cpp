/*
 * Attaches sources to a listener and turns their distance into a playback gain. A listener's
 * LateUpdate copies its transform and applies it; a source's LateUpdate looks the listener up
 * again and sets the gain from the applied position. Both share one Listener3D, so a source sees
 * the moves without being told.
 */
#include "services/sound/PositionalSound.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/audio/AudioPlayer.h"
#include "services/sound/SoundManager.h"

namespace services {

float Listener3D::GainAt(engine::Vector3 source) const {
  const float d = engine::Vector3::Distance(source, appliedPosition);
  // Past the near distance the divisor cannot be zero while nearDistance is not negative. With 10,
  // a source at 8 gets 1 and one at 20 gets 10 / 20 = 0.5.
  return d <= nearDistance ? 1.0f : std::clamp(nearDistance / d, 0.0f, 1.0f);
}

const std::shared_ptr<Listener3D>& SoundListener3D::Listener() {
  if (!m_listener) m_listener = std::make_shared<Listener3D>();
  return m_listener;
}

void SoundListener3D::LateUpdate() {
  auto& l = *Listener();
  l.position = transform()->position();
  l.velocity = {};
  l.forward = transform()->forward();
  l.up = transform()->up();
  l.Update();
}

SoundListener3D* Field3DListenerManager::GetListener(ListenerType listenerType) {
  switch (listenerType) {
    case ListenerType::None: return nullptr;
    case ListenerType::Theater: return m_theaterListener.Get();
    case ListenerType::Field: return m_fieldListener.Get();
  }
  engine::Log::Warn("どのリスナータイプにも該当しませんでした。");
  return nullptr;
}

void SoundSource3D::Play(const std::string& cueName) {
  if (!cueName.empty()) m_source.cueName = cueName;
  auto* manager = SoundManager::TryInstance();
  m_source.cueSheet = manager && !cueName.empty() ? manager->SheetOfCue(cueName) : std::string();
  m_source.Play();
  // Sets the gain at once, so a new playback does not wait for the next LateUpdate to be scaled.
  ApplyGain();
}

void SoundSource3D::UpdateListener() {
  auto* manager = Field3DListenerManager::TryInstance();
  // Without a manager the last attachment is kept; a missing listener, below, drops it.
  if (!manager) return;
  auto* listener = manager->GetListener(m_listenerType);
  if (!listener) {
    engine::Log::Error("リスナーがnull");
    m_attached.reset();
    return;
  }
  m_attached = listener->Listener();
}

void SoundSource3D::ApplyGain() {
  if (!m_attached || m_source.playback() == 0) return;
  engine::AudioPlayer::Get().SetGain(m_source.playback(), m_attached->GainAt(transform()->position()));
}

void SoundSource3D::Start() {
  UpdateListener();
  if (!m_environmentalSoundCueName.empty()) Play(m_environmentalSoundCueName);
}

void SoundSource3D::LateUpdate() {
  UpdateListener();
  ApplyGain();
}

}  // namespace services
