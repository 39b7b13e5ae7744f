#pragma once
// The look of the board's one-shot effects: blasts flash and throw a ring as wide as their reach, a line
// blast is a streak along its way, comets and trailers leave a glint, destroyed pieces burst into sparks.
// The simulation's pooled objects stay as they are; each gets its picture when its template makes it.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Engine;
class SpriteRenderer;
}  // namespace engine

namespace app {

// Plays one effect from the time its object is (re)activated: a pooled object replays on every rent.
class EffectLook : public engine::Component {
 public:
  enum class Kind { Blast, Streak, Glint, Sparks };
  Kind kind = Kind::Blast;
  float duration = 0.35f;
  float reach = 1.5f;  // world units the ring grows to
  engine::Color tint{1, 1, 1, 1};

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Apply();
  float m_time = 0;
  engine::SpriteRenderer* m_core = nullptr;
  engine::SpriteRenderer* m_ring = nullptr;
};

// Gives every effect template of the board its look (call once the board's pools exist).
void DecorateBoardEffects(engine::Engine& engine);

}  // namespace app
