#pragma once
// One group of same-coloured pieces that the board destroys together: where its pieces are, whether they
// came from vertical lines, horizontal lines or a 2x2 square, where the earned bomb appears and a countdown
// that can hold it back. Activation is the moment the pieces start to go: it decides the base slot,
// reserves the bomb there, lets neighbouring gimmicks react, then hits each slot at once or first gathers
// its piece to the base slot. Also the bomb rules (which shapes and sizes earn which bomb), read from data.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

using engine::Vector2Int;

enum class MatchShape : int { Vertical = 0, Horizontal = 1, Square = 2 };

struct BombGenerateDataByMatch {
  std::vector<MatchShape> MatchShapes;
  int PieceMiniNumber = 0;
  PieceType GenerateBombType = PieceType::None;
  int Priority = 0;  // carried for the gimmicks; the judge does not read it
};

// Reads {"m_bombGenerateDatasByMatch": [{"MatchShapes": ["Vertical", ...], "PieceMiniNumber": 4,
// "GenerateBombType": "HorizontalBomb" | 102, "Priority": 2}, ...]}; a malformed file is logged and gives none.
std::optional<std::vector<BombGenerateDataByMatch>> ReadBombRules(std::string_view json);
// Reads the rules from a file; none (logged) when it is missing or malformed.
std::optional<std::vector<BombGenerateDataByMatch>> LoadBombRulesFile(const std::string& path);

class Match;
// A gimmick that reacts when a match forms beside it.
class IReactiveToNearMatch {
 public:
  virtual ~IReactiveToNearMatch() = default;
  virtual void ReactToNearMatch(Match* match) = 0;
};

class Match {
 public:
  bool IsDone = false;
  bool IsSquare = false;
  std::vector<Vector2Int> SlotPositions;
  std::vector<Vector2Int> VerticalSlotPositions;
  std::vector<Vector2Int> HorizontalSlotPositions;
  Vector2Int SearchBasePosition;
  Vector2Int BaseSlotPosition;
  PieceType GeneratePieceType = PieceType::None;
  float ActivateDelay = 0;

  bool IsVertical() const { return !VerticalSlotPositions.empty(); }
  bool IsHorizontal() const { return !HorizontalSlotPositions.empty(); }
  bool IsCross() const;
  bool Contains(Vector2Int position) const;
  void Clear();
  // Holds the match for the manager's prediction delay unless a hold is already running.
  void ApplyDelay();
  bool ActivateMatch(bool isIgnoreDelay);
  // False when no candidate slot exists (the match then earns no bomb).
  bool DecideBaseSlot();
};

struct MatchSearchArea {
  Vector2Int x, y;
  int MinX() const { return x.x; }
  int MaxX() const { return x.y; }
  int MinY() const { return y.x; }
  int MaxY() const { return y.y; }
  int HorizontalRange() const { return MaxX() - MinX(); }
  int VerticalRange() const { return MaxY() - MinY(); }
};

}  // namespace puzzle::board
