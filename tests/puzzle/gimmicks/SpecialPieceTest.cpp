/*
 * Builds small boards from a colour layout and level JSON, hits the tub, dharma, windmill and
 * mixer pieces, and checks their state, sprites, sounds and what they leave behind. Hits go either
 * straight to the piece or through DamageToSlotSurface, which also takes in what else lies on the
 * slot. A counted hit on a tub or dharma opens an invincible time in which further hits are
 * ignored, so the tests call Settle between hits that must both count. Mixers react to matches
 * beside them and change at the next stable board, which Unsettle brings about.
 */
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/DharmaPiece.h"
#include "puzzle/gimmicks/MixerPiece.h"
#include "puzzle/gimmicks/TubPiece.h"
#include "puzzle/gimmicks/WeedBackLayer.h"
#include "puzzle/gimmicks/WindmillPiece.h"

namespace puzzle::gimmicks {
namespace {

class SpecialPieceTest : public LayerFixture {};

TEST_F(SpecialPieceTest, TubHitSequenceAndInvincibleTime) {
  ASSERT_TRUE(BuildWith("R G", R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":0,"y":0},"m_durability":3}]})"));
  auto* tub = Get<TubPiece>(0, 0);
  ASSERT_TRUE(tub);
  // The sprite index runs one below the durability: 3 points show sprite 2, 2 points show 1, and
  // the last point shows 0.
  EXPECT_EQ(tub->SpriteIndex(), 2);
  tub->ReactToExplosion();
  tub->ReactToExplosion();  // inside the invincible time
  EXPECT_EQ(tub->GetDurability(), 2);
  EXPECT_EQ(tub->SpriteIndex(), 1);
  // The invincible time holds the board unstable, so the Settle below waits it out and the next
  // Damage counts.
  EXPECT_FALSE(Board().IsBoardStable());
  ASSERT_TRUE(Settle());
  tub->Damage();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(tub->SpriteIndex(), 0);
  tub->Damage();
  EXPECT_EQ(tub->StateType(), PieceStateType::Destroying);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(At(0, 0)->GetPiece());
  // Four hits were made but one fell in the invincible time; the cue sounds for the three that
  // counted.
  EXPECT_EQ(Played("SE_PUZ_IGAGURI01"), 3);
}

TEST_F(SpecialPieceTest, TubWaitIsCancelledWhenTheTubIsCleared) {
  ASSERT_TRUE(BuildWith("R G", R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":0,"y":0},"m_durability":3}]})"));
  // No Settle follows, so the wait for the end of the invincible time is still pending when the
  // level is rebuilt.
  Get<TubPiece>(0, 0)->Damage();
  // The level restarts inside the invincible time; the pooled tub comes back at rest.
  ASSERT_TRUE(BuildWith("R G", R"({"m_slotContentDatas":[{"m_type":11,"m_position":{"x":1,"y":0},"m_durability":3}]})"));
  auto* tub = Get<TubPiece>(1, 0);
  ASSERT_TRUE(tub);
  // A wait carried over from the first level would raise this event on the reused tub, so the
  // count must stay at zero once that time has passed.
  int ended = 0;
  auto sub = tub->OnDamagingEndObservable().Subscribe([&](const Unit&) { ++ended; });
  PastInvincible();
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(tub->StateType(), PieceStateType::Stable);
  EXPECT_TRUE(Board().IsBoardStable());
}

TEST_F(SpecialPieceTest, DharmaHitSequence) {
  ASSERT_TRUE(BuildWith("R G", R"({"m_slotContentDatas":[{"m_type":12,"m_position":{"x":0,"y":0},"m_durability":3}],
      "m_backLayerDatas":[{"m_type":1,"m_position":{"x":0,"y":0}}]})"));
  auto* dharma = Get<DharmaPiece>(0, 0);
  ASSERT_TRUE(dharma);
  struct Step {
    int sprite;
    bool light;
    const char* cue;
  };
  // With 3 points at the start, the first hit leaves 2 (sprite 1, no light) and the second leaves
  // 1 (sprite 0, light on): the light marks the last point.
  const Step steps[] = {{1, false, "se_puz_lantern01"}, {0, true, "se_puz_lantern02"}};
  for (const auto& s : steps) {
    // This hit goes through the slot, so it would reach the weed below if the dharma let it pass.
    Board().DamageToSlotSurface(At(0, 0));
    dharma->ReactToExplosion();  // a second blast inside the invincible time
    EXPECT_EQ(dharma->SpriteIndex(), s.sprite);
    EXPECT_EQ(dharma->IsLightShown(), s.light);
    EXPECT_EQ(Sound().played.back(), s.cue);
    // Ends the invincible time; without it the hit of the next step would be ignored.
    ASSERT_TRUE(Settle());
  }
  dharma->ReactToExplosion();
  EXPECT_EQ(Sound().played.back(), "se_puz_lantern03");
  EXPECT_EQ(dharma->StateType(), PieceStateType::Destroying);
  ASSERT_TRUE(Settle());
  // Five hits in all, two of them inside the invincible time, give three cues.
  EXPECT_EQ(Played("se_puz_lantern01") + Played("se_puz_lantern02") + Played("se_puz_lantern03"), 3);
  // The weed under it was never hit: a dharma does not pass hits down.
  ASSERT_TRUE(Back<WeedBackLayer>(0, 0));
}

// A standing dharma leaves the frame loop; a hit brings it back for its invincible time, which ends on the
// first frame at or after its due time, and it leaves again after.
TEST_F(SpecialPieceTest, AnIdleDharmaRestsAndWakesForItsInvincibleTime) {
  ASSERT_TRUE(BuildWith("R G B", R"({"m_slotContentDatas":[{"m_type":12,"m_position":{"x":1,"y":0},"m_durability":3}]})"));
  auto* dharma = Get<DharmaPiece>(1, 0);
  ASSERT_TRUE(dharma);
  engine.StepFrames(3);
  EXPECT_TRUE(dharma->IsResting()) << "nothing to step and no invincible time";
  dharma->Damage();
  EXPECT_FALSE(dharma->IsResting()) << "its invincible time is waited on";
  // Taken before any further step, so the due time counts from the moment of the hit.
  const double due = engine.time.time + LayerSettings::Instance().DurableGimmickInvincibleTime;
  int frames = 0;
  // The limit of 1000 frames ends the loop if the invincible time never does, and the check after
  // it then fails instead of the test hanging.
  while (dharma->IsDecreasingDurability() && frames < 1000) {
    engine.Step(1.0 / 60.0);
    ++frames;
    if (dharma->IsDecreasingDurability()) {
      // Still invincible after this step means the clock has not reached the due time. The 1e-9
      // allows for rounding in the summed steps of 1/60, here and in the check after the loop, so
      // a frame that lands on the due time counts as reaching it.
      EXPECT_LT(engine.time.time + 1e-9, due);
    }
  }
  EXPECT_FALSE(dharma->IsDecreasingDurability());
  EXPECT_GE(engine.time.time + 1e-9, due) << "the invincible time ended on time";
  EXPECT_EQ(dharma->StateType(), PieceStateType::Stable);
  ASSERT_TRUE(Settle());
  engine.StepFrames(2);
  EXPECT_TRUE(dharma->IsResting());
  EXPECT_EQ(dharma->GetDurability(), 2);
}

TEST_F(SpecialPieceTest, DharmaWithoutDurabilityRecordHasOnePoint) {
  // With no m_durability in the record the dharma starts on its last point, so its light is on at
  // once and a single hit destroys it.
  ASSERT_TRUE(BuildWith("R G", R"({"m_slotContentDatas":[{"m_type":12,"m_position":{"x":1,"y":0}}]})"));
  auto* dharma = Get<DharmaPiece>(1, 0);
  EXPECT_TRUE(dharma->IsLightShown());
  dharma->ReactToExplosion();
  EXPECT_EQ(dharma->StateType(), PieceStateType::Destroying);
}

TEST_F(SpecialPieceTest, WindmillsGoTogetherWhenAllTurn) {
  ASSERT_TRUE(BuildWith("R G B", R"({"m_slotContentDatas":[{"m_type":15,"m_position":{"x":0,"y":0}},
      {"m_type":15,"m_position":{"x":2,"y":0}}],"m_backLayerDatas":[{"m_type":2,"m_position":{"x":0,"y":0},"m_durability":2}]})"));
  auto* a = Get<WindmillPiece>(0, 0);
  auto* b = Get<WindmillPiece>(2, 0);
  ASSERT_TRUE(a && b);
  // Each hit toggles a windmill between turning and standing. Two hits leave a standing, one
  // leaves b turning, and a windmill that turns alone stays on the board.
  a->ReactToExplosion();
  a->ReactToExplosion();  // stopped again
  b->ReactToExplosion();  // b turns alone
  EXPECT_FALSE(a->IsActive);
  EXPECT_TRUE(b->IsActive);
  EXPECT_EQ(b->StateType(), PieceStateType::Stable);
  // A blast through the slot also hits the back layer under the windmill.
  Board().DamageToSlotSurface(At(0, 0));
  EXPECT_EQ(Back<WeedBackLayer>(0, 0) ? 0 : 1, 1);  // newspaper, not weed
  // The back layer started with 2 points, so the one blast through the slot leaves 1.
  EXPECT_EQ(dynamic_cast<IDurable*>(At(0, 0)->m_backLayer)->GetDurability(), 1);
  a->ReactToExplosion();
  EXPECT_EQ(a->StateType(), PieceStateType::Destroying);
  // b goes without another hit of its own, because it was already turning when a joined it.
  EXPECT_EQ(b->StateType(), PieceStateType::Destroying);
  // The windmills leave the shared list as soon as their destruction starts, before the board has
  // settled.
  EXPECT_TRUE(layers->windmills.Windmills.empty());
  ASSERT_TRUE(Settle());
}

class MixerTest : public LayerFixture {
 protected:
  // The lamps argument is the text of a JSON array, spliced into the level data. The mixer is one
  // slot wide and two high: the data places it by its upper slot (1, 1), while it is fetched here
  // by its lower slot (1, 0). A failed build gives null, so callers check the result before use.
  MixerPiece* BuildMixer(const std::string& lamps) {
    if (!BuildWith("R G\nB Y", R"({"m_slotContentDatas":[{"m_type":14,"m_position":{"x":1,"y":1},"m_width":1,"m_height":2,
        "m_requiredColors":)" + lamps + "}]}"))
      return nullptr;
    return Get<MixerPiece>(1, 0);
  }
  // A match beside the mixer of one piece of that colour at (0,0).
  void MatchBeside(MixerPiece* mixer, ColorLabel color) {
    // The match below carries only positions, so the colour has to be on the piece before the
    // mixer reacts.
    dynamic_cast<IColored*>(At(0, 0)->GetPiece())->SetColor(color);
    // Lives on the stack, so the pointer handed to the mixer is good only during the call.
    Match m;
    m.SlotPositions = {{0, 0}};
    mixer->ReactToNearMatch(&m);
  }
  std::vector<bool> Lit(MixerPiece* m) {
    std::vector<bool> out;
    for (auto& l : m->Lamps) out.push_back(l.IsOn);
    return out;
  }
};

TEST_F(MixerTest, LampsGoDarkOneColourAtATime) {
  using C = ColorLabel;
  struct Case {
    const char* lamps;
    std::vector<C> matches;
    std::vector<bool> lit;
  };
  // A match puts out at most one lamp. In the first row the second red finds no lamp that takes
  // it, so the other stays lit. With [100,2], red puts out the second lamp and green then the
  // first; had red taken the colourless lamp, green would have left the second one lit.
  const Case cases[] = {
      {"[2,3]", {C::Red, C::Red}, {false, true}},
      {"[2,3]", {C::Red, C::Blue}, {false, false}},
      {"[100,100,100]", {C::Red, C::Red, C::Green}, {false, false, true}},
      // The lamp of exactly the colour goes before a colourless one, wherever it stands in the row.
      {"[100,2]", {C::Red}, {true, false}},
      {"[100,2]", {C::Red, C::Green}, {false, false}},
      {"[3]", {C::Red}, {true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lamps);
    MixerPiece* mixer = BuildMixer(c.lamps);
    ASSERT_TRUE(mixer);
    for (C color : c.matches) MatchBeside(mixer, color);
    EXPECT_EQ(Lit(mixer), c.lit);
  }
}

TEST_F(MixerTest, AllDarkMixerLeavesAJuiceAtTheNextStableBoard) {
  MixerPiece* mixer = BuildMixer("[2]");
  ASSERT_TRUE(mixer);
  EXPECT_EQ(mixer->SpriteName, "blue1x2");
  EXPECT_EQ(At(1, 1)->GetPiece(), mixer);
  MatchBeside(mixer, ColorLabel::Red);
  // Putting out the last lamp changes nothing yet: the mixer goes only when the stable-board steps
  // run, which Unsettle sets off.
  EXPECT_EQ(mixer->StateType(), PieceStateType::Stable);
  Unsettle();
  EXPECT_EQ(mixer->StateType(), PieceStateType::Destroying);
  bool juice = false;
  for (auto* e : Board().OtherBoardElements) juice = juice || dynamic_cast<MixedJuice*>(e);
  EXPECT_TRUE(juice);
  ASSERT_TRUE(Settle());
  for (Piece* p : Board().Pieces) EXPECT_NE(p->GetPieceType(), PieceType::Mixer);
  for (auto* e : Board().OtherBoardElements) EXPECT_FALSE(dynamic_cast<MixedJuice*>(e));
  EXPECT_TRUE(layers->mixers.MixerPieces.empty());
}

TEST_F(MixerTest, BlastLeavesTheMixerAlone) {
  MixerPiece* mixer = BuildMixer("[100,100,100]");
  EXPECT_EQ(mixer->SpriteName, "red1x2");
  // The cast to the base class makes the dynamic_cast ask the object's real type.
  EXPECT_FALSE(dynamic_cast<IReactiveToExplosion*>(static_cast<Piece*>(mixer)));
  Board().DamageToSlotSurface(At(1, 0));
  // A match of whatever colour would darken a colourless lamp, so lamps still lit show that a
  // blast does not count as a match.
  EXPECT_EQ(Lit(mixer), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(mixer->StateType(), PieceStateType::Stable);
}

}  // namespace
}  // namespace puzzle::gimmicks
