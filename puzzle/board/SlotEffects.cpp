/*
 * Plays a slot's shine through an animator and places a collector's mark under its turned node.
 * All shines share one controller, parsed from the built-in text on first use, while each has its
 * own animator. Awake builds the animator or the child node, and StartShineAnimation and Rotate
 * skip the step that needs it when it is missing.
 */
#include "puzzle/board/SlotEffects.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/FallDirectionIndicator.h"

namespace puzzle::board {

namespace {
// Idle has no curves, so a resting shine costs the animators nothing; the shine ends transparent.
constexpr const char* kShineController = R"({
  "name": "SlotShine",
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "SlotShine", "length": 0.4, "loop": false,
     "curves": [{"path": "", "property": "alpha", "keys": [[0, 0], [0.1, 0.85], [0.4, 0]]},
                {"path": "", "property": "scale.x", "keys": [[0, 0.8], [0.4, 1.05]]},
                {"path": "", "property": "scale.y", "keys": [[0, 0.8], [0.4, 1.05]]}]}
  ],
  "layers": [
    {"name": "Base Layer", "default": "Idle",
     "states": [{"name": "Idle"}, {"name": "SlotShine"}],
     "transitions": [{"from": "SlotShine", "to": "Idle", "exitTime": 1, "duration": 0}]}
  ]
})";
}  // namespace

// A text that fails to parse is logged once and the null is kept for good, so later calls neither
// parse nor log again.
std::shared_ptr<const engine::AnimatorController> SlotShine::ShineController() {
  static const std::shared_ptr<const engine::AnimatorController> controller = [] {
    std::string error;
    auto c = engine::AnimatorController::FromJsonText(kShineController, &error);
    if (!c) engine::Log::Error("slot shine: built-in controller: {}", error);
    return std::shared_ptr<const engine::AnimatorController>(c);
  }();
  return controller;
}

void SlotShine::Awake() {
  if (m_animator) return;
  m_animator = gameObject()->AddComponent<engine::Animator>();
  m_animator->curvesOnlyLook = true;  // the shine's opacity and size are never read
  m_animator->SetController(ShineController());
}

void SlotShine::StartShineAnimation() {
  if (m_animator && m_animator->HasController()) m_animator->Play(AnimationState::SlotShine, -1, 0);
}

void CollectorSlotEffect::Awake() {
  if (!m_child) m_child = engine::GameObject::Create("Child", transform())->transform();
}

void CollectorSlotEffect::Rotate(Direction::Type direction) {
  const float tile = BoardGrid::Instance() ? BoardGrid::Instance()->TileSize() : 1.0f;
  // The offset is in the mark's own space, so turning the mark swings the child round its centre:
  // with a tile of 1 the child sits at (0, -0.5), and a half turn carries it to (0, 0.5).
  if (m_child) m_child->SetLocalPosition({0, -0.5f * tile, 0});
  // The same eighth turns as the fall-direction arrow.
  transform()->SetLocalEulerAngles({0, 0, FallDirectionIndicator::EffectRotation(direction)});
}

}  // namespace puzzle::board
