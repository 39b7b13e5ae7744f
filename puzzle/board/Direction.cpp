/*
 * Turns grid vectors into directions and back, and rotates both. Directions step clockwise while
 * the vector rotations turn counter-clockwise, so a level cannot be passed from one to the other
 * unchanged. The fixed lists are built on first use and handed out by reference; the shuffled ones
 * start from a fixed order and draw from the random source on each call.
 */
#include "puzzle/board/Direction.h"

#include <iterator>

#include "puzzle/board/ListHelpers.h"

namespace puzzle::board {

Direction::Type Direction::GetDirection(Vector2Int v) {
  if (v.x == 0) return v.y == 0 ? Type::Center : (v.y < 0 ? Type::Bottom : Type::Top);
  if (v.x < 0) return v.y == 0 ? Type::Left : (v.y < 0 ? Type::BottomLeft : Type::TopLeft);
  return v.y == 0 ? Type::Right : (v.y < 0 ? Type::BottomRight : Type::TopRight);
}

namespace {
// Center and Null are not on the ring and come back unchanged, so rotating them at any level does
// nothing.
Direction::Type StepClockwise(Direction::Type d) {
  using T = Direction::Type;
  switch (d) {
    case T::Top: return T::TopRight;
    case T::TopRight: return T::Right;
    case T::Right: return T::BottomRight;
    case T::BottomRight: return T::Bottom;
    case T::Bottom: return T::BottomLeft;
    case T::BottomLeft: return T::Left;
    case T::Left: return T::TopLeft;
    case T::TopLeft: return T::Top;
    default: return d;
  }
}
}  // namespace

void Direction::Rotate(int level) {
  // From Top, -2 becomes 6 steps and ends at Left. A level below -8 is still negative here, so the
  // loop does not run.
  if (level < 0) level += 8;
  for (int i = 0; i < level; ++i) m_type = StepClockwise(m_type);
}

const std::vector<Direction::Type>& Direction::GetDirectionList() {
  static const std::vector<Type> list{std::begin(AllDirections), std::end(AllDirections)};
  return list;
}
const std::vector<Direction::Type>& Direction::GetCrossDirectionList() {
  static const std::vector<Type> list{Type::Top, Type::Bottom, Type::Left, Type::Right};
  return list;
}
const std::vector<Direction::Type>& Direction::GetSlopedDirectionList() {
  static const std::vector<Type> list{std::begin(SlopedDirections), std::end(SlopedDirections)};
  return list;
}
std::vector<Direction::Type> Direction::GetShuffledDirectionList() {
  Type out[8];
  ShuffledDirections(out);
  return {out, out + 8};
}
std::vector<Direction::Type> Direction::GetShuffledCrossDirection() {
  Type out[4];
  ShuffledCrossDirections(out);
  return {out, out + 4};
}
std::vector<Direction::Type> Direction::GetShuffledSlotpedDirectionList() {
  return ListExtension::RandomOrder(GetSlopedDirectionList());
}
void Direction::ShuffledDirections(Type (&out)[8]) { ListExtension::RandomOrderInto(AllDirections, out); }
void Direction::ShuffledSlopedDirections(Type (&out)[4]) { ListExtension::RandomOrderInto(SlopedDirections, out); }
void Direction::ShuffledCrossDirections(Type (&out)[4]) {
  // The starting order is part of the result: reordering it gives other shuffles for the same
  // draws.
  const Type cross[4] = {Type::Top, Type::Bottom, Type::Left, Type::Right};
  ListExtension::RandomOrderInto(cross, out);
}

const std::vector<Vector2Int>& Direction::GetVectorList() {
  static const std::vector<Vector2Int> list = [] {
    std::vector<Vector2Int> out;
    // Built from GetDirectionList, so index i in both lists means the same direction.
    for (auto d : GetDirectionList()) out.push_back(GetVector(d));
    return out;
  }();
  return list;
}

namespace Vector2IntExtension {
Vector2Int GetRotated(Vector2Int v, int rotateLevel) {
  // C++ keeps the sign in %, hence the added 4: -1 becomes 3 quarter turns, which equals one
  // clockwise.
  int n = ((rotateLevel % 4) + 4) % 4;
  for (int i = 0; i < n; ++i) v = {-v.y, v.x};
  return v;
}

Vector2Int GetRotated45(Vector2Int v) {
  static const Vector2Int ring[8] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
  // The zero vector and longer ones such as (2, 0) match no entry.
  for (int i = 0; i < 8; ++i)
    if (ring[i] == v) return ring[(i + 1) % 8];
  return v;
}

Vector2Int GetRotated45(Vector2Int v, int rotateLevel) {
  int n = ((rotateLevel % 8) + 8) % 8;
  for (int i = 0; i < n; ++i) v = GetRotated45(v);
  return v;
}

// Reduces each axis to its sign, not to unit length: (3, -1) gives (1, -1).
Vector2Int GetNormalized(Vector2Int v) {
  auto sign = [](int a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); };
  return {sign(v.x), sign(v.y)};
}
}  // namespace Vector2IntExtension

}  // namespace puzzle::board
