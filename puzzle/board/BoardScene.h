#pragma once
// Builds the board's scene objects (grid, pools, colour rates, fall paths, board manager) on one root, the
// way the puzzle scene holds them, and starts a level on them. Tests, benchmarks and the headless runner use
// it so the board runs without a window.
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "puzzle/board/LevelData.h"

namespace puzzle::board {

class BoardGrid;
class BoardManager;
class FallDirectionIndicator;
class FallPathManager;
class ObjectPoolManager;
class PieceColorRateManager;

struct BoardScene {
  engine::GameObject* root = nullptr;
  BoardGrid* grid = nullptr;
  ObjectPoolManager* pools = nullptr;
  PieceColorRateManager* colorRates = nullptr;
  FallPathManager* fallPaths = nullptr;
  BoardManager* board = nullptr;
  FallDirectionIndicator* fallDirections = nullptr;

  static BoardScene Create();
  // Raises the level-initialise stream (when the level flow is the null one) and builds the board.
  bool StartLevel(const LevelData& level);
};

// The text form of a board, rows from the top: a colour letter (W K R B G Y) is a normal piece, "?" one of a
// drawn colour, "." an empty slot, "#" no slot, "E" an empty piece, "P" a generator piece. A cell may end
// with "*" (the slot generates pieces) and with "<", ">", "^" or "v" (the side it is refilled from; "^" is
// the default). Lines after the rows add partitions and colours:
//   wall X Y v|h           a wall on the left (v) or bottom (h) edge of cell (X, Y)
//   gate X Y SIDE ID       a warp gate opening to SIDE (top, bottom, left, right), paired by ID
//   colors R G B           the level's colours, rate 1 each (R G B Y when absent)
//   emit C C C             the generator pieces' emission list, rate 1 each (random colours when absent)
std::optional<LevelData> ParseBoardText(const std::string& text);
// The board as rows of the same letters (pieces in motion are shown in the slot that holds them).
std::string BoardToText(const BoardManager& board);
char ColorLetter(ColorLabel color);

}  // namespace puzzle::board
