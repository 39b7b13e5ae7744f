#pragma once
// The object templates of the level select ("PuzzleDialog" and its goal icon "PuzzleDialog/Goal") and of
// the support character choice ("CharaSelectDialog"), laid out in code.
namespace ui {

void RegisterPuzzleSelectTemplates();

}  // namespace ui
