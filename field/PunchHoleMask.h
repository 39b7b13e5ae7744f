#pragma once
// The tutorial's pointer: a cover with a hole that the scripts ("PunchHole") move over a target. It
// starts hidden; SetOffset lets a follower keep the hole on a named scene object, found as the script
// engine finds objects by name, with a screen offset.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "foundation/core/ScriptBinding.h"

namespace foundation {
class OffsetPositionResolver;
}

namespace field {

class PunchHoleMask : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "PunchHole";

  void Show();
  void Hide();
  // Follows targetName with pos as the screen offset and no world offset.
  void SetOffset(const std::string& targetName, engine::Vector3 pos);
  // Local scale (size, size, 1).
  void SetSize(float size);
  // World position (pos x, pos y) at the mask's own depth.
  void SetPosition(engine::Vector3 pos);
  // A developer aid: points the hole at the menu's puzzle button and shows it.
  void test();

  foundation::OffsetPositionResolver* Follower() const { return m_offsetPositionResolver.Get(); }
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  foundation::OffsetPositionResolver* EnsureFollower();
  engine::Handle<foundation::OffsetPositionResolver> m_offsetPositionResolver;
};

}  // namespace field
