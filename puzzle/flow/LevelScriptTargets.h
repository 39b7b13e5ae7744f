#pragma once
// The level's plain parts that the scripts reach by name (the trigger switches, the gauge, the bonus time,
// the help items and their suggester). Each takes its name when its level starts, from an earlier level's
// part still holding it, and gives it up when it goes.
#include "foundation/core/ScriptBinding.h"

namespace puzzle::flow {

void ClaimScriptName(foundation::ScriptRef part, const char* name);
// Every name of the part (nothing without a running engine).
void ReleaseScriptNames(foundation::ScriptRef part);

}  // namespace puzzle::flow
