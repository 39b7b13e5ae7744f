// Which cell a missile chooses for each kind of level target, on small boards with the real layers and
// special pieces, over several seeds of the random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LayerFixture.h"
#include "puzzle/board/DifficultyModulator.h"
#include "puzzle/gimmicks/BoardGimmicks.h"
#include "puzzle/gimmicks/MiniCrossAndMissileBomb.h"

namespace puzzle::gimmicks {
namespace {

// Answers the missile's questions about the level from plain fields, so a test can change the
// targets between two searches without installing a new service.
class TargetsLevel : public IGimmickLevel {
 public:
  std::vector<MissileTargetData> OpenMainTargets() const override { return targets; }
  std::optional<MissileTargetData> CurrentSubTarget() const override { return sub; }
  float MissileAimAtNormalPieceTargetProbability() const override { return probability; }
  std::vector<MissileTargetData> targets;
  std::optional<MissileTargetData> sub;
  float probability = 1;
};

// MissileTargetData starts with the target type as a plain int, so the enum value needs a cast.
// The constants below are shared by several cases; a case that needs another priority makes a copy
// through Weighted.
constexpr int kWindmill = static_cast<int>(TargetType::DestroyWindmill);
const MissileTargetData kRed{0, TargetRoughType::DestroyPiece, ObjectType::NormalPiece, ColorLabel::Red, 1};
const MissileTargetData kTub{1, TargetRoughType::DestroyPiece, ObjectType::TubPiece, ColorLabel::None, 1};
const MissileTargetData kDharma{110, TargetRoughType::DestroyPiece, ObjectType::DharmaPiece, ColorLabel::None, 1};
const MissileTargetData kStillWindmill{kWindmill, TargetRoughType::DestroyPiece, ObjectType::Windmill, ColorLabel::None, 1};
const MissileTargetData kDiamond{50, TargetRoughType::CollectPiece, ObjectType::Diamond, ColorLabel::None, 1};
const MissileTargetData kTape{107, TargetRoughType::DestroyFrontLayer, ObjectType::TapeFrontLayer, ColorLabel::None, 1};
const MissileTargetData kWeed{102, TargetRoughType::DestroyBackLayer, ObjectType::WeedBackLayer, ColorLabel::None, 1};
const MissileTargetData kCat{106, TargetRoughType::RevealBottomLayer, ObjectType::BeckoningCatBottomLayer, ColorLabel::None, 1};

// Takes the target by value, so the shared constant keeps its own priority. A higher weight is
// tried first: with the tub at 5 and the dharma at 0, the missile goes to the tub at (1,2)
// although the dharma is listed first.
MissileTargetData Weighted(MissileTargetData d, float weight) {
  d.MissilePriority = weight;
  return d;
}

// Rows from the top (y = 3 first); red stands at (0,3), (2,2), (0,1) and (2,0).
constexpr const char* kBoard =
    "R G B Y\n"
    "B Y R G\n"
    "R G B Y\n"
    "B Y R G\n";

// One board and level set-up with the cells that count as a right answer. `records` is the whole
// JSON object passed to BuildWith, laid over kBoard. `allowed` holds more than one cell where
// several are equally good and the random source picks between them.
struct TargetCase {
  const char* name;
  const char* records;
  std::vector<MissileTargetData> targets;
  std::optional<MissileTargetData> sub;
  float probability;
  std::vector<Vector2Int> allowed;
};

// Adds the special pieces and a level service to the layer board. The base SetUp has to run first,
// since InstallGimmicks works on the scene it prepares. levelService is a borrowed pointer to an
// object that the engine shares, so it is for use only while that service stays installed.
class MissileTargetTest : public LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    InstallGimmicks(scene);
    auto l = std::make_shared<TargetsLevel>();
    levelService = l.get();
    engine.SetService<IGimmickLevel>(l);
  }
  // A missile that has lifted off: on the board's piece list, in no slot.
  MiniCrossAndMissileBomb* FlyingMissile() {
    // The piece is generated directly and never put in a slot, so the search sees all sixteen
    // cells of kBoard with the pieces and layers the case describes, and no launch blast changes
    // them.
    PieceInfo info;
    info.pieceType = PieceType::MiniCrossAndMissileBomb;
    return dynamic_cast<MiniCrossAndMissileBomb*>(Board().GeneratePiece(info, false));
  }
  TargetsLevel* levelService = nullptr;
};

// Calls SearchTarget directly instead of detonating, so only the choice of cell is tested. One
// missile searches again for every seed, and each result must lie in the allowed cells. A case
// does not demand that every allowed cell turns up.
TEST_F(MissileTargetTest, EachTargetKindChoosesACellThatAdvancesIt) {
  // In the first case the box at (0,3) rules that red out and tape covers (2,2) and (0,1), which
  // leaves the bare red at (2,0). In the cat cases the tile at (1,3) is two cells high and reaches
  // down to (1,2). Where the cover at (1,2) has no m_durability it gets the default of 1, a single
  // hit, so that cell is preferred to (1,3), which needs two. With both covers at 2 no hit would
  // finish one, and any hittable cell with a back layer will do, even the weed at (3,0).
  const TargetCase cases[] = {
      {"coloured piece: the bare one before the taped ones, never the boxed one",
       R"({"m_frontLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":3}},{"m_type":2,"m_position":{"x":2,"y":2}},
           {"m_type":2,"m_position":{"x":0,"y":1}}]})",
       {kRed}, {}, 1, {{2, 0}}},
      {"coloured piece: only taped ones left",
       R"({"m_frontLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":3}},{"m_type":1,"m_position":{"x":2,"y":0}},
           {"m_type":2,"m_position":{"x":2,"y":2}},{"m_type":2,"m_position":{"x":0,"y":1}}]})",
       {kRed}, {}, 1, {{2, 2}, {0, 1}}},
      {"windmill target: the still windmill, not the turning one",
       R"({"m_slotContentDatas":[{"m_type":15,"m_position":{"x":1,"y":1},"m_isActive":true},
           {"m_type":15,"m_position":{"x":3,"y":3}}]})",
       {kStillWindmill}, {}, 1, {{3, 3}}},
      {"tub", R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2}]})", {kTub}, {}, 1, {{1, 2}}},
      {"dharma", R"({"m_slotContentDatas":[{"m_type":12,"m_position":{"x":3,"y":0},"m_durability":3}]})", {kDharma}, {}, 1,
       {{3, 0}}},
      {"diamond: a hittable cell below it on its fall path, not the diamond itself",
       R"({"m_slotContentDatas":[{"m_type":50,"m_position":{"x":1,"y":3}}]})", {kDiamond}, {}, 1, {{1, 2}, {1, 1}, {1, 0}}},
      {"diamond on the bottom row has nothing below: the next target",
       R"({"m_slotContentDatas":[{"m_type":50,"m_position":{"x":1,"y":0}},{"m_type":11,"m_position":{"x":3,"y":2}}]})",
       {Weighted(kDiamond, 1), Weighted(kTub, 0)}, {}, 1, {{3, 2}}},
      {"tape target: the top tape, not the tape under a box",
       R"({"m_frontLayerDatas":[{"m_type":2,"m_position":{"x":2,"y":1}},{"m_type":1,"m_position":{"x":2,"y":1}},
           {"m_type":2,"m_position":{"x":0,"y":0}}]})",
       {kTape}, {}, 1, {{0, 0}}},
      {"weed target: not under a diamond, which a blast does not pass",
       R"({"m_slotContentDatas":[{"m_type":50,"m_position":{"x":1,"y":1}}],
           "m_backLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":1}},{"m_type":1,"m_position":{"x":3,"y":2}}]})",
       {kWeed}, {}, 1, {{3, 2}}},
      {"cat: the cell of the tile whose cover has one hit left",
       R"({"m_backLayerDatas":[{"m_type":2,"m_position":{"x":1,"y":3},"m_durability":2},{"m_type":2,"m_position":{"x":1,"y":2}},
           {"m_type":1,"m_position":{"x":3,"y":0}}],
           "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":3},"m_width":1,"m_height":2}]})",
       {kCat}, {}, 1, {{1, 2}}},
      {"cat: every cover still thick, any hittable cell with a back layer",
       R"({"m_backLayerDatas":[{"m_type":2,"m_position":{"x":1,"y":3},"m_durability":2},
           {"m_type":2,"m_position":{"x":1,"y":2},"m_durability":2},{"m_type":1,"m_position":{"x":3,"y":0},"m_durability":2}],
           "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":3},"m_width":1,"m_height":2}]})",
       {kCat}, {}, 1, {{1, 3}, {1, 2}, {3, 0}}},
      {"cat: the thin cover lies under a diamond, so only the other back-layer cells",
       R"({"m_slotContentDatas":[{"m_type":50,"m_position":{"x":1,"y":2}}],
           "m_backLayerDatas":[{"m_type":2,"m_position":{"x":1,"y":3},"m_durability":2},{"m_type":2,"m_position":{"x":1,"y":2}},
           {"m_type":1,"m_position":{"x":3,"y":0},"m_durability":2}],
           "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":3},"m_width":1,"m_height":2}]})",
       {kCat}, {}, 1, {{1, 3}, {3, 0}}},
      {"probability 1: coloured pieces first",
       R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2}],
           "m_frontLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":3}},{"m_type":1,"m_position":{"x":2,"y":2}},
           {"m_type":1,"m_position":{"x":0,"y":1}}]})",
       {kRed, kTub}, {}, 1, {{2, 0}}},
      {"probability 0: the other targets first",
       R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2}]})", {kRed, kTub}, {}, 0,
       {{1, 2}}},
      {"weight 0 comes after the weighted target",
       R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2},
           {"m_type":12,"m_position":{"x":3,"y":0},"m_durability":3}]})",
       {Weighted(kDharma, 0), Weighted(kTub, 5)}, {}, 1, {{1, 2}}},
      {"no main target fits: the sub-target",
       R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2}]})", {kDharma}, kTub, 1,
       {{1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BuildWith(kBoard, c.records));
    // The service outlives each case, so all three fields are written every time; a sub-target
    // left from an earlier case could otherwise answer for a main target that does not fit.
    levelService->targets = c.targets;
    levelService->sub = c.sub;
    levelService->probability = c.probability;
    auto* missile = FlyingMissile();
    ASSERT_TRUE(missile);
    for (unsigned seed = 1; seed <= 6; ++seed) {
      // Seeding right before the search makes each draw repeatable, so a failure can be replayed
      // from the seed in its message.
      engine.random.InitState(seed);
      missile->SearchTarget();
      EXPECT_TRUE(missile->IsSetTarget);
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), missile->TargetIntPosition), c.allowed.end())
          << "seed " << seed << ": (" << missile->TargetIntPosition.x << "," << missile->TargetIntPosition.y << ")";
      // The missile flies to the world position but is judged by the grid cell, so the two must
      // name the same slot.
      EXPECT_EQ(missile->TargetPosition, At(missile->TargetIntPosition.x, missile->TargetIntPosition.y)->transform()->position());
    }
    // The missile stands in no slot, so it is taken off the board's piece list by hand before the
    // next case builds its board.
    Board().RemoveBoardElement(missile, false);
  }
}

// Without its own answer the level takes the chance from the difficulty modulator's missile level.
class DefaultAimLevel : public IGimmickLevel {
 public:
  // One coloured and one other target, so the chosen cell shows which group the chance put first.
  std::vector<MissileTargetData> OpenMainTargets() const override { return {kRed, kTub}; }
};

// The difficulty level is an index into the probability list. Level 0 reads 1.0 and tries coloured
// pieces first, which gives (2,0), the one red without a box. Level 1 reads 0.0 and tries the tub
// at (1,2) first.
TEST_F(MissileTargetTest, AimChanceFollowsTheMissileDifficultyLevel) {
  // Takes the place of the TargetsLevel from SetUp, so levelService has no part in this test.
  engine.SetService<IGimmickLevel>(std::make_shared<DefaultAimLevel>());
  ASSERT_TRUE(BuildWith(kBoard, R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":2},"m_durability":2}],
      "m_frontLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":3}},{"m_type":1,"m_position":{"x":2,"y":2}},
      {"m_type":1,"m_position":{"x":0,"y":1}}]})"));
  play.difficulty->m_missileAimAtNormalPieceTargetProbabilities = {1.0f, 0.0f};
  auto* missile = FlyingMissile();
  const std::pair<int, Vector2Int> cases[] = {{0, {2, 0}}, {1, {1, 2}}};
  for (const auto& [difficulty, cell] : cases)
    for (unsigned seed = 1; seed <= 4; ++seed) {
      // Set before the search, because the chance is looked up when the missile chooses, not when
      // it is generated.
      play.difficulty->MissileDifficultyLevel = difficulty;
      engine.random.InitState(seed);
      missile->SearchTarget();
      EXPECT_EQ(missile->TargetIntPosition, cell) << "difficulty " << difficulty << ", seed " << seed;
    }
  // No entries at all: even odds, so over many seeds both groups come first.
  play.difficulty->m_missileAimAtNormalPieceTargetProbabilities.clear();
  // The forty seeds are fixed, so the set comes out the same on every run. Comparing the whole set
  // proves both that each group came first at least once and that no other cell, such as a boxed
  // red, was ever chosen.
  std::set<std::pair<int, int>> seen;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    engine.random.InitState(seed);
    missile->SearchTarget();
    seen.insert({missile->TargetIntPosition.x, missile->TargetIntPosition.y});
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{2, 0}, {1, 2}}));
}

// Launched at a tile whose cover has one hit left, the missile's landing blast reveals it.
TEST_F(MissileTargetTest, LaunchedAtATileItUncoversIt) {
  // The missile starts at (3,0), in neither the row nor the column of the cat tile at (1,2), and
  // the cover starts with two hits.
  ASSERT_TRUE(BuildWith(kBoard, R"({"m_slotContentDatas":[{"m_type":106,"m_position":{"x":3,"y":0}}],
      "m_backLayerDatas":[{"m_type":2,"m_position":{"x":1,"y":2},"m_durability":2}],
      "m_bottomLayerDatas":[{"m_type":1,"m_position":{"x":1,"y":2}}]})"));
  levelService->targets = {kCat};
  Board().DamageToSlotSurface(At(1, 2));  // the cover down to its last hit
  ASSERT_TRUE(Settle());
  // The tile must still be hidden here. Had the first hit already revealed it, the empty list at
  // the end would prove nothing about the missile.
  ASSERT_FALSE(layers->BottomLayers.empty());
  auto* missile = Get<MiniCrossAndMissileBomb>(3, 0);
  ASSERT_TRUE(missile);
  missile->SetComboID(1);
  missile->Detonate();
  ASSERT_TRUE(Settle(2400));
  // A spent missile goes back to a pool and is not deleted, so its last target can still be read
  // after the board has settled.
  EXPECT_EQ(missile->TargetIntPosition, (Vector2Int{1, 2}));
  EXPECT_TRUE(layers->BottomLayers.empty());
  // Exactly one cue means that the tile was revealed once.
  EXPECT_EQ(Played("se_puz_maneki01"), 1);
}

}  // namespace
}  // namespace puzzle::gimmicks
