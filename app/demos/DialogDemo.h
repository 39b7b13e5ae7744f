#pragma once
// The dialog framework over the user-interface demo: a generic dialog opens, a second one stacks over it,
// a loading strip shows a progress bar, and a toast appears. The back key (Escape) closes the top dialog.
namespace demos {

inline constexpr const char* DialogDemoScene = "DialogDemo";
// Registers the scene (and the dialog templates it uses) with the current engine.
void RegisterDialogDemo();

}  // namespace demos
