/*
 * Polls animators once a frame until a state ends or is reached, and turns animation events into
 * texture offsets on a character's renderers. An event only stores the wanted id; the following
 * Update converts it through the virtual ConvMaterialID, compares it with the id last shown and
 * applies the offset. The face variant overrides just that conversion, so its mouth can move
 * without further events.
 */
#include "foundation/presentation/AnimatorHelpers.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Renderers.h"

namespace foundation {

namespace {
std::string Lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

engine::Task<void> AnimatorExtensions::WaitForAnimation(engine::Animator* animator, int layerNo,
                                                        float endNormalizedTime) {
  return WaitForAnimationTask(animator, layerNo, endNormalizedTime);
}

engine::Task<void> AnimatorExtensions::WaitForAnimationTask(engine::Animator* animator, int layerNo,
                                                            float endNormalizedTime) {
  if (!animator) throw std::invalid_argument("animator is none");
  engine::Handle<engine::Animator> a = animator;
  // The hash is read a frame after the call, so a state change requested just before it can take
  // effect first.
  co_await engine::NextFrame();
  if (!a) co_return;
  const int hash = a->GetCurrentAnimatorStateInfo(layerNo).fullPathHash;
  while (a) {
    const auto info = a->GetCurrentAnimatorStateInfo(layerNo);
    if (info.fullPathHash != hash || info.normalizedTime >= endNormalizedTime) break;
    co_await engine::NextFrame();
  }
}

engine::Task<void> AnimatorExtensions::WaitForStateTask(engine::Animator* animator, std::string targetState,
                                                        int layerNo) {
  if (!animator) throw std::invalid_argument("animator is none");
  engine::Handle<engine::Animator> a = animator;
  while (a && !a->GetCurrentAnimatorStateInfo(layerNo).IsName(targetState)) co_await engine::NextFrame();
}

// --- AnimatedMaterialID ---

engine::Vector2 AnimatedMaterialID::CellOffset(int id) {
  return {static_cast<float>(id % 4) * 0.25f, 0.75f - static_cast<float>(id / 4) * 0.25f};
}

void AnimatedMaterialID::Awake() {
  // Inactive ones too: a character wakes before its children count as active, and a hidden part still
  // switches its cell for when it shows.
  for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>(true)) {
    const std::string key = Lower(r->gameObject()->name());
    // Lower-casing makes "Face" and "face" collide; the first keeps the entry and indexing stops
    // there.
    if (!m_renderers.emplace(key, r).second) {
      engine::Log::Error("AnimatedMaterialID: two renderers are named '{}'", key);
      break;
    }
  }
  if (auto* animator = GetComponent<engine::Animator>())
    m_eventHandler = animator->AddEventHandler(
        "SetAnimatedMaterialID", [this](const engine::AnimationEvent& e) { SetAnimatedMaterialID(e); });
}

void AnimatedMaterialID::SetAnimatedMaterialID(const engine::AnimationEvent& animationEvent) {
  // Parameter 6 becomes id 5: column 1, row 1, offset (0.25, 0.5).
  const int id = animationEvent.intParameter - 1;
  // A new name starts with last 0, so a first event for id 0 applies no offset.
  auto it = m_materialIDs.find(animationEvent.stringParameter);
  if (it != m_materialIDs.end())
    it->second.next = id;
  else
    m_materialIDs.emplace(animationEvent.stringParameter, MatID{id, 0});
}

void AnimatedMaterialID::Update() {
  for (auto& [name, m] : m_materialIDs) {
    // Converted every frame, since the result can change with the frame count while next stays the
    // same.
    const int id = ConvMaterialID(name, m.next);
    if (id == m.last) continue;
    // Stored before the lookup, so a name without a renderer is not looked up again until its id
    // changes.
    m.last = id;
    const std::string key = Lower(name);
    auto r = m_renderers.find(key);
    if (r == m_renderers.end() || !r->second) continue;
    m_offsets[key] = CellOffset(id);
    r->second->SetMainTextureOffset(m_offsets[key]);
  }
}

const engine::Vector2* AnimatedMaterialID::TextureOffset(const std::string& rendererName) const {
  auto it = m_offsets.find(Lower(rendererName));
  return it == m_offsets.end() ? nullptr : &it->second;
}

// Matches the event's text exactly, unlike TextureOffset, which ignores case.
int AnimatedMaterialID::ShownID(const std::string& key) const {
  auto it = m_materialIDs.find(key);
  return it == m_materialIDs.end() ? 0 : it->second.last;
}

// --- AnimatedFaceID ---

int AnimatedFaceID::ConvMaterialID(const std::string& rendererName, int matID) {
  // Ids from 20 up bypass the talking cycle: 23 shows cell 3.
  if (matID >= 20) return matID % 20;
  if (!isTalk) return matID;
  // A name without an entry counts as valid; only an explicit false keeps the mouth still.
  auto it = m_validIDs.find(rendererName);
  if (it != m_validIDs.end() && !it->second) return matID;
  const int loop = MouthLoop > 0 ? MouthLoop : 1;
  const auto phase = static_cast<int>(engine::Time::Get().frameCount % loop);
  // With loop 17 and open 7, id 4 shows 5 in phases 0 to 6 and 4 in phases 7 to 16.
  return phase < MouthOpen ? (matID | 1) : (matID & ~1);
}

}  // namespace foundation
