#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

using namespace engine;

namespace {

bool Unturned(Quaternion q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

// The world values composed from the local ones without any memory, as they are defined.
Vector3 FreshPosition(const Transform* t) {
  return t->parent() ? t->parent()->TransformPoint(t->localPosition()) : t->localPosition();
}
Quaternion FreshRotation(const Transform* t) {
  return t->parent() ? FreshRotation(t->parent()) * t->localRotation() : t->localRotation();
}
Vector3 FreshScale(const Transform* t) {
  return t->parent() ? Vector3::Scale(FreshScale(t->parent()), t->localScale()) : t->localScale();
}

// The point in `t`'s space, each ancestor undoing its step from the root down, as it is defined.
Vector3 FreshInverse(const Transform* t, Vector3 world) {
  Vector3 v = t->parent() ? FreshInverse(t->parent(), world) : world;
  const Quaternion q = t->localRotation();
  v = Unturned(q) ? v - t->localPosition() : q.Inverse() * (v - t->localPosition());
  const Vector3 s = t->localScale();
  if (s.x == 1 && s.y == 1 && s.z == 1) return v;
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

// A point of `t`'s space in the world: its own scale, turn and offset, then each ancestor's, as it is defined.
Vector3 FreshPoint(const Transform* t, Vector3 local) {
  const Vector3 inParent = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), local);
  return t->parent() ? FreshPoint(t->parent(), inParent) : inParent;
}

// TransformPoint's walk over every link, skipping only the arithmetic that cannot change a bit.
Vector3 WalkUp(const Transform* t, Vector3 v) {
  for (; t; t = t->parent()) {
    const Vector3 s = t->localScale();
    const Vector3 scaled = s.x == 1 && s.y == 1 && s.z == 1 ? v : Vector3::Scale(s, v);
    v = t->localPosition() + (Unturned(t->localRotation()) ? scaled : t->localRotation() * scaled);
  }
  return v;
}

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

void ExpectFresh(const Transform* t) {
  EXPECT_TRUE(SameBits(t->position(), FreshPosition(t))) << t->gameObject()->name();
  EXPECT_TRUE(SameBits(t->rotation(), FreshRotation(t))) << t->gameObject()->name();
  EXPECT_TRUE(SameBits(t->lossyScale(), FreshScale(t))) << t->gameObject()->name();
}

class TransformCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetConsoleOutput(false); }
  Engine engine;
};

TEST_F(TransformCacheTest, DescendantSeesAncestorMoveTurnAndScaleAfterBeingRead) {
  auto* a = GameObject::Create("a")->transform();
  auto* b = GameObject::Create("b", a)->transform();
  auto* c = GameObject::Create("c", b)->transform();
  c->SetLocalPosition({1, 0, 0});
  ExpectFresh(c);
  a->SetLocalPosition({5, 0, 0});
  EXPECT_EQ(c->position().x, 6.0f);
  ExpectFresh(c);
  b->SetLocalScale({3, 3, 3});
  EXPECT_EQ(c->position().x, 8.0f);
  EXPECT_EQ(c->lossyScale().x, 3.0f);
  ExpectFresh(c);
  a->SetLocalEulerAngles({0, 0, 90});
  ExpectFresh(c);
  EXPECT_NEAR(c->position().y, 3.0f, 1e-5f);
  // Reading only the middle keeps the grandchild's memory honest too.
  b->position();
  a->SetLocalPosition({0, 0, 0});
  ExpectFresh(b);
  ExpectFresh(c);
}

TEST_F(TransformCacheTest, ReparentingAnAncestorMovesTheReadDescendant) {
  auto* left = GameObject::Create("left")->transform();
  auto* right = GameObject::Create("right")->transform();
  left->SetLocalPosition({-10, 0, 0});
  right->SetLocalPosition({10, 0, 0});
  right->SetLocalScale({2, 2, 2});
  auto* mid = GameObject::Create("mid", left)->transform();
  auto* leaf = GameObject::Create("leaf", mid)->transform();
  leaf->SetLocalPosition({1, 1, 0});
  EXPECT_EQ(leaf->position().x, -9.0f);
  // The parent changes without keeping the world position: the leaf goes with its new grandparent.
  mid->SetParent(right, false);
  EXPECT_EQ(leaf->position().x, 12.0f);
  EXPECT_EQ(leaf->lossyScale().x, 2.0f);
  ExpectFresh(leaf);
  // Keeping the world position: the leaf stays where it was, under a new chain.
  mid->SetParent(left, true);
  EXPECT_EQ(leaf->position().x, 12.0f);
  left->SetLocalPosition({-20, 0, 0});
  ExpectFresh(mid);
  ExpectFresh(leaf);
  mid->SetParent(nullptr, false);
  ExpectFresh(leaf);
}

// A board's shape: plain parents above a slot. The walks step over them until one of them moves or turns.
TEST_F(TransformCacheTest, WalksSeeAPlainAncestorMoveAfterSteppingOverIt) {
  auto* board = GameObject::Create("board")->transform();
  auto* elements = GameObject::Create("elements", board)->transform();
  auto* slot = GameObject::Create("slot", elements)->transform();
  auto* piece = GameObject::Create("piece", slot)->transform();
  slot->SetLocalPosition({3, 4, 0});
  piece->SetPosition({3.5f, 4, 0});
  EXPECT_EQ(piece->localPosition().x, 0.5f);
  EXPECT_EQ(slot->InverseTransformPoint({-0.0f, 0, 0}).x, -3.0f);
  // Plain links add +0 on the way up: a -0 comes out as +0, as the full walk gives it.
  EXPECT_TRUE(SameBits(elements->TransformPoint({-0.0f, 1, 0}), Vector3{0, 1, 0}));
  board->SetLocalPosition({10, 0, 0});
  EXPECT_EQ(piece->position().x, 13.5f);
  piece->SetPosition({13, 4, 0});
  EXPECT_EQ(piece->localPosition().x, 0.0f);
  board->SetLocalPosition({});
  elements->SetLocalEulerAngles({0, 0, 90});
  EXPECT_NEAR(piece->position().x, -4.0f, 1e-5f);
  elements->SetLocalRotation(Quaternion::identity());
  slot->SetLocalPosition({});  // now every link above the piece is plain
  EXPECT_TRUE(SameBits(piece->TransformPoint({-0.0f, -0.0f, -0.0f}), WalkUp(piece, {-0.0f, -0.0f, -0.0f})));
  EXPECT_TRUE(SameBits(piece->InverseTransformPoint({-0.0f, 2, 0}), FreshInverse(piece, {-0.0f, 2, 0})));
  slot->SetParent(nullptr, false);
  board->SetLocalPosition({7, 0, 0});
  EXPECT_EQ(piece->position().x, 0.0f);
}

// Random edits and reads over a small forest: every read must equal the composition from scratch, bit for
// bit, whatever was read (and so kept) before.
TEST_F(TransformCacheTest, RandomEditsAndReadsMatchFreshComposition) {
  std::mt19937 rng(12345);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto value = [&] { return static_cast<float>(static_cast<int>(rng() % 41) - 20) * 0.25f; };
  std::vector<Transform*> nodes;
  for (int i = 0; i < 10; ++i) {
    Transform* parent = i > 0 && rng() % 4 != 0 ? nodes[pick(nodes.size())] : nullptr;
    nodes.push_back(GameObject::Create("n" + std::to_string(i), parent)->transform());
  }
  for (int step = 0; step < 4000; ++step) {
    Transform* t = nodes[pick(nodes.size())];
    switch (rng() % 9) {
      case 0: t->SetLocalPosition({value(), value(), value()}); break;
      case 1: t->SetLocalEulerAngles({0, 0, value() * 10}); break;
      case 2: t->SetLocalRotation(Quaternion::identity()); break;
      case 3: t->SetLocalScale({value() + 6, value() + 6, 1}); break;
      case 4: t->SetPosition({value(), value(), 0}); break;
      case 5: {
        // Plain links (no offset, turn or scale; -0 is not plain) are stepped over by the walks.
        t->SetLocalRotation(Quaternion::identity());
        t->SetLocalScale(Vector3::one());
        t->SetLocalPosition(rng() % 3 == 0 ? Vector3{-0.0f, 0, 0} : Vector3{});
        break;
      }
      case 6: {
        Transform* p = rng() % 5 == 0 ? nullptr : nodes[pick(nodes.size())];
        t->SetParent(p, rng() % 2 == 0);
        break;
      }
      default: {
        // A burst of reads, so some values are kept before the next edit.
        for (int r = 0; r < 3; ++r) {
          Transform* q = nodes[pick(nodes.size())];
          switch (rng() % 3) {
            case 0: q->position(); break;
            case 1: q->rotation(); break;
            default: q->lossyScale(); break;
          }
        }
        break;
      }
    }
    if (step % 7 == 0)
      for (Transform* n : nodes) ExpectFresh(n);
    else
      ExpectFresh(nodes[pick(nodes.size())]);
    const Transform* q = nodes[pick(nodes.size())];
    for (Vector3 p : {Vector3{-0.0f, -0.0f, 0}, Vector3{value(), value(), -0.0f}}) {
      EXPECT_TRUE(SameBits(q->TransformPoint(p), WalkUp(q, p))) << q->gameObject()->name() << " step " << step;
      EXPECT_TRUE(SameBits(q->InverseTransformPoint(p), FreshInverse(q, p))) << q->gameObject()->name();
    }
    if (HasFailure()) return;
  }
}

// Deep chains too (longer than the walk takes in one go), turned and scaled at some levels and not others.
TEST_F(TransformCacheTest, InversePointsMatchTheStepByStepDefinitionAtAnyDepth) {
  Transform* parent = nullptr;
  std::vector<Transform*> chain;
  for (int i = 0; i < 40; ++i) {
    Transform* t = GameObject::Create("n" + std::to_string(i), parent)->transform();
    t->SetLocalPosition({0.25f * static_cast<float>(i), -0.5f, 0.125f});
    if (i % 3 == 0) t->SetLocalRotation(Quaternion::Euler({0, 0, 7.0f * static_cast<float>(i)}));
    if (i % 4 == 1) t->SetLocalScale({1.5f, 0.75f, i % 8 == 1 ? 0.0f : 2.0f});
    chain.push_back(t);
    parent = t;
  }
  const Vector3 world{3.5f, -1.25f, 0.75f};
  for (Transform* t : chain) EXPECT_TRUE(SameBits(t->InverseTransformPoint(world), FreshInverse(t, world))) << t->gameObject()->name();
}

// Unturned links and scales of exactly one skip their arithmetic; the answer keeps every bit of the full one.
TEST_F(TransformCacheTest, PointsMatchTheStepByStepDefinitionWithAndWithoutTurnsAndScales) {
  struct Link {
    float degrees;
    Vector3 scale;
  };
  const std::vector<std::vector<Link>> chains = {
      {{0, {1, 1, 1}}, {0, {1, 1, 1}}, {0, {1, 1, 1}}},
      {{0, {2, 2, 2}}, {0, {1, 1, 1}}, {0, {0.3f, 1, 1}}},
      {{30, {1, 1, 1}}, {0, {1, 1, 1}}, {-45, {1, 1, 1}}},
      {{0, {1, 1, 1}}, {90, {1.5f, 0.75f, 2}}, {0, {1, 1, 1}}},
      {{10, {-1, 1, 1}}, {0, {0, 1, 1}}, {200, {1, -0.5f, 3}}},
  };
  for (std::size_t c = 0; c < chains.size(); ++c) {
    Transform* parent = nullptr;
    std::vector<Transform*> made;
    for (std::size_t i = 0; i < chains[c].size(); ++i) {
      Transform* t = GameObject::Create("c" + std::to_string(c) + "n" + std::to_string(i), parent)->transform();
      t->SetLocalPosition({0.1f + static_cast<float>(i), -0.7f * static_cast<float>(c), 0.3f});
      if (chains[c][i].degrees != 0) t->SetLocalRotation(Quaternion::Euler({0, 0, chains[c][i].degrees}));
      t->SetLocalScale(chains[c][i].scale);
      made.push_back(t);
      parent = t;
    }
    for (Vector3 local : {Vector3{0, 0, 0}, Vector3{1.1f, -2.3f, 0.7f}, Vector3{-0.0f, 1e-3f, 5}})
      for (Transform* t : made)
        EXPECT_TRUE(SameBits(t->TransformPoint(local), FreshPoint(t, local))) << t->gameObject()->name();
  }
}

}  // namespace
