#pragma once
// Sounds of the three-dimensional world: listeners copy their object's place and facing every frame;
// sources attach to the field's or the theatre's listener every frame and play cues by name, the sheet
// taken from the sound manager. A source is heard fully within a listener's near distance and fades
// with distance beyond it.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "foundation/core/Singleton.h"
#include "services/sound/SoundSource.h"

namespace services {

enum class ListenerType : std::int32_t { None = 0, Field = 1, Theater = 2 };

// The player's positional listener: the values set and the values applied.
struct Listener3D {
  engine::Vector3 position, velocity, forward{0, 0, 1}, up{0, 1, 0};
  engine::Vector3 appliedPosition, appliedForward{0, 0, 1}, appliedUp{0, 1, 0};
  float nearDistance = 10;  // world units heard at full volume
  void Update() {
    appliedPosition = position;
    appliedForward = forward;
    appliedUp = up;
  }
  // 1 within the near distance, then falling as near / distance.
  float GainAt(engine::Vector3 source) const;
};

class SoundListener3D : public engine::Component {
 public:
  const std::shared_ptr<Listener3D>& Listener();
  void SetListener(std::shared_ptr<Listener3D> listener) { m_listener = std::move(listener); }

 protected:
  void LateUpdate() override;

 private:
  std::shared_ptr<Listener3D> m_listener;
};

class Field3DListenerManager : public foundation::SingletonBehaviour<Field3DListenerManager> {
 public:
  engine::Handle<SoundListener3D> m_fieldListener, m_theaterListener;
  SoundListener3D* GetListener(ListenerType listenerType);
};

class SoundSource3D : public engine::Component {
 public:
  ListenerType m_listenerType = ListenerType::Field;
  SoundSource m_source;
  std::string m_environmentalSoundCueName;

  // Sets a non-empty name as the cue, takes its sheet from the manager (none when unknown), starts.
  void Play(const std::string& cueName = {});
  void Stop() { m_source.Stop(); }
  void UpdateListener();
  // The listener the source is attached to, null when none.
  const Listener3D* AttachedListener() const { return m_attached.get(); }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void ApplyGain();
  std::shared_ptr<Listener3D> m_attached;
};

}  // namespace services
