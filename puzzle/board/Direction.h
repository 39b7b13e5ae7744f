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

  // By keypad value (0 and anything past 9 have none): asked on every step of every walk over the board.
  static constexpr Vector2Int kVectors[10] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                              {0, 0},  {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
  static constexpr Vector2Int GetVector(Type direction) {
    const auto i = static_cast<unsigned>(direction);
    return i <= 9 ? kVectors[i] : Vector2Int{0, 0};
  }
  // Only the signs of x and y count.
  static Type GetDirection(Vector2Int vector);
  // The number taken as it is, unchecked (level files store directions as these numbers).
  static Type GetDirection(int tenKey) { return static_cast<Type>(tenKey); }
  static Type Get1stTo2ndDirection(Vector2Int first, Vector2Int second) { return GetDirection(second - first); }
  static constexpr bool IsInCross(Type direction) {
    return direction == Type::Top || direction == Type::Bottom || direction == Type::Left || direction == Type::Right;
  }
  static Type Reverse(Type direction) { return GetRotated(direction, 4); }
  // Positive levels turn clockwise by 45 degrees a step; a negative level has 8 added once.
  static constexpr Type GetRotated(Type type, int level) {
    // The ring clockwise from Top, and each keypad value's place on it (-1: not on the ring).
    constexpr Type ring[8] = {Type::Top, Type::TopRight, Type::Right, Type::BottomRight,
                              Type::Bottom, Type::BottomLeft, Type::Left, Type::TopLeft};
    constexpr int place[10] = {-1, 5, 4, 3, 6, -1, 2, 7, 0, 1};
    if (level < 0) level += 8;
    const int i = static_cast<int>(type);
    if (level <= 0 || i < 0 || i > 9 || place[i] < 0) return type;
    return ring[(place[i] + level) % 8];
  }
  // The sloped directions in list order (the order the shuffles start from).
  static constexpr Type SlopedDirections[4] = {Type::TopLeft, Type::TopRight, Type::BottomLeft, Type::BottomRight};
  // All eight in GetDirectionList's order.
  static constexpr Type AllDirections[8] = {Type::Right, Type::TopRight, Type::Top,    Type::TopLeft,
                                            Type::Left,  Type::BottomLeft, Type::Bottom, Type::BottomRight};
  // The fixed lists are built once: the searches walk them often.
  static const std::vector<Type>& GetDirectionList();
  static const std::vector<Type>& GetCrossDirectionList();
  static const std::vector<Type>& GetSlopedDirectionList();
  static std::vector<Type> GetShuffledDirectionList();
  static std::vector<Type> GetShuffledCrossDirection();
  static std::vector<Type> GetShuffledSlotpedDirectionList();
  // The same order and the same draws as GetShuffledSlotpedDirectionList, without a heap list.
  static void ShuffledSlopedDirections(Type (&out)[4]);
  // The same order and the same draws as GetShuffledCrossDirection, without a heap list.
  static void ShuffledCrossDirections(Type (&out)[4]);
  // The same order and the same draws as GetShuffledDirectionList, without a heap list.
  static void ShuffledDirections(Type (&out)[8]);
  static const std::vector<Vector2Int>& GetVectorList();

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
