/*
 * Prints each story chapter that a script reports as one line on stdout. CreateJourneyLog makes
 * the component, whose start-up registers it as a script target, and the binding then leads a
 * script's call to the printing method.
 */
#include "app/JourneyLog.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace app {

void JourneyLog::Chapter(int chapter, int lines) {
  std::printf("story: chapter %d, %d lines\n", chapter, lines);
  std::fflush(stdout);
}

const foundation::ScriptBinding& JourneyLog::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("JourneyLog").Op("Chapter", &JourneyLog::Chapter, {"chapter", "lines"});
  return binding;
}

void JourneyLog::Start() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

void CreateJourneyLog() {
  // An existing log ends the call here, so repeated calls don't add a second target.
  if (engine::Engine::Current().FindObjectOfType<JourneyLog>(true)) return;
  auto* go = engine::GameObject::Create("JourneyLog");
  engine::DontDestroyOnLoad(go);
  go->AddComponent<JourneyLog>();
}

}  // namespace app
