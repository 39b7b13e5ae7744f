#pragma once
// The talking face of a body model: switches the mouth animation of its face component on for a while
// when the character speaks, and for a head with four faces keeps the one in front (by how far the face
// is tilted from the body's up) as the only one whose mouth moves, with a sound when the front changes.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"

namespace engine {
class Renderer;
class Transform;
}  // namespace engine

namespace foundation {
class AnimatedFaceID;
}

namespace puppet {

class PuppetFace : public engine::Component {
 public:
  static constexpr const char* SoundName = "SE_CHAR_FENNIK_HAND";
  static constexpr int SoundVolume = 100;

  std::vector<engine::Handle<engine::Renderer>> m_faceTargets;  // the turning rule needs exactly 4
  engine::Handle<engine::Transform> m_bodyObject;

  bool IsTalk() const;
  void SetIsTalk(bool value);
  // Talks now and stops `limit` seconds of game time later; a later call neither cancels nor extends it.
  void Enable(float limit);
  int ValidFaceId() const { return m_validFaceId; }
  // Whether the mouth of the face renderer named `rendererName` shows open this frame.
  bool MouthOpen(const std::string& rendererName) const;
  foundation::AnimatedFaceID* FaceAnim() const;

  // The front face for the body's up and the face's down directions (world space): 0 below 45 degrees,
  // 1 from 45, 2 from 135.
  static int FrontFaceIndex(engine::Vector3 bodyUp, engine::Vector3 faceDown);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> StopAfter(float limit);
  void UpdateFront();

  engine::Handle<foundation::AnimatedFaceID> m_faceAnim;
  engine::Handle<engine::Transform> m_faceObject;
  engine::Handle<engine::Component> m_soundEvent;
  int m_validFaceId = 0;
  bool m_turning = false;
};

}  // namespace puppet
