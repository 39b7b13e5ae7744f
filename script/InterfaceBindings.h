#pragma once
// The script operations of the shared interfaces, written once: every class that implements IMovable or
// IPrintable offers them under the same names, parameters and defaults.
#include "foundation/core/ScriptBinding.h"

namespace script {

// GetPosition ... WaitForRotate (IMovable).
foundation::ScriptBinding& AddMovableOperations(foundation::ScriptBinding& binding);
// SetBalloonType ... Text (IPrintable).
foundation::ScriptBinding& AddPrintableOperations(foundation::ScriptBinding& binding);

}  // namespace script
