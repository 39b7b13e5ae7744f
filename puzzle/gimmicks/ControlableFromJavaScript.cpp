/*
 * Moves and turns a scene object on behalf of scripts, with one tween handle for position and
 * another for rotation. Setting or tweening either one first kills the tween held in its own
 * handle, so a move and a turn can run together but two moves never compete. The object enters the
 * script registry under its scene name, and the operation table pairs script names and argument
 * names with the methods.
 */
#include "puzzle/gimmicks/ControlableFromJavaScript.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Ease.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"

namespace puzzle::gimmicks {

namespace {
engine::Ease EaseNamed(const std::string& easing) {
  if (auto ease = engine::EaseFromName(easing)) return *ease;
  throw foundation::InvalidOperationException("unknown easing \"" + easing + "\"");
}
}  // namespace

void ControlableFromJavaScript::AddTargetToJSEngine() {
  auto& registry = foundation::ScriptTargetRegistry();
  const std::string& name = gameObject()->name();
  // The earlier holder is removed before the name is taken again. An object that already holds the
  // name itself is left in place.
  if (auto earlier = registry.FindTarget(name); earlier && !(earlier == this)) registry.RemoveTarget(earlier);
  registry.AddTarget(this, name);
}

void ControlableFromJavaScript::Show(engine::Vector3 pos) {
  gameObject()->SetActive(true);
  // Only x and y come from the caller; the depth stays. Showing at (3, 4, 9) an object whose local
  // z is 2 places it at (3, 4, 2).
  SetPosition({pos.x, pos.y, transform()->localPosition().z});
}

void ControlableFromJavaScript::SetPosition(engine::Vector3 pos) {
  // A running tween would go on writing its own values over the position set here.
  m_move.Kill();
  transform()->SetLocalPosition(pos);
}

engine::Vector3 ControlableFromJavaScript::GetPosition() { return transform()->position(); }

void ControlableFromJavaScript::DOMove(engine::Vector3 pos, float duration, const std::string& easing) {
  // The easing is resolved before the running move is killed, so an unknown name throws and leaves
  // that move untouched. DORotate keeps the same order.
  const engine::Ease ease = EaseNamed(easing);
  m_move.Kill();
  m_move = engine::tween::LocalMove(transform(), pos, duration).SetEase(ease);
}

engine::Vector3 ControlableFromJavaScript::GetRotation() { return transform()->localEulerAngles(); }

void ControlableFromJavaScript::SetRotation(engine::Vector3 euler) {
  m_rotate.Kill();
  transform()->SetLocalEulerAngles(euler);
}

void ControlableFromJavaScript::DORotate(engine::Vector3 euler, float duration, const std::string& easing) {
  const engine::Ease ease = EaseNamed(easing);
  m_rotate.Kill();
  m_rotate = engine::tween::LocalRotate(transform(), euler, duration, engine::RotateMode::Fast).SetEase(ease);
}

void ControlableFromJavaScript::OnDestroy() {
  // The tweens drive this object's transform, so they must not outlive it.
  m_move.Kill();
  m_rotate.Kill();
}

foundation::ScriptBinding& ControlableFromJavaScript::AddOperations(foundation::ScriptBinding& binding) {
  using C = ControlableFromJavaScript;
  return binding.Op("AddTargetToJSEngine", &C::AddTargetToJSEngine)
      .Op("Show", &C::Show, {"pos"})
      .Op("SetPosition", &C::SetPosition, {"pos"})
      .Op("GetPosition", &C::GetPosition)
      .Op("DOMove", &C::DOMove, {"pos", "duration", "easing"})
      .Op("GetRotation", &C::GetRotation)
      .Op("SetRotation", &C::SetRotation, {"euler"})
      .Op("DORotate", &C::DORotate, {"euler", "duration", "easing"});
}

const foundation::ScriptBinding& ControlableFromJavaScript::GetBinding() const {
  // Built once, on the first call, and shared by every instance. A derived class with operations
  // of its own has to override this and pass its table through AddOperations.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("ControlableFromJavaScript");
    AddOperations(b);
    return b;
  }();
  return binding;
}

}  // namespace puzzle::gimmicks
