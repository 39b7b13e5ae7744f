#pragma once
// The script operations of the shared interfaces, written once: every class that implements one of them
// offers them under the same names, parameters and defaults.
#include "foundation/core/ScriptBinding.h"

namespace script {

// GetPosition ... WaitForRotate (IMovable).
foundation::ScriptBinding& AddMovableOperations(foundation::ScriptBinding& binding);
// SetBalloonType ... Text (IPrintable).
foundation::ScriptBinding& AddPrintableOperations(foundation::ScriptBinding& binding);
// Enable, SetIsoPosition, the IMovable operations, GetSize and SetSize (ICameraOperator).
foundation::ScriptBinding& AddCameraOperatorOperations(foundation::ScriptBinding& binding);
// The IMovable and IPrintable operations, the animation (IAnimatable), activity and body operations and the IsTweet and IsTheaterActive
// properties (IPuppet). PlayAnim hands each entry of its list on as the entry's JSON text.
foundation::ScriptBinding& AddPuppetOperations(foundation::ScriptBinding& binding);

}  // namespace script
