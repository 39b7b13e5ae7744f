#pragma once
// The window's controls for the player side of a level: the help-item window (its button, then the
// scissors, glove and fan with their counts; a tap on the board then applies the selected one), the
// settings window (music, sound and voice switches, the help page, give up, close) and the star and coin
// presentation after a clear. Clicks call the player side's own operations; the view only reads its state.
namespace puzzle::flow {
class LevelPlayerSide;
}

namespace app {

// Adds the view to the current engine's scene; the player side must outlive it.
void AddLevelPlayerSideView(puzzle::flow::LevelPlayerSide& side);

}  // namespace app
