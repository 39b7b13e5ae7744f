/*
 * Drives the mouth of a body model through its AnimatedFaceID component. Enable switches talking
 * on and leaves a delayed task to switch it off. Separately, Start decides whether the head has
 * turning faces; if so, Update compares the body's and the face's directions each frame and
 * UpdateFront passes a change of front to the face component.
 */
#include "puppet/PuppetFace.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Renderers.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "services/sound/SoundEvents.h"

namespace puppet {

namespace {
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void PuppetFace::Awake() { m_faceAnim = GetComponent<foundation::AnimatedFaceID>(); }

void PuppetFace::Start() {
  // The face targets come with the body's template, filled in after the component was added.
  if (!m_faceAnim) m_faceAnim = GetComponent<foundation::AnimatedFaceID>();
  // Any other number of targets leaves m_turning false, so Update does nothing and only talking
  // works.
  if (m_faceTargets.size() != 4) return;
  if (auto* first = m_faceTargets.front().Get()) m_faceObject = first->transform();
  m_soundEvent = GetComponent<services::SoundAnimationEvent>();
  m_turning = true;
}

foundation::AnimatedFaceID* PuppetFace::FaceAnim() const { return m_faceAnim.Get(); }

bool PuppetFace::IsTalk() const { return m_faceAnim && m_faceAnim->isTalk; }

void PuppetFace::SetIsTalk(bool value) {
  if (auto* face = m_faceAnim.Get()) face->isTalk = value;
}

void PuppetFace::Enable(float limit) {
  SetIsTalk(true);
  // With a limit of 4, calls at 0 and 3 seconds let the first task end the talking at 4, not 7.
  engine::Task<void> stop = StopAfter(limit);  // runs on by itself
}

engine::Task<void> PuppetFace::StopAfter(float limit) {
  co_await engine::Delay(limit, GetCancellationTokenOnDestroy());
  SetIsTalk(false);
}

bool PuppetFace::MouthOpen(const std::string& rendererName) const {
  auto* face = m_faceAnim.Get();
  // The lowest bit of the material id tells the mouth's state: odd is open, even is closed.
  // Without a face component the answer is false.
  return face && (face->ConvMaterialID(Lower(rendererName), 0) & 1) != 0;
}

int PuppetFace::FrontFaceIndex(engine::Vector3 bodyUp, engine::Vector3 faceDown) {
  const float lengths = bodyUp.magnitude() * faceDown.magnitude();
  float angle = 0;
  // Directions of almost no length keep the angle at 0 and so give face 0. The clamp keeps
  // rounding from pushing the cosine past 1, where acos gives no number.
  if (lengths > 1e-6f)
    angle = std::acos(std::clamp(engine::Vector3::Dot(bodyUp, faceDown) / lengths, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
  // Shifts the quarters by 45 degrees: 30 becomes -15, then 345, and (3 + 1) % 4 gives 0; 90
  // becomes 45 and gives 1; 180 becomes 135 and gives 2. The angle never exceeds 180, so 3 does
  // not occur.
  float a = angle - 45.0f;
  if (a < 0) a += 360.0f;
  return (static_cast<int>(a / 90.0f) + 1) % 4;
}

void PuppetFace::Update() {
  if (m_turning) UpdateFront();
}

void PuppetFace::UpdateFront() {
  auto* body = m_bodyObject.Get();
  auto* faceNode = m_faceObject.Get();
  const int index = body && faceNode ? FrontFaceIndex(body->TransformDirection(engine::Vector3::up()),
                                                      faceNode->TransformDirection(engine::Vector3::down()))
                                     : 0;
  // m_validFaceId starts at 0, so neither targets nor sound are touched until the front first
  // leaves face 0.
  if (index == m_validFaceId) return;
  m_validFaceId = index;
  if (auto* face = m_faceAnim.Get())
    for (std::size_t i = 0; i < m_faceTargets.size(); ++i)
      if (auto* r = m_faceTargets[i].Get()) face->SetValidTarget(Lower(r->gameObject()->name()), static_cast<int>(i) == index);
  if (auto* sound = dynamic_cast<services::SoundAnimationEvent*>(m_soundEvent.Get())) sound->PlaySound(SoundName, SoundVolume);
}

}  // namespace puppet
