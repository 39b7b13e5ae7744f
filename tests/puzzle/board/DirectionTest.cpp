/*
 * Pins the compass arithmetic the board relies on: stepping a direction round the circle, turning
 * grid vectors into directions and back, and shuffling direction lists. The first three tests are
 * pure calls checked against fixed tables. The shuffle tests instead need a live engine, because
 * the shuffles take no generator argument and their order follows the seed set on the engine's
 * random source.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/ListHelpers.h"

namespace puzzle::board {
namespace {

using D = Direction::Type;

TEST(DirectionTest, RotationAndReverse) {
  // Positive levels step clockwise by eighths, so Right by 3 passes BottomRight and Bottom to
  // reach BottomLeft. Full turns are not symmetric here: 9 from Top gives TopRight, while -9 gives
  // Top. Center, Null and the unlisted value 42 come back unchanged.
  struct Case { D from; int level; D expected; };
  const Case cases[] = {
      {D::Top, 1, D::TopRight},    {D::Top, -1, D::TopLeft},       {D::Right, 3, D::BottomLeft},
      {D::Bottom, -3, D::TopRight}, {D::Top, -9, D::Top},           {D::Top, 9, D::TopRight},
      {D::Top, 8, D::Top},          {D::Center, 3, D::Center},      {D::Null, 1, D::Null},
      {static_cast<D>(42), 2, static_cast<D>(42)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Direction::GetRotated(c.from, c.level), c.expected) << static_cast<int>(c.from) << " by " << c.level;
  EXPECT_EQ(Direction::Reverse(D::Top), D::Bottom);
  EXPECT_EQ(Direction::Reverse(D::TopLeft), D::BottomRight);
  EXPECT_EQ(Direction::Reverse(D::Center), D::Center);
}

TEST(DirectionTest, VectorsAndDirectionsBySign) {
  struct Case { Vector2Int v; D d; };
  // Only the signs of x and y count, so (3, -7) is BottomRight although it is no true diagonal.
  const Case cases[] = {{{0, 0}, D::Center}, {{3, -7}, D::BottomRight}, {{-1, 0}, D::Left}, {{0, 5}, D::Top},
                        {{-2, 2}, D::TopLeft}, {{4, 1}, D::TopRight}, {{-1, -9}, D::BottomLeft}, {{0, -1}, D::Bottom}};
  for (const auto& c : cases) EXPECT_EQ(Direction::GetDirection(c.v), c.d) << c.v.x << "," << c.v.y;
  EXPECT_EQ(Direction::Get1stTo2ndDirection({2, 2}, {2, 2}), D::Center);
  // Every listed direction maps back from its own vector.
  for (D d : Direction::GetDirectionList()) EXPECT_EQ(Direction::GetDirection(Direction::GetVector(d)), d);
  // Raw numbers pass through unchecked, and such values have a zero vector and lie outside the
  // cross.
  for (int n : {0, 42}) {
    const D odd = Direction::GetDirection(n);
    EXPECT_EQ(static_cast<int>(odd), n);
    EXPECT_EQ(Direction::GetVector(odd), Vector2Int(0, 0));
    EXPECT_FALSE(Direction::IsInCross(odd));
  }
}

TEST(DirectionTest, GridVectorTurns) {
  using namespace Vector2IntExtension;
  EXPECT_EQ(GetRotated({1, 0}, 1), Vector2Int(0, 1));
  EXPECT_EQ(GetRotated({1, 0}, -1), Vector2Int(0, -1));
  EXPECT_EQ(GetRotated({1, 0}, 4), Vector2Int(1, 0));
  // A vector of length 2 comes back unturned, while the unit vector (0, 1) turns to (-1, 1).
  EXPECT_EQ(GetRotated45({2, 0}, 1), Vector2Int(2, 0));
  EXPECT_EQ(GetRotated45({0, 1}, 1), Vector2Int(-1, 1));
  EXPECT_EQ(GetRotated45({0, 1}, -1), Vector2Int(1, 1));
  EXPECT_EQ(GetNormalized({-5, 0}), Vector2Int(-1, 0));
  // An eighth turn of a vector goes the other way round from a clockwise direction step.
  for (D d : Direction::GetDirectionList())
    EXPECT_EQ(GetRotated45(Direction::GetVector(Direction::GetRotated(d, 1))), Direction::GetVector(d));
}

TEST(DirectionTest, ShuffledListsAreSeededPermutations) {
  engine::Engine e;
  e.random.InitState(7);
  auto a = Direction::GetShuffledDirectionList();
  e.random.InitState(7);
  auto b = Direction::GetShuffledDirectionList();
  EXPECT_EQ(a, b);
  // Sorting both lists makes a lost or doubled direction show up whatever the shuffled order.
  auto sorted = a;
  std::sort(sorted.begin(), sorted.end());
  auto all = Direction::GetDirectionList();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(sorted, all);
}

TEST(DirectionTest, ArrayShuffleDrawsAndOrdersAsTheListShuffle) {
  // The match search uses the array form; a seeded game must see the same order and the same later draws.
  engine::Engine e;
  for (std::uint64_t seed : {1u, 7u, 12345u, 99u}) {
    e.random.InitState(seed);
    const auto list = Direction::GetShuffledSlotpedDirectionList();
    // The draw after the shuffle exposes the generator's state, so a form that consumed a
    // different number of draws fails even if its order matched.
    const auto after = e.random.NextUInt64();
    e.random.InitState(seed);
    D array[4];
    Direction::ShuffledSlopedDirections(array);
    EXPECT_EQ(std::vector<D>(array, array + 4), list) << seed;
    EXPECT_EQ(e.random.NextUInt64(), after) << seed;
  }
}

}  // namespace
}  // namespace puzzle::board
