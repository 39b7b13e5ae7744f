#pragma once
// The pictures a slot carries besides its piece: the shine that a blast passing over the slot plays, and the
// mark of a collector slot, turned towards the side the slot is supplied from. Neither changes a rule; the
// view gives them their look.
#include <memory>

#include "engine/Component.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"

namespace engine {
class Animator;
class AnimatorController;
class Transform;
}  // namespace engine

namespace puzzle::board {

// The slot's shine: its animator rests in "Idle" and plays "SlotShine" once when started, then rests again.
class SlotShine : public engine::Component {
 public:
  // The controller every shine plays: "Idle" and "SlotShine" (a short fade of the shine's opacity).
  static std::shared_ptr<const engine::AnimatorController> ShineController();
  void StartShineAnimation();
  engine::Animator* m_animator = nullptr;

 protected:
  void Awake() override;
};

// The mark of a collector slot, rented from its pool by the slot and hung under it.
class CollectorSlotEffect : public BoardElement {
 public:
  ObjectType GetObjectType() const override { return ObjectType::CollectorSlotEffect; }
  // Puts the visible part half a tile below the mark's centre and turns the mark so that its upward side
  // points along `direction`: the visible part then sits at the edge collected pieces leave through.
  void Rotate(Direction::Type direction);
  engine::Transform* m_child = nullptr;

 protected:
  void Awake() override;
};

}  // namespace puzzle::board
