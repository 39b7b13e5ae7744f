#pragma once
// The window's picture of a level scene: the board's slots and pieces as sprites under an orthographic
// camera that follows the wave camera, and a HUD canvas beside it (moves left, the main targets with their
// icons and counts, the special gauge, coins, the combo caption), the start screen with its balloon, and a
// plain clear or game-over screen. It only reads the flow; play goes on without it.
namespace puzzle::board {
struct BoardScene;
struct BoardPlayScene;
}  // namespace puzzle::board
namespace puzzle::flow {
class LevelFlow;
}

namespace app {

// Adds the view to the current engine's scene; the flow and the scene must outlive it.
void AddLevelView(puzzle::flow::LevelFlow& flow, puzzle::board::BoardScene& scene, puzzle::board::BoardPlayScene& play);

}  // namespace app
