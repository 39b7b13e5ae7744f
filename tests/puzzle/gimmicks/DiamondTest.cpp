/*
 * Checks when a new diamond may be offered, how the count-down between diamonds is redrawn, and
 * how a diamond that lands in a collector slot leaves the board. The fixture puts a settable
 * required count behind the ILayerTargets service. The pacing tests build their board first and
 * then set the required count and the count-down, since a build draws a count-down of its own.
 */
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "puzzle/gimmicks/DiamondPiece.h"

namespace puzzle::gimmicks {
namespace {

class FixedTargets : public ILayerTargets {
 public:
  std::optional<int> CollectDiamondRequired() const override { return required; }
  // Empty means that no diamond target is given, and then no diamond may be generated.
  std::optional<int> required;
};

class DiamondTest : public LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    auto fixed = std::make_shared<FixedTargets>();
    targets = fixed.get();
    engine.SetService<ILayerTargets>(fixed);
  }
  FixedTargets* targets = nullptr;
};

TEST_F(DiamondTest, PacingAgainstTheWaveMaximumAndTheTarget) {
  struct Case {
    int maxInWave;
    std::optional<int> required;
    int onBoard;
    int countDown;
    bool generatable;
  };
  // A diamond needs a count-down of zero or less, fewer diamonds on the board than the wave
  // maximum, and fewer than are required: with maximum 2 and one required, a single diamond on the
  // board already blocks the next.
  const Case cases[] = {
      {2, 5, 0, 0, true},  {2, 5, 1, 0, true},           {2, 5, 2, 0, false}, {2, 1, 1, 0, false},
      {2, 1, 0, 0, true},  {0, 5, 0, 0, false},          {2, 5, 0, 1, false}, {2, std::nullopt, 0, 0, false},
      {2, 5, 0, -3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.maxInWave << " on board " << c.onBoard << " count " << c.countDown);
    std::string pieces = "[";
    for (int i = 0; i < c.onBoard; ++i)
      pieces += std::string(i ? "," : "") + R"({"m_type":50,"m_position":{"x":)" + std::to_string(i) + R"(,"y":0}})";
    pieces += "]";
    ASSERT_TRUE(BuildWith("R G B", R"({"m_diamondMaxInWave":)" + std::to_string(c.maxInWave) +
                                       R"(,"m_slotContentDatas":)" + pieces + "}"));
    targets->required = c.required;
    layers->diamonds.DiamondGenerateCountDown = c.countDown;
    EXPECT_EQ(layers->diamonds.IsGeneratableDiamond(), c.generatable);
  }
}

TEST_F(DiamondTest, CountDownRestartsFromItsRanges) {
  auto& s = LayerSettings::Instance();
  ASSERT_TRUE(BuildWith("R G B", R"({"m_diamondMaxInWave":3})"));
  targets->required = 4;
  auto& d = layers->diamonds;
  EXPECT_GE(d.DiamondGenerateCountDown, s.DiamondCountDownMiniOnBoardStable);
  EXPECT_LE(d.DiamondGenerateCountDown, s.DiamondCountDownMaxOnBoardStable);
  // With none on the board, a maximum of 3 and 4 required, only the count-down can hold the offer
  // back.
  d.DiamondGenerateCountDown = 0;
  auto offer = d.GetGeneratePieceInfo();
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->pieceType, PieceType::Diamond);
  EXPECT_GE(d.DiamondGenerateCountDown, s.DiamondCountDownMini);
  EXPECT_LE(d.DiamondGenerateCountDown, s.DiamondCountDownMax);
  EXPECT_FALSE(d.GetGeneratePieceInfo());  // spaced by the plain-piece count-down
  // The next stable board draws once from the stable-board range.
  d.TrySetDiamondGenerateLightCountDown();
  EXPECT_LE(d.DiamondGenerateCountDown, s.DiamondCountDownMaxOnBoardStable);
  const int drawn = d.DiamondGenerateCountDown;
  // A second call in a row must not draw again, or the count would keep changing without a diamond
  // in between.
  d.TrySetDiamondGenerateLightCountDown();
  EXPECT_EQ(d.DiamondGenerateCountDown, drawn);
}

TEST_F(DiamondTest, CollectedInACollectorSlot) {
  // The first text line is the top row, so R is at (0,1) and G at (0,0). G's slot becomes the
  // collector and R becomes the diamond above it.
  auto parsed = ParseBoardText("R\nG");
  ASSERT_TRUE(parsed);
  level = *parsed;
  for (auto& s : level.m_slotDatas)
    if (s.m_position == Vector2Int{0, 0}) s.m_isCollector = true;
  for (auto& p : level.m_slotContentDatas)
    if (p.m_position == Vector2Int{0, 1}) p.m_type = PieceType::Diamond;
  ASSERT_TRUE(scene.StartLevel(level));
  Destroy(0, 0);  // the diamond falls into the collector below
  ASSERT_TRUE(Settle());
  for (Piece* p : Board().Pieces) EXPECT_NE(p->GetPieceType(), PieceType::Diamond);
  EXPECT_EQ(Played("SE_PUZ_KAMO01"), 1);
}

}  // namespace
}  // namespace puzzle::gimmicks
