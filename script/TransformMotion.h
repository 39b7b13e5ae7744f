#pragma once
// The move and the turn of one script-driven object, each a tween: a new one kills the running one of its
// kind without completing it, a stop leaves the node where it is, and a wait ends in the first frame in
// which none of that kind runs. Moves and turns are independent. Easing names are the scripts'.
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "engine/tween/Tween.h"

namespace engine {
class Transform;
}

namespace script {

class TransformMotion {
 public:
  static constexpr int k_pathResolution = 10;  // samples per path segment

  // A straight move of the node's local position.
  void Move(engine::Transform* node, engine::Vector3 to, float duration, const std::string& easing);
  // No points: stops; one point: straight there; more: a Catmull-Rom curve through them over the duration.
  void Path(engine::Transform* node, std::vector<engine::Vector3> waypoints, float duration, const std::string& easing);
  // The node's local rotation, the shortest way.
  void Rotate(engine::Transform* node, engine::Vector3 euler, float duration, const std::string& easing);
  // Any other tween as the running move or turn.
  void KeepMove(engine::Tween tween);
  void KeepRotate(engine::Tween tween);
  void StopMove();
  void StopRotate();
  void Kill();
  // The follow of a walking body: `target` first turns to look along `way` (on the ground, y up) when
  // `faceWay` is set and the way is not zero, then `body` turns `share` of the remaining way to it.
  static void TurnFollowing(engine::Transform* target, engine::Transform* body, engine::Vector3 way, bool faceWay,
                            float share);
  bool IsMoving() const { return m_move.IsActive(); }
  bool IsRotating() const { return m_rotate.IsActive(); }
  engine::Task<void> WaitForMove(engine::CancellationToken token);
  engine::Task<void> WaitForRotate(engine::CancellationToken token);

 private:
  engine::Tween m_move;
  engine::Tween m_rotate;
};

}  // namespace script
