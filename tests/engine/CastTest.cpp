// CachedCast answers as dynamic_cast does, from any base subobject, for hits and misses alike, also once
// more types pass through one cast than its table holds.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/Cast.h"

namespace {

struct Base {
  virtual ~Base() = default;
  int b = 0;
};
struct Left {
  virtual ~Left() = default;
  int l = 1;
};
struct Right {
  virtual ~Right() = default;
  int r = 2;
};
struct OnlyBase : Base {};
struct Both : Base, Left, Right {};
struct RightFirst : Right, Base {};
template <int N>
struct Many : Base, Right {
  int n = N;
};

TEST(CachedCastTest, AgreesWithDynamicCastFromEveryBase) {
  std::vector<std::unique_ptr<Base>> objects;
  objects.push_back(std::make_unique<OnlyBase>());
  objects.push_back(std::make_unique<Both>());
  objects.push_back(std::make_unique<RightFirst>());
  objects.push_back(std::make_unique<Many<1>>());
  objects.push_back(std::make_unique<Many<2>>());
  objects.push_back(std::make_unique<Many<3>>());
  objects.push_back(std::make_unique<Many<4>>());
  objects.push_back(std::make_unique<Many<5>>());
  objects.push_back(std::make_unique<Many<6>>());
  objects.push_back(std::make_unique<Many<7>>());
  objects.push_back(std::make_unique<Many<8>>());
  objects.push_back(std::make_unique<Many<9>>());
  for (int round = 0; round < 3; ++round)  // later rounds read the table (and its replaced entries)
    for (auto& o : objects) {
      Base* base = o.get();
      EXPECT_EQ(engine::CachedCast<Right>(base), dynamic_cast<Right*>(base));
      EXPECT_EQ(engine::CachedCast<Left>(base), dynamic_cast<Left*>(base));
      EXPECT_EQ(engine::CachedCast<Both>(base), dynamic_cast<Both*>(base));
      const Base* constBase = base;
      EXPECT_EQ(engine::CachedCast<const Right>(constBase), dynamic_cast<const Right*>(constBase));
      if (Right* right = dynamic_cast<Right*>(base)) {
        // From a base that is not at the start of the object.
        EXPECT_EQ(engine::CachedCast<Base>(right), base);
        EXPECT_EQ(engine::CachedCast<Left>(right), dynamic_cast<Left*>(right));
      }
    }
  Base* none = nullptr;
  EXPECT_EQ(engine::CachedCast<Right>(none), nullptr);
}

// Far more types than the table has places, so places are shared and taken over; every answer stays right,
// hits and misses mixed.
template <std::size_t... N>
std::vector<std::unique_ptr<Base>> ManyKinds(std::index_sequence<N...>) {
  std::vector<std::unique_ptr<Base>> out;
  (out.push_back(std::make_unique<Many<static_cast<int>(N) + 10>>()), ...);
  return out;
}

TEST(CachedCastTest, StaysRightWhenManyTypesShareItsTable) {
  auto objects = ManyKinds(std::make_index_sequence<100>());
  objects.push_back(std::make_unique<Both>());
  objects.push_back(std::make_unique<OnlyBase>());
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < objects.size(); ++i) {
      Base* base = objects[(i * 37 + static_cast<std::size_t>(round)) % objects.size()].get();  // in changing orders
      EXPECT_EQ(engine::CachedCast<Right>(base), dynamic_cast<Right*>(base));
      EXPECT_EQ(engine::CachedCast<Left>(base), dynamic_cast<Left*>(base));
      if (Right* right = dynamic_cast<Right*>(base)) {
        EXPECT_EQ(engine::CachedCast<Base>(right), base);
      }
    }
}

}  // namespace
