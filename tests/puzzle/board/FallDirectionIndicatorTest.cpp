// The fall-direction show: which levels show it, the ring timing, the countdown against board movement and
// the arrow's turn.
#include <cmath>
#include <vector>

#include "BoardFixture.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/FallDirectionIndicator.h"
#include "puzzle/board/ObjectPool.h"

namespace puzzle::board {
namespace {

class FallDirectionIndicatorTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    indicator = scene.fallDirections;
    indicator->m_wait = 1.0f;
    indicator->m_effectsInterval = 0.2f;
    engine.StepFrames(1);  // Start subscribes the indicator to the board
  }
  NullBoardSound& Sound() { return static_cast<NullBoardSound&>(Services::Sound()); }
  int CueCount() {
    int n = 0;
    for (const auto& cue : Sound().played) n += cue == FallDirectionIndicator::SlotGravityCue ? 1 : 0;
    return n;
  }
  std::vector<engine::Transform*> Arrows() {
    std::vector<engine::Transform*> out;
    for (auto* child : Board().SpriteEffectParent()->children())
      if (child->gameObject()->activeSelf() && child->gameObject()->GetComponent<FallDirectionEffect>())
        out.push_back(child);
    return out;
  }
  // Steps `seconds` in frames of `frame`, noting the time of every frame on which new arrows appeared.
  std::vector<double> ArrowTimes(double seconds, double frame = 0.05) {
    std::vector<double> times;
    auto* pool = scene.pools->Pool(ObjectType::FallDirectionEffect);
    auto rented = [&] { return pool->CreatedCount() - pool->IdleCount(); };
    for (double t = 0; t < seconds - 1e-9; t += frame) {
      const std::size_t before = rented();
      engine.Step(frame);
      // Arrows live one second, so none has gone back yet when the next ring of the same show appears.
      if (rented() > before) times.push_back(engine.time.time);
    }
    return times;
  }
  FallDirectionIndicator* indicator = nullptr;
};

// One row fed from the left, its generator at the left end: four rings of one slot each.
const char* kLeftFedRow = "R*< G< R< G<\n";

TEST_F(FallDirectionIndicatorTest, ALevelFedOnlyFromTheTopShowsNothing) {
  ASSERT_TRUE(Build("R* G* R*\nG R G\nR G R\n"));
  EXPECT_FALSE(indicator->IsIndicatableLevel);
  indicator->TryStartCountDown(0.1f);
  EXPECT_FALSE(indicator->IsCountDown);
  engine.StepFrames(200, 0.05);
  EXPECT_EQ(scene.pools->Pool(ObjectType::FallDirectionEffect)->CreatedCount(), 0u);
  EXPECT_EQ(CueCount(), 0);
}

TEST_F(FallDirectionIndicatorTest, RingsAppearOneIntervalApartAndTheShowRepeatsAfterWaitPlusTheirRun) {
  ASSERT_TRUE(Build(kLeftFedRow));
  ASSERT_TRUE(indicator->IsIndicatableLevel);
  engine.StepFrames(2);
  EXPECT_TRUE(indicator->IsResting()) << "no count-down and no arrow due";
  indicator->TryStartCountDown(0.5f);
  EXPECT_FALSE(indicator->IsResting());
  const double start = engine.time.time;
  auto times = ArrowTimes(6.0);
  // Two shows of four rings: the first when the countdown runs out, the next m_wait + 1.8 s later
  // (the 0.8 s of its rings and the 1 s an arrow lasts), give or take the frame the countdown crosses 0.
  ASSERT_EQ(times.size(), 8u);
  const double first = times[0];
  EXPECT_NEAR(first - start, 0.5, 0.05 + 1e-4);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(times[static_cast<std::size_t>(k)] - first, 0.2 * k, 1e-4) << k;
  EXPECT_NEAR(times[4] - first, 1.0 + 1.8, 0.05 + 1e-4);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(times[static_cast<std::size_t>(4 + k)] - times[4], 0.2 * k, 1e-4) << k;
  EXPECT_EQ(CueCount(), 2);
  EXPECT_TRUE(indicator->IsCountDown);
}

TEST_F(FallDirectionIndicatorTest, ArrowsStandOnTheirSlotsPointingToTheSupplySideAndGoBackAfterASecond) {
  ASSERT_TRUE(Build(kLeftFedRow));
  indicator->TryStartCountDown(0.05f);
  engine.StepFrames(1 + 12, 0.05);  // the show, then all four rings
  auto arrows = Arrows();
  ASSERT_EQ(arrows.size(), 4u);
  for (auto* arrow : arrows) {
    // Fed from the left: -270 degrees, a quarter turn counter-clockwise.
    EXPECT_NEAR(std::fmod(arrow->localEulerAngles().z + 360.0f, 360.0f), 90.0f, 1e-3);
  }
  const auto cell0 = scene.grid->GetTilemapPosition({0, 0});
  EXPECT_NEAR(arrows[0]->position().x, cell0.x, 1e-4);
  engine.StepFrames(24, 0.05);
  EXPECT_TRUE(Arrows().empty());
}

TEST_F(FallDirectionIndicatorTest, TheArrowTurnsByMinus45DegreesPerEighthTurnToTop) {
  struct Case {
    Direction::Type direction;
    float degrees;
  };
  using D = Direction::Type;
  const Case cases[] = {{D::Top, 0},          {D::TopRight, -45},     {D::Right, -90},   {D::BottomRight, -135},
                        {D::Bottom, -180},    {D::BottomLeft, -225},  {D::Left, -270},   {D::TopLeft, -315},
                        {D::Center, -315},    {D::Null, -315}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(FallDirectionIndicator::EffectRotation(c.direction), c.degrees) << static_cast<int>(c.direction);
}

TEST_F(FallDirectionIndicatorTest, MovementStopsTheCountdownAndTheNextRestRestartsItAtWait) {
  ASSERT_TRUE(Build(kLeftFedRow));
  indicator->TryStartCountDown(0.5f);
  engine.StepFrames(2, 0.05);
  ASSERT_TRUE(indicator->IsCountDown);
  float atStable = -1;
  bool countingAtStable = false;
  auto sub = Board().OnBoardStableObservable().Subscribe([&](const engine::Unit&) {
    atStable = indicator->CountDown;
    countingAtStable = indicator->IsCountDown;
  });
  Destroy(3, 0);
  EXPECT_FALSE(indicator->IsCountDown);
  ASSERT_TRUE(StepUntilStable());
  EXPECT_TRUE(countingAtStable);
  EXPECT_FLOAT_EQ(atStable, indicator->m_wait);
  // No show ran while the board moved.
  EXPECT_EQ(CueCount(), 0);
}

TEST_F(FallDirectionIndicatorTest, ADecidedResultPausesTheCountdown) {
  ASSERT_TRUE(Build(kLeftFedRow));
  auto& flow = static_cast<NullLevelFlow&>(Services::LevelFlow());
  flow.result = ResultType::Clear;
  indicator->TryStartCountDown(0.2f);
  engine.StepFrames(20, 0.05);
  EXPECT_FLOAT_EQ(indicator->CountDown, 0.2f);
  EXPECT_EQ(CueCount(), 0);
  flow.result = ResultType::Undecided;
  engine.StepFrames(5, 0.05);
  EXPECT_EQ(CueCount(), 1);
}

TEST_F(FallDirectionIndicatorTest, ALevelInitialiseStopsTheCountdown) {
  ASSERT_TRUE(Build(kLeftFedRow));
  indicator->TryStartCountDown(1.0f);
  ASSERT_TRUE(Build(kLeftFedRow));
  EXPECT_FALSE(indicator->IsCountDown);
}

TEST_F(FallDirectionIndicatorTest, ANewBoardStartsItsShowsFromItsOwnGenerators) {
  ASSERT_TRUE(Build(kLeftFedRow));
  indicator->TryStartCountDown(0.05f);
  engine.StepFrames(30, 0.05);
  ASSERT_EQ(CueCount(), 1);
  // Two rows, each with its generator: rings of two slots.
  ASSERT_TRUE(Build("R*< G<\nG*< R<\n"));
  indicator->TryStartCountDown(0.05f);
  const auto times = ArrowTimes(0.3);
  ASSERT_EQ(Arrows().size(), 4u);
  ASSERT_EQ(times.size(), 2u);
  ASSERT_EQ(indicator->GeneratorSlotCache->size(), 2u);
  for (Slot* s : *indicator->GeneratorSlotCache) EXPECT_EQ(s->Position.x, 0);
}

}  // namespace
}  // namespace puzzle::board
