/*
 * Checks the board's rules one at a time: which state changes a piece accepts, how generators and
 * the colour ring turn rates into counts, and how walls, warp gates and outlines shape the grid.
 * Tests on BoardFixture build a small board from text, where the last row is y = 0 and trailing
 * lines add walls and gates, then put questions to Board(). The others create an Engine first and
 * then the scene or single component they need. Several tests change the partitions of a live
 * board and ask again, since answers and refill sources must follow the present walls and gates.
 */
#include <map>

#include "BoardFixture.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/PieceColorRateManager.h"
#include "puzzle/board/PieceGenerator.h"
#include "puzzle/board/SlotPartition.h"

namespace puzzle::board {
namespace {

using S = PieceStateType;
using D = Direction::Type;

// The full table of permitted changes, checked against every pair of kinds.
TEST_F(BoardFixture, StateTablePermitsExactlyTheListedChanges) {
  // Each of the 20 kinds appears as a source, also those that permit nothing, because a kind left
  // out of the map would go unchecked. Stable is the one kind that lists itself, and MovingToCargo
  // is in no target list, so no kind may change to it.
  const std::map<S, std::vector<S>> allowed = {
      {S::Stable, {S::Stable, S::Swapping, S::Destroying, S::Falling, S::WarpEnterFalling, S::WarpExitFalling,
                   S::Shuffling, S::HelpItemSwapping, S::Sliding, S::ToTargetIcon, S::ColorSweepTarget,
                   S::ChangingToOtherPiece, S::GatheringToGenerateBomb}},
      {S::Swapping, {S::SwapMoveEnd, S::Destroying, S::ToTargetIcon, S::ColorSweepTarget}},
      {S::SwapMoveEnd, {S::Stable, S::Swapping, S::Destroying, S::Falling, S::ToTargetIcon, S::ColorSweepTarget,
                        S::GatheringToGenerateBomb}},
      {S::Destroying, {S::ToTargetIcon}},
      {S::Falling, {S::Destroying, S::FallMoveEnd, S::ToTargetIcon, S::ColorSweepTarget}},
      {S::WarpEnterFalling, {}},
      {S::WarpExitFalling, {S::FallMoveEnd, S::ColorSweepTarget}},
      {S::FallMoveEnd, {S::Destroying, S::Falling, S::WarpEnterFalling, S::Landing, S::ToTargetIcon, S::ColorSweepTarget}},
      {S::Landing, {S::Stable, S::Destroying, S::Falling, S::WarpEnterFalling, S::ToTargetIcon, S::ColorSweepTarget,
                    S::GatheringToGenerateBomb}},
      {S::Shuffling, {S::Destroying, S::ShuffleMoveEnd, S::ToTargetIcon}},
      {S::ShuffleMoveEnd, {S::Destroying, S::Landing, S::ToTargetIcon, S::ColorSweepTarget, S::GatheringToGenerateBomb}},
      {S::HelpItemSwapping, {S::HelpItemSwappingEnd}},
      {S::HelpItemSwappingEnd, {S::Destroying, S::Landing}},
      {S::Sliding, {S::Destroying, S::SlideMoveEnd, S::ToTargetIcon, S::ColorSweepTarget}},
      {S::SlideMoveEnd, {S::Stable, S::Destroying, S::Falling, S::WarpEnterFalling, S::ToTargetIcon,
                         S::ColorSweepTarget, S::GatheringToGenerateBomb}},
      {S::ToTargetIcon, {}},
      {S::GatheringToGenerateBomb, {S::Destroying, S::ToTargetIcon}},
      {S::ColorSweepTarget, {S::Stable, S::Destroying}},
      {S::ChangingToOtherPiece, {}},
      {S::MovingToCargo, {}},
  };
  ASSERT_TRUE(Build("R\n"));
  Piece* piece = PieceAt(0, 0);
  for (const auto& [from, targets] : allowed) {
    auto state = PieceState::Make(from);
    // The state is made apart from the piece and linked by hand, so each source kind can be tested
    // without driving a piece there through permitted changes.
    state->piece = piece;
    // The kinds are taken as the values 0 to 19. A new kind means raising this bound and the
    // out-of-range value below, and adding a row to the map.
    for (int t = 0; t < 20; ++t) {
      const S to = static_cast<S>(t);
      const bool expected = std::find(targets.begin(), targets.end(), to) != targets.end();
      EXPECT_EQ(state->IsChangeableState(to), expected) << static_cast<int>(from) << " -> " << t;
    }
    // The first value past the last kind must be refused from every source.
    EXPECT_FALSE(state->IsChangeableState(static_cast<S>(20)));
  }
}

// Follows one piece that can fall and one that cannot. A refused change is silent: the test sees
// it only by the state staying as it was.
TEST_F(BoardFixture, StateChangesReportStabilityAndRespectCapabilities) {
  ASSERT_TRUE(Build("R E\n"));
  Piece* normal = PieceAt(0, 0);
  // E gives the slot a real piece object of the empty kind, not a null pointer, so it has a state
  // to ask.
  Piece* empty = Board().GetSlot({1, 0})->GetPiece();
  ASSERT_NE(empty, nullptr);
  normal->State().TryChangeState(S::Falling);
  EXPECT_EQ(normal->StateType(), S::Falling);
  // Leaving Stable is what counts the piece as unstable; nothing has stepped the engine yet.
  EXPECT_EQ(Board().UnstableElementCount(), 1);
  normal->State().TryChangeState(S::Stable);  // refused from Falling
  EXPECT_EQ(normal->StateType(), S::Falling);
  empty->State().TryChangeState(S::Falling);  // the empty piece cannot fall
  EXPECT_EQ(empty->StateType(), S::Stable);
  // Stable to Swapping is in the table of permitted changes, so this refusal comes from what the
  // empty piece can do and not from the table.
  empty->State().TryChangeState(S::Swapping);
  EXPECT_EQ(empty->StateType(), S::Stable);
}

// Rates are turned into a finite list of pieces, so the copies can be counted exactly instead of
// sampled.
TEST(PieceGeneratorTest, EmissionCountsFollowTheRates) {
  engine::Engine e;
  engine::Log::SetConsoleOutput(false);
  [[maybe_unused]] auto scene = BoardScene::Create();
  struct Case {
    std::vector<float> rates;
    std::vector<int> copies;
  };
  // Several entries share a list of 20: rates 1 and 3 give 20 * 1/4 = 5 and 20 * 3/4 = 15. Three
  // equal rates would give 6.67 each, so two entries get 7 and the last gets the 6 that remain. A
  // lone entry needs just one copy whatever its rate, and rates that are all zero give an empty
  // list.
  const Case cases[] = {{{1, 3}, {5, 15}}, {{1, 1}, {10, 10}}, {{1, 1, 1}, {7, 7, 6}}, {{2}, {1}}, {{0, 0}, {0, 0}}};
  const ColorLabel colors[] = {ColorLabel::Red, ColorLabel::Blue, ColorLabel::Green};
  for (const auto& c : cases) {
    auto* go = engine::GameObject::Create("gen");
    auto* gen = go->AddComponent<PieceGeneratorPiece>();
    std::vector<PieceInfoData> datas;
    // Each entry has its own colour, which lets the count by colour below stand for a count by
    // entry.
    for (std::size_t i = 0; i < c.rates.size(); ++i) datas.push_back({PieceType::NormalPiece, colors[i], 1, c.rates[i]});
    gen->InitializePieceList(datas, nullptr);
    std::map<ColorLabel, int> counts;
    for (auto& d : gen->GeneratePieceList()) ++counts[d.m_pieceColor];
    for (std::size_t i = 0; i < c.rates.size(); ++i) EXPECT_EQ(counts[colors[i]], c.copies[i]) << "entry " << i;
    // Holds for the all-zero case: with nothing to emit, the next piece is an empty optional and
    // not a default piece.
    if (gen->GeneratePieceList().empty()) {
      EXPECT_FALSE(gen->GetNextPieceInfo().has_value());
    }
  }
}

// InitializePieceList rewrites the caller's vector in place, so the test reads the result from
// datas itself.
TEST(PieceGeneratorTest, RandomColourEntriesAreSpreadOverTheColourSettings) {
  engine::Engine e;
  [[maybe_unused]] auto scene = BoardScene::Create();
  LevelData level;
  level.m_pieceGenerateSettings = {{ColorLabel::Red, 1}, {ColorLabel::Blue, 3}};
  auto* gen = engine::GameObject::Create("gen")->AddComponent<PieceGeneratorPiece>();
  // The single entry's rate of 2 is shared by the settings 1 and 3: red gets 2 * 1/4 = 0.5 and
  // blue 2 * 3/4 = 1.5. The total rate stays 2, so the entry keeps its weight against others.
  std::vector<PieceInfoData> datas{{PieceType::NormalPiece, ColorLabel::Random, 1, 2}};
  gen->InitializePieceList(datas, &level);
  ASSERT_EQ(datas.size(), 2u);
  EXPECT_EQ(datas[0].m_pieceColor, ColorLabel::Red);
  EXPECT_FLOAT_EQ(datas[0].m_rate, 0.5f);
  EXPECT_EQ(datas[1].m_pieceColor, ColorLabel::Blue);
  EXPECT_FLOAT_EQ(datas[1].m_rate, 1.5f);
}

TEST(ColorPatternTest, RingHasNoTripleNorPairAfterPairAndFollowsTheRates) {
  struct Case {
    std::vector<std::pair<ColorLabel, float>> rates;
    std::map<ColorLabel, int> counts;
  };
  // The ring has 50 places. With rates 1, 1, 2 the exact shares are 12.5, 12.5 and 25; the first
  // two are cut to 12 and the last colour takes the other 26. Four equal rates give 12, 12, 12 and
  // 14 in the same way.
  const Case cases[] = {
      {{{ColorLabel::Red, 1}, {ColorLabel::Blue, 1}, {ColorLabel::Green, 2}},
       {{ColorLabel::Red, 12}, {ColorLabel::Blue, 12}, {ColorLabel::Green, 26}}},
      {{{ColorLabel::Red, 1}, {ColorLabel::Blue, 1}, {ColorLabel::Green, 1}, {ColorLabel::Yellow, 1}},
       {{ColorLabel::Red, 12}, {ColorLabel::Blue, 12}, {ColorLabel::Green, 12}, {ColorLabel::Yellow, 14}}},
  };
  for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
    for (const auto& c : cases) {
      engine::Engine e;
      // Seeding before the ring is made lets a failure be repeated from the seed printed with it.
      e.random.InitState(seed);
      auto scene = BoardScene::Create();
      for (auto& [color, rate] : c.rates) scene.colorRates->GenerateColorRates.Set(color, rate);
      scene.colorRates->InitializeColorPattern();
      const auto& ring = scene.colorRates->ColorPattern();
      ASSERT_EQ(ring.size(), 50u);
      EXPECT_EQ(PieceColorRateManager::CountRunViolations(ring), 0) << "seed " << seed;
      std::map<ColorLabel, int> counts;
      for (auto col : ring) ++counts[col];
      // Comparing whole maps also fails on a colour that has no rate, which checking the expected
      // colours one by one would miss.
      EXPECT_EQ(counts, c.counts);
      // The 51st draw is the first again.
      const ColorLabel first = scene.colorRates->GetColor();
      // The draw above and these 49 use up all 50 places.
      for (int i = 0; i < 49; ++i) scene.colorRates->GetColor();
      EXPECT_EQ(scene.colorRates->GetColor(), first);
    }
  }
}

// When the spacing rules cannot be met, the ring is still filled and a warning is logged, so play
// can go on with an imperfect ring.
TEST(ColorPatternTest, UnrepairableAndEmptyRatesEndWithALog) {
  engine::Engine e;
  engine::Log::SetConsoleOutput(false);
  auto scene = BoardScene::Create();
  scene.colorRates->GenerateColorRates.Set(ColorLabel::Red, 1);
  // The counts belong to the log and not to this test's engine, so they are cleared before exact
  // numbers are expected.
  engine::Log::ResetCounts();
  scene.colorRates->InitializeColorPattern();  // one colour: no ring meets the rules
  EXPECT_EQ(scene.colorRates->ColorPattern().size(), 50u);
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Warning), 1);
  // Red keeps its rate of 1, so blue's share is 50 * 0.02 / 1.02, just under one place. One blue
  // at most cannot break up the reds. The warning count is not reset, hence 2 below.
  scene.colorRates->GenerateColorRates.Set(ColorLabel::Blue, 0.02f);  // one dominant colour
  scene.colorRates->InitializeColorPattern();
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Warning), 2);
  scene.colorRates->GenerateColorRates.Clear();
  scene.colorRates->InitializeColorPattern();
  // With no rates there is no colour to draw, and the answer is None with an error logged. The
  // test accepts one or more errors, so it does not fix which of the two calls reports it.
  EXPECT_EQ(scene.colorRates->GetColor(), ColorLabel::None);
  EXPECT_GE(engine::Log::CountOf(engine::LogLevel::Error), 1);
}

TEST(ListHelpersTest, WeightedChoicesAndCyclicIndex) {
  engine::Engine e;
  engine::Log::SetConsoleOutput(false);
  std::map<int, int> hits;
  // Weights 1, 0, 3 should give index 2 about 300 times and index 0 about 100, a gap wide enough
  // for a random test. A weight of 0 must never be chosen, which is checked exactly.
  for (int i = 0; i < 400; ++i) ++hits[*ListSorter::GetWeightedRandomIndex({1, 0, 3})];
  EXPECT_EQ(hits.count(1), 0u);
  EXPECT_GT(hits[2], hits[0]);
  // Without any positive weight there is nothing to choose, so the result is empty, not index 0.
  EXPECT_FALSE(ListSorter::GetWeightedRandomIndex({0, 0}).has_value());
  EXPECT_FALSE(ListSorter::GetWeightedRandomIndex({}).has_value());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ListSorter::GetWeightingRandomList(std::vector<char>{'a', 'b'}, {1, 0}).front(), 'a');
  const std::vector<int> six{0, 1, 2, 3, 4, 5};
  // The index wraps both ways: 7 in a list of six is 1, and -1 is the last element. An empty list
  // has no length to wrap by, so it throws.
  EXPECT_EQ(ListExtension::LoopElementAt(six, 7), 1);
  EXPECT_EQ(ListExtension::LoopElementAt(six, -1), 5);
  EXPECT_THROW(ListExtension::LoopElementAt(std::vector<int>{}, 0), std::invalid_argument);
  std::vector<int> twice{4, 7, 4};
  // The index picks the value to return, but the element taken out is the first one equal to it.
  // Index 2 holds 4, and the 4 at index 0 goes, leaving 7, 4 and not 4, 7.
  EXPECT_EQ(ListExtension::GetAndRemove(twice, 2), 4);
  EXPECT_EQ(twice, (std::vector<int>{7, 4}));
}

// Walls a to d round the corner of a diagonal move from (0, 0) to the top-right.
TEST_F(BoardFixture, DiagonalMovesAreBannedOnlyWhenBothRoutesAreWalled) {
  struct Case {
    const char* walls;
    bool banned;
  };
  // a: (0,0)-(0,1) "0 1 h"; b: (0,0)-(1,0) "1 0 v"; c: (1,1)-(1,0) "1 1 h"; d: (1,1)-(0,1) "1 1 v".
  const Case cases[] = {{"", false},
                        {"wall 0 1 h\n", false},
                        {"wall 0 1 h\nwall 1 0 v\n", true},
                        {"wall 1 1 h\nwall 1 1 v\n", true},
                        {"wall 0 1 h\nwall 1 1 h\n", true},
                        {"wall 1 0 v\nwall 1 1 v\n", true},
                        {"wall 0 1 h\nwall 1 1 v\n", false},
                        {"wall 1 0 v\nwall 1 1 h\n", false}};
  // One route goes by (0, 1) and crosses a and d, the other by (1, 0) and crosses b and c. A
  // single wall, or two on the same route (a with d, b with c), leaves the other route open; one
  // wall on each route bans the move.
  for (const auto& c : cases) {
    ASSERT_TRUE(Build(std::string("R G\nB Y\n") + c.walls));
    EXPECT_EQ(Board().IsBanPieceMoveByPartition({0, 0}, D::TopRight), c.banned) << c.walls;
  }
  ASSERT_TRUE(Build("R G\nwall 1 0 v\n"));
  // A wall stands on an edge, so it bans the step from either side. The step right from (1, 0)
  // leaves the board, yet is not banned: the question is about partitions only, not about whether
  // a slot is there.
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({1, 0}, D::Left));
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({1, 0}, D::Right));
  dynamic_cast<InterceptorSlotPartition*>(Board().SlotPartitions[0])->DisableInterceptor();
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
}

// The board answers partition questions from a table by edge: it must follow walls added, moved and
// removed, and keep the list's first partition of an edge as the one that decides.
TEST_F(BoardFixture, PartitionAnswersFollowTheWallsAsTheyChange) {
  ASSERT_TRUE(Build("R G B\nY R G\nwall 1 0 v\n"));
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({1, 0}, D::Right));
  // Listed by hand after the table was built.
  auto* extra = engine::GameObject::Create("wall")->AddComponent<InterceptorSlotPartition>();
  // This is the edge between (1, 0) and (2, 0). The wall is put straight into the list, so the
  // board gets no call that tells it to renew its table.
  extra->Initialize({2, 0}, D::Left);
  Board().SlotPartitions.push_back(extra);
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({1, 0}, D::Right));
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({2, 0}, D::Left));
  // Moved to the bottom edge of (2, 1): the old edge opens.
  extra->Initialize({2, 1}, D::Bottom);
  // The list still holds the same pointers in the same order here; only the wall's own position
  // changed, so watching the list alone would not reveal the move.
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({1, 0}, D::Right));
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({2, 0}, D::Top));
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({2, 1}, D::Bottom));
  std::erase(Board().SlotPartitions, extra);
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({2, 0}, D::Top));
  // The board's own removal.
  Board().RemoveBoardElement(Board().SlotPartitions[0], false);
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
  EXPECT_EQ(Board().GetSlotPartition({0, 0}, D::Right), nullptr);

  // Two on one edge: the gate listed first decides, so the wall behind it stops nothing.
  ASSERT_TRUE(Build("R G\nB Y\ngate 1 0 left 4\nwall 1 0 v\n"));
  ASSERT_EQ(Board().SlotPartitions.size(), 2u);
  // The edge is asked for from (0, 0), while both partitions were written as the left edge of (1,
  // 0).
  EXPECT_EQ(Board().GetSlotPartition({0, 0}, D::Right), Board().SlotPartitions[0]);
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
  EXPECT_EQ(Board().GetAdjacentSlot({0, 0}, D::Right), nullptr);  // a gate without a partner leads nowhere

  // Walls far apart (hand-placed, beyond any level's bounds) are answered alike.
  ASSERT_TRUE(Build("R G\nB Y\nwall 1 0 v\n"));
  auto* far = engine::GameObject::Create("far")->AddComponent<InterceptorSlotPartition>();
  far->Initialize({5000, 5000}, D::Left);
  Board().SlotPartitions.push_back(far);
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({0, 0}, D::Right));
  // No slot exists at this position; partition questions are answered by coordinates alone.
  EXPECT_TRUE(Board().IsBanPieceMoveByPartition({4999, 5000}, D::Right));
  EXPECT_FALSE(Board().IsBanPieceMoveByPartition({0, 0}, D::Top));
  std::erase(Board().SlotPartitions, far);
}

// A gate written top or bottom lies on the bottom edge of its cell, and the word tells which way
// it opens. "2 0 top" opens up into (2, 0), and "7 9 bottom" opens down into (7, 8). Entering one
// gate leads to the slot on its partner's open side.
TEST_F(BoardFixture, WarpGatesPairByIdAndLeadToThePartnersOpenSide) {
  ASSERT_TRUE(Build("# # # # # # # R\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # # # # # # #\n"
                    "# # R # # # # #\n"
                    "gate 2 0 top 3\n"
                    "gate 7 9 bottom 3\n"
                    "gate 4 4 left 5\n"));
  // The text's top row is y = 8, so the slot beside gate B (at (7, 9) opening down) is (7, 8).
  auto* a = dynamic_cast<WarpGateSlotPartition*>(Board().SlotPartitions[0]);
  auto* b = dynamic_cast<WarpGateSlotPartition*>(Board().SlotPartitions[1]);
  auto* lone = dynamic_cast<WarpGateSlotPartition*>(Board().SlotPartitions[2]);
  // The casts rely on the partitions being listed in the order of the text, and give null if
  // another kind stands there.
  ASSERT_TRUE(a && b && lone);
  EXPECT_EQ(a->OtherGate, b);
  EXPECT_EQ(b->OtherGate, a);
  EXPECT_EQ(lone->OtherGate, nullptr);
  EXPECT_EQ(a->GetWarpDestinationSlot(), Board().GetSlot({7, 8}));
  EXPECT_EQ(b->GetWarpDestinationSlot(), Board().GetSlot({2, 0}));
  EXPECT_EQ(lone->GetWarpDestinationSlot(), nullptr);
  EXPECT_FALSE(a->IsVertical);
  EXPECT_TRUE(lone->IsVertical);
  // Adjacency through the gate wins over the plain neighbour.
  EXPECT_EQ(Board().GetAdjacentSlot({2, 0}, D::Bottom), Board().GetSlot({7, 8}));
  EXPECT_EQ(Board().GetAdjacentSlot({7, 8}, D::Top), Board().GetSlot({2, 0}));
  EXPECT_EQ(Board().GetAdjacentSlot({2, 0}, D::Right), nullptr);
}

// A refill reads its sources off the slot: they must match the board's own answer as gates come and go.
TEST_F(BoardFixture, RefillSourcesFollowTheGatesAsTheyChange) {
  ASSERT_TRUE(Build("B R\n"
                    "Y #\n"
                    "gate 0 1 bottom 1\n"
                    "gate 1 1 top 1\n"));
  // Sources are listed in the order of the slot's gravity sides. Entries beyond the last side must
  // be null, or a refill would pull from a slot that does not feed this one.
  const auto matchBoard = [&] {
    for (Slot* s : Board().SlotList) {
      const auto sources = FallPathManager::FallSources(Board(), *s);
      const auto sides = s->GravitySet.List();
      for (std::size_t i = 0; i < sources.size(); ++i)
        EXPECT_EQ(sources[i], i < sides.size() ? Board().GetAdjacentSlot(s->Position, sides[i].m_direction) : nullptr)
            << s->Position.x << "," << s->Position.y << " side " << i;
    }
  };
  Slot* bottom = Board().GetSlot({0, 0});
  EXPECT_EQ(FallPathManager::FallSources(Board(), *bottom)[0], Board().GetSlot({1, 1}));  // through the gate
  matchBoard();
  while (!Board().SlotPartitions.empty()) Board().RemoveBoardElement(Board().SlotPartitions.back(), false);
  EXPECT_EQ(FallPathManager::FallSources(Board(), *bottom)[0], Board().GetSlot({0, 1}));  // the plain neighbour
  matchBoard();
  // A gate linked again after the board was built.
  auto* a = Board().GenerateSlotPartition(SlotPartitionType::WarpGate, false, {0, 1}, D::Bottom, 2);
  auto* b = Board().GenerateSlotPartition(SlotPartitionType::WarpGate, false, {1, 1}, D::Top, 2);
  ASSERT_TRUE(a && b);
  // An unlinked gate still closes its edge: the source is null and does not fall back to the plain
  // neighbour (0, 1). Making two gates with one id does not pair them; ConnectWarpGates does.
  EXPECT_EQ(FallPathManager::FallSources(Board(), *bottom)[0], nullptr);  // no partner yet: leads nowhere
  Board().ConnectWarpGates();
  EXPECT_EQ(FallPathManager::FallSources(Board(), *bottom)[0], Board().GetSlot({1, 1}));
  matchBoard();
}

TEST(PartitionTest, StepsCrossOnlyTheirOwnEdge) {
  engine::Engine e;
  [[maybe_unused]] auto scene = BoardScene::Create();
  auto* h = engine::GameObject::Create("h")->AddComponent<InterceptorSlotPartition>();
  // Top puts the wall on the bottom edge of (4, 0), between y = 0 and y = -1, which is why the
  // scan below goes under the board.
  h->Initialize({4, 0}, D::Top);
  auto* v = engine::GameObject::Create("v")->AddComponent<InterceptorSlotPartition>();
  v->Initialize({4, 0}, D::Left);
  for (int x = 2; x <= 5; ++x)
    for (int y = -2; y <= 1; ++y)
      for (D d : Direction::GetDirectionList()) {
        // Each wall stops exactly two steps, the same crossing taken from either side. Other
        // listed directions, and the same step one cell along, must pass.
        const bool hExpected = (x == 4 && y == 0 && d == D::Bottom) || (x == 4 && y == -1 && d == D::Top);
        const bool vExpected = (x == 4 && y == 0 && d == D::Left) || (x == 3 && y == 0 && d == D::Right);
        EXPECT_EQ(h->IsIntercept({x, y}, d), hExpected) << x << "," << y << " " << static_cast<int>(d);
        EXPECT_EQ(v->IsIntercept({x, y}, d), vExpected) << x << "," << y << " " << static_cast<int>(d);
      }
}

// Outlines are drawn in the cells without a slot, also outside the board's bounds, and are turned
// towards the slots they border.
TEST_F(BoardFixture, OutlinesOfTheBoardShapes) {
  auto tiles = [this](Vector2Int p) {
    std::vector<std::pair<SlotOutlineType, float>> out;
    for (int layer = 0; layer < 6; ++layer)
      if (const Tile* t = scene.grid->GetTile(p, layer); t && t->kind >= TileKind::Outline0 && t->kind <= TileKind::Outline4) {
        // The tile kind becomes an outline type by its distance from Outline0, so both enums must
        // keep the same order. Tiles are collected from the lowest layer up, and that order is
        // part of the comparison.
        out.emplace_back(static_cast<SlotOutlineType>(static_cast<int>(t->kind) - static_cast<int>(TileKind::Outline0)), t->rotation);
      }
    return out;
  };
  using O = SlotOutlineType;
  using Tiles = std::vector<std::pair<O, float>>;
  ASSERT_TRUE(Build("R\n"));
  EXPECT_EQ(tiles({0, 1}), (Tiles{{O::Line1, 180}}));   // towards bottom
  EXPECT_EQ(tiles({-1, 0}), (Tiles{{O::Line1, 270}}));  // towards right
  EXPECT_EQ(tiles({1, 1}), (Tiles{{O::Point, 90}}));    // towards bottom-left
  EXPECT_EQ(tiles({-1, -1}), (Tiles{{O::Point, 270}})); // towards top-right
  ASSERT_TRUE(Build("R # G\n"));
  // Slots on opposite sides share no corner, so the gap gets two separate lines, 90 towards the
  // left and 270 towards the right.
  EXPECT_EQ(tiles({1, 0}), (Tiles{{O::Line1, 90}, {O::Line1, 270}}));
  ASSERT_TRUE(Build("R R R\n"
                    "R # R\n"
                    "R R R\n"));
  // A hole closed on all four sides gets one piece, not four lines, and no dots for its diagonal
  // neighbours.
  EXPECT_EQ(tiles({1, 1}), (Tiles{{O::Line4, 0}}));
  ASSERT_TRUE(Build("R # #\n"
                    "# R #\n"
                    "# # R\n"));
  EXPECT_EQ(tiles({0, 0}), (Tiles{{O::Point, 270}}));  // only a diagonal neighbour: a dot
  EXPECT_EQ(tiles({0, 1}), (Tiles{{O::Line2, 270}}));  // slots above and right: an inner corner
  EXPECT_EQ(tiles({1, 2}), (Tiles{{O::Line2, 90}}));   // slots left and below
  EXPECT_EQ(tiles({2, 1}), (Tiles{{O::Line2, 90}}));
}

}  // namespace
}  // namespace puzzle::board
