#pragma once
// The home stage as the game builds it in code: the field (grow manager and field manager under a field
// camera), the field's talk, the main menu over it, and the story dialog with its row templates. The script
// bridge that runs the field's scripts is the stage template "Stage/Script", listed beside it. Registering
// replaces the start-up's plain home stage ("Stage/Home") and registers the bridge's template.
#include <string>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace field {

class MainMenu;

namespace HomeStage {

inline constexpr const char* StageTemplate = "Stage/Home";
// The home screens' ink and paper.
inline constexpr engine::Color Ink{0.16f, 0.14f, 0.12f, 1};
inline constexpr engine::Color Paper{0.96f, 0.94f, 0.89f, 1};
inline constexpr const char* StoryEntryTemplate = "StoryDialog/Entry";
inline constexpr const char* StoryTerminatorTemplate = "StoryDialog/Terminator";
// The group of the story's props ("PrefabLoader") and the opening's backdrop, loaded as "PropBg01".
inline constexpr const char* PropGroup = "Prop";
inline constexpr const char* OpeningBackdropTemplate = "Prop/Bg01";

// The story dialog ("StoryDialog") and its two row templates.
void RegisterStoryDialogTemplates();
// The menu bar under `canvas`: its safe area holds the button groups, each button named as the scenario
// tools press it ("Button_Puzzle", "Button_Menu", ...), each badge on its button.
MainMenu* BuildMainMenu(engine::Transform* canvas);
// Everything above, and the home stage itself.
void RegisterTemplates();

}  // namespace HomeStage
}  // namespace field
