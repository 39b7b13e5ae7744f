#pragma once
// The eight compass directions of the board on numeric-keypad values, their unit vectors, fixed lists and
// rotations, and the rotations of grid vectors. Pure computation: only the shuffled lists draw from the
// engine's seeded random source.
#include <vector>

#include "engine/Math.h"

namespace puzzle::board {

using engine::Vector2Int;

class Direction {
 public:
  enum class Type : int {
    BottomLeft = 1,
    Bottom = 2,
    BottomRight = 3,
    Left = 4,
    Center = 5,
    Right = 6,
    TopLeft = 7,
    Top = 8,
    TopRight = 9,
    Null = 100,
  };

  Direction() = default;
  explicit Direction(Type t) : m_type(t) {}
  Type m_type = Type::Null;

  static Vector2Int GetVector(Type direction);
  // Only the signs of x and y count.
  static Type GetDirection(Vector2Int vector);
  // The number taken as it is, unchecked (level files store directions as these numbers).
  static Type GetDirection(int tenKey) { return static_cast<Type>(tenKey); }
  static Type Get1stTo2ndDirection(Vector2Int first, Vector2Int second) { return GetDirection(second - first); }
  static bool IsInCross(Type direction);
  static Type Reverse(Type direction) { return GetRotated(direction, 4); }
  // Positive levels turn clockwise by 45 degrees a step; a negative level has 8 added once.
  static Type GetRotated(Type type, int level);
  static std::vector<Type> GetDirectionList();
  static std::vector<Type> GetCrossDirectionList();
  static std::vector<Type> GetSlopedDirectionList();
  static std::vector<Type> GetShuffledDirectionList();
  static std::vector<Type> GetShuffledCrossDirection();
  static std::vector<Type> GetShuffledSlotpedDirectionList();
  static std::vector<Vector2Int> GetVectorList();

  Vector2Int GetVector() const { return GetVector(m_type); }
  bool IsInCross() const { return IsInCross(m_type); }
  void Rotate(int level);
  Type GetRotated(int level) const { return GetRotated(m_type, level); }
};

using DirectionType = Direction::Type;

namespace DirectionExtension {
inline Vector2Int GetVector2(Direction::Type d) { return Direction::GetVector(d); }
}  // namespace DirectionExtension

namespace Vector2IntExtension {
// Quarter turns counter-clockwise.
Vector2Int GetRotated(Vector2Int v, int rotateLevel);
// One eighth turn counter-clockwise of a unit vector; any other vector is returned unchanged.
Vector2Int GetRotated45(Vector2Int v);
Vector2Int GetRotated45(Vector2Int v, int rotateLevel);
Vector2Int GetNormalized(Vector2Int v);
}  // namespace Vector2IntExtension

}  // namespace puzzle::board
