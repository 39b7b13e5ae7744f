#pragma once
// Copies the members of the app data that a level reads and writes into the level's own state when the
// level opens, and back when it is left, so the player's counters and progress survive the level. Without
// app data both do nothing and the level keeps its own state.
#include "puzzle/flow/FlowContext.h"

namespace puzzle::flow {

// False when there is no app data.
bool LoadFromAppData(FlowAppState& state);
bool SaveToAppData(const FlowAppState& state);

}  // namespace puzzle::flow
