/*
 * Moves a script name from its earlier holder to the part that claims it now.
 */
#include "puzzle/flow/LevelScriptTargets.h"

#include "engine/Engine.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace puzzle::flow {

void ClaimScriptName(foundation::ScriptRef part, const char* name) {
  auto& registry = foundation::ScriptTargetRegistry();
  // Removal goes by part, not by name, so a part claiming its own name again is left registered.
  if (auto earlier = registry.FindTarget(name); earlier && !(earlier == part)) registry.RemoveTarget(earlier);
  registry.AddTarget(part, name);
}

void ReleaseScriptNames(foundation::ScriptRef part) {
  if (engine::Engine::HasCurrent()) foundation::ScriptTargetRegistry().RemoveTarget(part);
}

}  // namespace puzzle::flow
