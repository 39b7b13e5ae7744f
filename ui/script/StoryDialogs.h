#pragma once
// The story scene's script-driven overlays made in code, since the game has no layout files: the select
// dialog, the input dialog, the floating buttons, the console, the telop and the tap wait, each with the
// look and layout tables the scripts expect, and the entry templates of which the choice dialogs make
// their copies ("Story/SelectEntry", "Story/FloatButtonEntry"). The entries' canvas builders are authored
// as stored records and rebuilt on every copy, as a loaded template is.
#include <string>

namespace engine {
class Transform;
}

namespace ui {

class ConsoleDialog;
class FloatingButtonDialog;
class InputDialog;
class SelectDialog2;
class TelopDialog;
class WaitForInput;

struct StoryDialogs {
  SelectDialog2* select = nullptr;
  InputDialog* input = nullptr;
  FloatingButtonDialog* floatButton = nullptr;
  ConsoleDialog* console = nullptr;
  TelopDialog* telop = nullptr;
  WaitForInput* waitForInput = nullptr;
};

namespace StoryDialogBuilder {

inline constexpr const char* SelectEntryTemplate = "Story/SelectEntry";
inline constexpr const char* FloatButtonEntryTemplate = "Story/FloatButtonEntry";

// Registers the entry templates with the current engine (again is harmless).
void RegisterEntryTemplates();
// Registers the field map's template "FieldMap": the room button, `areas` area buttons and a close button.
void RegisterFieldMapTemplate(int areas = 3);
// Makes the six overlays under `canvas` (active: each registers and hides itself when it first runs), the
// tap wait last so it lies over the rest; the input dialog on a canvas of its own beside `canvas`, over
// the menus' dialogs.
StoryDialogs Build(engine::Transform* canvas);
// The telop alone, for a scene that shows only captions (active: it registers and hides when it first runs).
TelopDialog* BuildTelop(engine::Transform* canvas);

}  // namespace StoryDialogBuilder
}  // namespace ui
