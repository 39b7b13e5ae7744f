#pragma once
// The base of the level's scene objects that the level's script may show, move and turn by name: the
// truck, the start balloon, the clear telop and star, the coin window and the tutorial filter. Positions
// and turns are the object's local ones (its parent's space); `GetPosition` answers the world position.
// A move or turn runs as a tween under the named easing; a new one replaces the running one, and an
// easing name the engine does not know, case included, fails the call.
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/Tween.h"
#include "foundation/core/ScriptBinding.h"

namespace puzzle::gimmicks {

class ControlableFromJavaScript : public engine::Component, public foundation::IScriptTarget {
 public:
  // Registers the object under its scene object's name, taking the name from an earlier level's object
  // still holding it; the name goes with the object.
  void AddTargetToJSEngine();
  virtual void Show(engine::Vector3 pos);
  void SetPosition(engine::Vector3 pos);
  engine::Vector3 GetPosition();
  void DOMove(engine::Vector3 pos, float duration, const std::string& easing);
  engine::Vector3 GetRotation();
  void SetRotation(engine::Vector3 euler);
  void DORotate(engine::Vector3 euler, float duration, const std::string& easing);

  const foundation::ScriptBinding& GetBinding() const override;
  // Adds the operations above to a derived class's table.
  static foundation::ScriptBinding& AddOperations(foundation::ScriptBinding& binding);

 protected:
  void OnDestroy() override;

 private:
  engine::Tween m_move;
  engine::Tween m_rotate;
};

}  // namespace puzzle::gimmicks
