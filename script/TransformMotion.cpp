/*
 * Keeps at most one move tween and one turn tween and routes each new one through KeepMove or
 * KeepRotate, so replacing happens in one place. The waits poll these two members once per frame,
 * so they follow whichever tween is held at that time.
 */
#include "script/TransformMotion.h"

#include "engine/Transform.h"
#include "script/ScriptEase.h"

namespace script {

void TransformMotion::KeepMove(engine::Tween tween) {
  // The old tween is killed before its handle is overwritten; afterwards nothing here could stop
  // it, and two tweens would drive the same position.
  m_move.Kill();
  m_move = std::move(tween);
}

void TransformMotion::KeepRotate(engine::Tween tween) {
  m_rotate.Kill();
  m_rotate = std::move(tween);
}

void TransformMotion::Move(engine::Transform* node, engine::Vector3 to, float duration, const std::string& easing) {
  KeepMove(engine::tween::LocalMove(node, to, duration).SetEase(EaseFromScript(easing)));
}

void TransformMotion::Path(engine::Transform* node, std::vector<engine::Vector3> waypoints, float duration,
                           const std::string& easing) {
  if (waypoints.empty()) {
    StopMove();
    return;
  }
  // One point gives no curve, so it becomes a straight move.
  if (waypoints.size() == 1) {
    Move(node, waypoints.front(), duration, easing);
    return;
  }
  KeepMove(engine::tween::LocalPath(node, std::move(waypoints), duration, engine::PathType::CatmullRom, k_pathResolution)
               .SetEase(EaseFromScript(easing)));
}

void TransformMotion::Rotate(engine::Transform* node, engine::Vector3 euler, float duration, const std::string& easing) {
  KeepRotate(engine::tween::LocalRotate(node, euler, duration).SetEase(EaseFromScript(easing)));
}

void TransformMotion::StopMove() {
  m_move.Kill();
  m_move = {};
}

void TransformMotion::StopRotate() {
  m_rotate.Kill();
  m_rotate = {};
}

void TransformMotion::Kill() {
  StopMove();
  StopRotate();
}

// Returns without waiting a frame when nothing moves. A move that replaces the awaited one
// prolongs the wait.
engine::Task<void> TransformMotion::WaitForMove(engine::CancellationToken token) {
  while (m_move.IsActive()) co_await engine::NextFrame(token);
}

engine::Task<void> TransformMotion::WaitForRotate(engine::CancellationToken token) {
  while (m_rotate.IsActive()) co_await engine::NextFrame(token);
}

void TransformMotion::TurnFollowing(engine::Transform* target, engine::Transform* body, engine::Vector3 way,
                                    bool faceWay, float share) {
  // Height is dropped first, so a purely vertical way counts as zero and leaves the target's
  // rotation alone. With a share of 0.5 and 80 degrees between the two, the body turns 40.
  way.y = 0;
  if (faceWay && !(way == engine::Vector3::zero()))
    target->SetLocalRotation(engine::Quaternion::LookRotation(way, engine::Vector3::up()));
  body->SetLocalRotation(engine::Quaternion::Slerp(body->localRotation(), target->localRotation(), share));
}

}  // namespace script
