/*
 * Serves the script operations that show, hide, scale and place the tutorial's hole. Start
 * registers the mask under its target name and then hides it, so it stays out of sight until Show
 * runs. A position comes either straight from SetPosition or from the follower that SetOffset sets
 * up, whose callback ends in the same SetPosition.
 */
#include "field/PunchHoleMask.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/OffsetPositionResolver.h"

namespace field {

void PunchHoleMask::Start() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  Hide();
}

void PunchHoleMask::Show() { gameObject()->SetActive(true); }

void PunchHoleMask::Hide() { gameObject()->SetActive(false); }

// Gets or adds the follower on first use and keeps it in the handle, so repeated SetOffset calls
// share one follower and Init runs once for it.
foundation::OffsetPositionResolver* PunchHoleMask::EnsureFollower() {
  if (auto* follower = m_offsetPositionResolver.Get()) return follower;
  auto* follower = gameObject()->GetOrAddComponent<foundation::OffsetPositionResolver>();
  // The callback holds a handle, not a bare pointer, so a position that arrives after the mask is
  // gone is dropped.
  engine::Handle<PunchHoleMask> self(this);
  follower->Init([self](engine::Vector3 pos) {
    if (self) self->SetPosition(pos);
  });
  m_offsetPositionResolver = follower;
  return follower;
}

void PunchHoleMask::SetOffset(const std::string& targetName, engine::Vector3 pos) {
  EnsureFollower()->SetOffsetByName(targetName, pos, {});
}

void PunchHoleMask::SetSize(float size) { transform()->SetLocalScale({size, size, 1}); }

void PunchHoleMask::SetPosition(engine::Vector3 pos) {
  transform()->SetPosition({pos.x, pos.y, transform()->position().z});
}

void PunchHoleMask::test() {
  SetOffset("MainMenu/Button_Puzzle", {-1, 1, 0});
  Show();
}

const foundation::ScriptBinding& PunchHoleMask::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("PunchHoleMask")
                                                       .Op("Show", &PunchHoleMask::Show)
                                                       .Op("Hide", &PunchHoleMask::Hide)
                                                       .Op("SetOffset", &PunchHoleMask::SetOffset, {"targetName", "pos"})
                                                       .Op("SetSize", &PunchHoleMask::SetSize, {"size"})
                                                       .Op("SetPosition", &PunchHoleMask::SetPosition, {"pos"})
                                                       .Op("test", &PunchHoleMask::test);
  return binding;
}

}  // namespace field
