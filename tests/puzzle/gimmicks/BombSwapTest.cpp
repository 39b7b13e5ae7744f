// Two bombs swapped by the player: each goes off by itself under one new combo ID, the swap costs one move
// and is never moved back, and the board settles. A colour-sweep bomb sweeps only with a piece it can take
// or with another colour-sweep bomb.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "LayerFixture.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/Bomb.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/ColorSweepBomb.h"
#include "puzzle/gimmicks/DetonateCounter.h"
#include "puzzle/gimmicks/MiniCrossAndMissileBomb.h"
#include "puzzle/gimmicks/TubPiece.h"

namespace puzzle::gimmicks {
namespace {

// 6 x 6 without a match: colour (x + 2y) mod 4 of R G B Y, rows from the top.
constexpr const char* kBoard =
    "Y R G B Y R\n"
    "B Y R G B Y\n"
    "Y R G B Y R\n"
    "B Y R G B Y\n"
    "Y R G B Y R\n"
    "B Y R G B Y\n";

struct SwapCase {
  const char* name;
  int first, second;  // piece types at (2,2), the cell the player moves, and (3,2)
  std::map<std::string, int> detonations;
  std::set<int> telops;
  bool sweepBombLeft;
};

class BombSwapTest : public LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    InstallGimmicks(scene);
  }
  std::string Records(int first, int second) {
    auto record = [](int type, int x) {
      return "{\"m_type\":" + std::to_string(type) + ",\"m_position\":{\"x\":" + std::to_string(x) + ",\"y\":2}}";
    };
    std::string out = "{\"m_slotContentDatas\":[";
    if (first) out += record(first, 2);
    if (first && second) out += ",";
    if (second) out += record(second, 3);
    return out + "]}";
  }
  bool SweepBombOnBoard() {
    for (Slot* s : Board().SlotList)
      if (dynamic_cast<ColorSweepBomb*>(s->GetPiece())) return true;
    return false;
  }
};

TEST_F(BombSwapTest, SwappedPairsGoOffUnderOneComboAndCostOneMove) {
  constexpr int H = 102, V = 103, Mid = 104, L = 105, Mis = 106, T = 107, CS = 150, None = 0;
  const SwapCase cases[] = {
      {"horizontal + horizontal", H, H, {{"HorizontalBomb", 2}}, {1}, false},
      {"horizontal + vertical", H, V, {{"HorizontalBomb", 1}, {"VerticalBomb", 1}}, {1}, false},
      {"vertical + missile", V, Mis, {{"VerticalBomb", 1}, {"MiniCrossAndMissileBomb", 1}}, {1}, false},
      {"missile + horizontal", Mis, H, {{"HorizontalBomb", 1}, {"MiniCrossAndMissileBomb", 1}}, {1}, false},
      {"missile + missile", Mis, Mis, {{"MiniCrossAndMissileBomb", 2}}, {1}, false},
      {"middle + large", Mid, L, {{"MiddleBomb", 1}, {"LargeBomb", 1}}, {1}, false},
      {"triple cross + vertical", T, V, {{"TripleCrossLineBomb", 1}, {"VerticalBomb", 1}}, {1}, false},
      // The sweep bomb takes no bomb as its partner: the line bomb goes off alone and the sweep bomb stays.
      {"colour sweep + horizontal", CS, H, {{"HorizontalBomb", 1}}, {}, true},
      {"horizontal + colour sweep", H, CS, {{"HorizontalBomb", 1}}, {}, true},
      {"colour sweep + colour sweep", CS, CS, {{"RainbowMix", 1}}, {}, false},
      {"colour sweep + piece", CS, None, {{"ColorSweepBomb", 1}}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BuildWith(kBoard, Records(c.first, c.second)));
    auto* bomb1 = dynamic_cast<Bomb*>(At(2, 2)->GetPiece());
    auto* bomb2 = dynamic_cast<Bomb*>(At(3, 2)->GetPiece());
    const int movesBefore = play.swap->ConsumedSwaps;
    const int backsBefore = play.swap->SwapBacks;
    Swap(2, 2, 3, 2);
    std::set<int> telops;
    ASSERT_TRUE(engine.StepUntil(
        [&] {
          for (auto* t : engine.FindObjectsOfType<ComboTelop>())
            if (t->gameObject()->activeSelf()) telops.insert(t->Number());
          return Board().IsBoardStable() && !play.swap->IsSwapping();
        },
        2400));
    EXPECT_EQ(play.swap->ConsumedSwaps - movesBefore, 1);
    EXPECT_EQ(play.swap->SwapBacks, backsBefore);
    std::map<std::string, int> counted;
    for (const auto& [name, n] : DetonateCounter::Instance()->DetonateCount) counted[name] = n;
    EXPECT_EQ(counted, c.detonations);
    EXPECT_EQ(telops, c.telops);
    // One new ID, the first of the chain, for both swapped bombs.
    for (Bomb* b : {bomb1, bomb2}) {
      if (b) {
        EXPECT_EQ(b->GetComboID(), 1);
      }
    }
    auto* m1 = dynamic_cast<MiniCrossAndMissileBomb*>(bomb1);
    auto* m2 = dynamic_cast<MiniCrossAndMissileBomb*>(bomb2);
    if (m1 && m2) {
      EXPECT_NE(m1->TargetIntPosition, m2->TargetIntPosition);
    }
    EXPECT_EQ(SweepBombOnBoard(), c.sweepBombLeft);
    EXPECT_TRUE(BombExplosionManager::Instance()->BombExplosions().empty());
    EXPECT_EQ(Board().UnstableElementCount(), 0);
    EXPECT_TRUE(BombComboManager::Instance()->ComboTable.empty());
  }
}

// Swapped with a tub the sweep bomb gives every tub one hit (tubs have no colour); swapped with a diamond it
// takes nothing, so the swap is moved back and costs no move.
TEST_F(BombSwapTest, SweepBombWithATubHitsEveryTubAndWithADiamondSwapsBack) {
  ASSERT_TRUE(BuildWith(kBoard, R"({"m_slotContentDatas":[{"m_type":150,"m_position":{"x":2,"y":2}},
      {"m_type":11,"m_position":{"x":3,"y":2},"m_durability":3},{"m_type":11,"m_position":{"x":0,"y":5},"m_durability":3},
      {"m_type":11,"m_position":{"x":5,"y":0},"m_durability":3}]})"));
  std::vector<TubPiece*> tubs{Get<TubPiece>(3, 2), Get<TubPiece>(0, 5), Get<TubPiece>(5, 0)};
  for (auto* t : tubs) ASSERT_TRUE(t);
  Swap(2, 2, 3, 2);
  ASSERT_TRUE(Settle(2400));
  for (auto* t : tubs) EXPECT_EQ(t->GetDurability(), 2);
  EXPECT_EQ(play.swap->ConsumedSwaps, 1);
  EXPECT_EQ(DetonateCounter::Instance()->GetCount("ColorSweepBomb"), 1);

  ASSERT_TRUE(BuildWith(kBoard, R"({"m_slotContentDatas":[{"m_type":150,"m_position":{"x":2,"y":2}},
      {"m_type":50,"m_position":{"x":3,"y":2}}]})"));
  const int moves = play.swap->ConsumedSwaps, backs = play.swap->SwapBacks;
  Swap(3, 2, 2, 2);
  ASSERT_TRUE(Settle(2400));
  EXPECT_EQ(play.swap->ConsumedSwaps, moves);
  EXPECT_EQ(play.swap->SwapBacks, backs + 1);
  EXPECT_TRUE(Get<ColorSweepBomb>(2, 2));
  EXPECT_TRUE(Get<DiamondPiece>(3, 2));
  EXPECT_TRUE(DetonateCounter::Instance()->DetonateCount.empty());
}

}  // namespace
}  // namespace puzzle::gimmicks
