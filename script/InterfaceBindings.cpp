#include "script/InterfaceBindings.h"

#include "script/ScriptInterfaces.h"

namespace script {

foundation::ScriptBinding& AddMovableOperations(foundation::ScriptBinding& binding) {
  using M = IMovable;
  return binding.Op("GetPosition", &M::GetPosition)
      .Op("SetPosition", &M::SetPosition, {"pos"})
      .Op("DOMove", &M::DOMove, {"pos", "duration", {"easing", ""}})
      .Op("DOPath", &M::DOPath, {"waypoints", "duration", {"easing", ""}})
      .Op("StopMove", &M::StopMove)
      .Op("WaitForMove", &M::WaitForMove)
      .Op("GetRotation", &M::GetRotation)
      .Op("SetRotation", &M::SetRotation, {"euler"})
      .Op("DORotate", &M::DORotate, {"euler", "duration", {"easing", ""}})
      .Op("StopRotate", &M::StopRotate)
      .Op("WaitForRotate", &M::WaitForRotate);
}

foundation::ScriptBinding& AddPrintableOperations(foundation::ScriptBinding& binding) {
  using P = IPrintable;
  return binding.Op("SetBalloonType", &P::SetBalloonType, {"balloon"})
      .Op("SetBalloonPosition", &P::SetBalloonPosition, {"pos"})
      .Op("SetBalloonOffset", &P::SetBalloonOffset, {"offset"})
      .Op("SetBalloonColor", &P::SetBalloonColor, {"text", "balloon"})
      .Op("SetBalloonDirection", &P::SetBalloonDirection, {"direction"})
      .Op("SetBalloonLabel", &P::SetBalloonLabel, {"label"})
      .Op("Text", &P::Text, {"msg", {"noWait", false}});
}

}  // namespace script
