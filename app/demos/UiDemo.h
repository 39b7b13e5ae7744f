#pragma once
// A scene that exercises the user-interface layer: a scrolling list of buttons, a toggle group, a slider,
// a text field, and a dialog-like panel that fades in over a shield. Clicking a list button logs it.
namespace demos {

inline constexpr const char* UiDemoScene = "UiDemo";
// Registers the scene with the current engine.
void RegisterUiDemo();

}  // namespace demos
