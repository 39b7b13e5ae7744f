#pragma once
// The script bridge as a stage template ("Stage/Script"): the engine with its page, the value and action
// handler, the scene manager, the JSON storage, the wipe and the message dialogs. The stages that run
// scripts (title, home, puzzle) list it, so the stage manager keeps it, and its page, from one of them to
// the next; each stage state that names a scene script starts it through its JsSceneState.
namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace script::ScriptStage {

inline constexpr const char* StageTemplate = "Stage/Script";

engine::GameObject* Build(engine::Transform* parent);
// Registers the template and the scene states of the scene graph (once per engine; again is harmless).
void Register();

}  // namespace script::ScriptStage
