#include "PlayFixture.h"
#include "puzzle/board/DifficultyModulator.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"

namespace puzzle::board {
namespace {

class CountingFlow : public NullLevelFlow {
 public:
  int RemainMove() const override { return remain; }
  void ConsumeMove() override {
    --remain;
    ++consumed;
  }
  int remain = 10;
  int consumed = 0;
};

class SwapTest : public PlayFixture {
 protected:
  void SetUp() override {
    auto f = std::make_shared<CountingFlow>();
    flow = f.get();
    engine.SetService<ILevelFlow>(f);
    PlayFixture::SetUp();
  }
  CountingFlow* flow = nullptr;
};

// A swap that matches nothing moves back and costs no move; one that matches costs one and clears the line.
TEST_F(SwapTest, SwapResolvesOrSwapsBack) {
  ASSERT_TRUE(Build("G B G Y\n"
                    "R G R R\n"));
  engine.StepFrames(2);
  EXPECT_TRUE(play.swap->IsResting()) << "no selection and no swap";
  EXPECT_TRUE(play.matches->IsResting()) << "no match waits and nothing gathers";
  play.swap->RegisterBoth(At(2, 1), At(3, 1));  // G<->Y: nothing forms
  EXPECT_TRUE(play.swap->IsSwapping());
  EXPECT_FALSE(play.swap->IsResting());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Text(), "G B G Y\nR G R R\n");
  EXPECT_EQ(flow->consumed, 0);
  EXPECT_EQ(play.swap->SwapBacks, 1);

  play.swap->RegisterBoth(At(1, 1), At(1, 0));  // B down, G up: G G G on top
  ASSERT_TRUE(Settle());
  EXPECT_EQ(flow->consumed, 1);
  EXPECT_EQ(Text(), ". . . Y\nR B R R\n");
}

// With no move left, taps and swipes change nothing; a second tap on the selection ends it.
TEST_F(SwapTest, GateAndSelection) {
  ASSERT_TRUE(Build("R G B\nG B R\n"));
  engine.StepFrames(2);
  ASSERT_TRUE(play.swap->IsResting());
  play.swap->TryRegisterSlot(At(0, 0), false);
  EXPECT_EQ(play.swap->FirstSlot(), At(0, 0));
  EXPECT_FALSE(play.swap->IsResting()) << "the selection's time runs";
  play.swap->TryRegisterSlot(At(0, 0), false);
  EXPECT_EQ(play.swap->FirstSlot(), nullptr);
  play.swap->TryRegisterSlot(At(0, 0), false);
  play.swap->TryRegisterSlot(At(2, 1), false);  // two cells away: the selection moves there
  EXPECT_EQ(play.swap->FirstSlot(), At(2, 1));
  play.swap->TryRegisterSlot(At(1, 0), false);  // diagonal: moves again
  EXPECT_EQ(play.swap->FirstSlot(), At(1, 0));
  engine.StepFrames(200);                        // the lone selection expires
  EXPECT_EQ(play.swap->FirstSlot(), nullptr);
  flow->remain = 0;
  play.swap->RegisterBoth(At(0, 0), At(1, 0));
  EXPECT_FALSE(play.swap->IsSwapping());
  EXPECT_EQ(play.swap->FirstSlot(), nullptr);
}

// A test bomb: swappable, with a fixed range; records its detonations.
class TestBomb : public Piece, public IBomb, public ISwappable {
 public:
  ObjectType GetObjectType() const override { return ObjectType::MiddleBomb; }
  PieceType GetPieceType() const override { return PieceType::SmallBomb; }
  int GetComboID() const override { return combo; }
  void SetComboID(int id) override { combo = id; }
  void Detonate() override { ++detonations; }
  int BombPriority() const override { return 2; }
  const std::vector<Vector2Int>& TargetPositions() const override { return range; }
  int combo = -1, detonations = 0;
  std::vector<Vector2Int> range{{1, 0}, {-1, 0}};
};

// Moving the selection off a bomb whose range was lit hides that range (so later swipes are not refused).
TEST_F(SwapTest, MovingTheSelectionHidesTheEarlierBombRange) {
  ASSERT_TRUE(Build("R G B\nG . R\n"));
  auto* bomb = engine::GameObject::Create("bomb")->AddComponent<TestBomb>();
  At(1, 0)->SetPiece(bomb, false);
  play.swap->OnLongPressSlot(At(1, 0));
  EXPECT_TRUE(play.cursor->IsShowing());
  EXPECT_EQ(play.cursor->RangeSlots().size(), 2u);
  play.swap->TryRegisterSlot(At(0, 1), false);  // not adjacent: the selection moves
  EXPECT_EQ(play.swap->FirstSlot(), At(0, 1));
  EXPECT_FALSE(play.cursor->IsShowing());
  // Reach of a bomb alone; a double tap detonates it and costs one move.
  auto reach = play.reach->DetectReach(At(1, 0));
  ASSERT_NE(reach, nullptr);
  EXPECT_EQ(reach->Priority, ReachManager::DetonateBombPriorityBase + 2);
  play.swap->ResetRegistration();
  play.swap->TryRegisterSlot(At(1, 0), false);
  play.swap->TryRegisterSlot(At(1, 0), false);
  EXPECT_EQ(bomb->detonations, 1);
  EXPECT_EQ(flow->consumed, 1);
}

// Gesture geometry: tap areas include the lower and left edges only; ties of a swipe count as vertical.
TEST_F(PlayFixture, GestureEdges) {
  ASSERT_TRUE(Build("R G\nG R\n"));
  auto& pc = *play.control;
  const auto c = pc.GetTileCenter({0, 0});
  struct Case { float dx, dy; bool inside; };
  for (Case k : {Case{-0.45f, -0.45f, true}, Case{0.45f, 0, false}, Case{0, 0.45f, false}, Case{0.449f, 0.449f, true}})
    EXPECT_EQ(pc.IsInTileRect({c.x + k.dx, c.y + k.dy}, {0, 0}, 0.9f), k.inside) << k.dx << "," << k.dy;
  struct Dir { float dx, dy; Direction::Type d; };
  for (Dir k : {Dir{1, 0.5f, Direction::Type::Right}, Dir{-1, 0.5f, Direction::Type::Left}, Dir{0.5f, 0.5f, Direction::Type::Top},
                Dir{-0.5f, -0.5f, Direction::Type::Bottom}, Dir{0, 0, Direction::Type::Top}})
    EXPECT_EQ(pc.GetDirectionFromTileCenter({c.x + k.dx, c.y + k.dy}, {0, 0}), k.d);

  std::vector<Slot*> taps;
  std::vector<std::pair<Slot*, Direction::Type>> swipes;
  auto tapSub = pc.OnTapSlotObservable().Subscribe([&](Slot* s) { taps.push_back(s); });
  pc.OnSwipeSlotAction.push_back([&](Slot* s, Direction::Type d) { swipes.emplace_back(s, d); });
  // A quick touch is a tap; a touch held past the tap wait is not.
  pc.HandleTouch(TouchInfo::Began, c, 0.016f);
  pc.HandleTouch(TouchInfo::Ended, c, 0.016f);
  pc.HandleTouch(TouchInfo::Began, c, 0.016f);
  pc.HandleTouch(TouchInfo::Stationary, c, 1.0f);
  pc.HandleTouch(TouchInfo::Ended, c, 0.016f);
  EXPECT_EQ(taps, std::vector<Slot*>{At(0, 0)});
  // Leaving the drag area swipes once; while locked only toward a listed cell.
  pc.LockControl();
  pc.LockControl();
  pc.UnlockControl();
  EXPECT_FALSE(pc.IsControlable());
  pc.UnlockControlOne({0, 0});
  pc.HandleTouch(TouchInfo::Began, c, 0.016f);
  pc.HandleTouch(TouchInfo::Moved, {c.x + 0.8f, c.y}, 0.016f);  // toward (1, 0): not listed
  EXPECT_TRUE(swipes.empty());
  pc.UnlockControlOne({1, 0});
  pc.HandleTouch(TouchInfo::Moved, {c.x + 0.8f, c.y}, 0.016f);
  pc.HandleTouch(TouchInfo::Moved, {c.x + 0.9f, c.y}, 0.016f);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].second, Direction::Type::Right);
  pc.UnlockControl();
  EXPECT_TRUE(pc.IsControlable());
}

// A board with no possible move is reshuffled into one with a move.
TEST_F(PlayFixture, StalemateReshufflesIntoAReach) {
  ASSERT_TRUE(Build("R G B R\n"
                    "B R G B\n"
                    "G B R G\n"
                    "R G B R\n"));
  ASSERT_FALSE(play.reach->IsExistReach());
  Board().OnElementUnstable();
  Board().OnElementStable();  // the settling steps find the stalemate
  EXPECT_TRUE(play.stalemate->IsTelopActive());
  ASSERT_TRUE(StepUntilStable());
  EXPECT_EQ(play.stalemate->ShuffleCount, 1);
  EXPECT_TRUE(play.stalemate->LastPlanted());
  EXPECT_TRUE(play.reach->IsExistReach()) << Text();
}

// A board built without a possible move gets no stable report of its own; its start is checked all the same.
TEST_F(PlayFixture, ABoardBuiltWithoutAMoveIsReshuffledWithoutWaitingForOne) {
  ASSERT_TRUE(Build("R G B R\n"
                    "B R G B\n"
                    "G B R G\n"
                    "R G B R\n"));
  EXPECT_TRUE(play.stalemate->IsTelopActive());
  ASSERT_TRUE(StepUntilStable());
  EXPECT_GE(play.stalemate->ShuffleCount, 1);
  EXPECT_TRUE(play.reach->IsExistReach()) << Text();
  // A board that starts with a move is left as it is.
  ASSERT_TRUE(Build("R R B R\nB G G B\n"));
  EXPECT_FALSE(play.stalemate->IsTelopActive());
}

// A reshuffle that cannot plant (no colour has three pieces) stays armed for a bounded number of retries;
// the stalemate after them is reported to the level flow, which ends the level, instead of a dead end.
TEST_F(PlayFixture, UnplantedReshuffleStaysArmedWithinABound) {
  ASSERT_TRUE(Build("R G\nB Y\n"));
  Board().OnElementUnstable();
  Board().OnElementStable();
  ASSERT_TRUE(StepUntilStable(3000));
  EXPECT_FALSE(play.stalemate->LastPlanted());
  EXPECT_EQ(play.stalemate->ShuffleCount, play.stalemate->m_unplantedRetryLimit + 1);
  auto* flow = dynamic_cast<NullLevelFlow*>(&Services::LevelFlow());
  ASSERT_NE(flow, nullptr);
  EXPECT_EQ(flow->unresolvedStalemates, 1);
}

// The first colour drawn with fewer than three pieces does not stop the planting: another colour that has
// three is planted, so the reshuffle always ends with a move.
TEST_F(PlayFixture, ReshufflePlantsWithAnotherColourWhenTheDrawnOneIsShort) {
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(Build("R B R Y R\n"
                      "G G R Y B\n"));
    ASSERT_FALSE(play.reach->IsExistReach());
    play.stalemate->ExecuteRelocate();
    EXPECT_TRUE(play.stalemate->LastPlanted());
  }
}

// The reach search prefers stronger swaps; the suggestion shows the best one after its wait.
TEST_F(PlayFixture, ReachPrioritiesAndTheSuggestersChoice) {
  ASSERT_TRUE(Build("B G B B\n"
                    "R R G R\n"
                    "G B Y G\n"));
  auto r = play.reach->DetectReach(At(3, 1));  // R moved left completes R R R
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Priority, 10003);
  EXPECT_EQ(r->SwapDirection, Direction::Type::Left);
  EXPECT_EQ(r->Slots.size(), 3u);
  EXPECT_EQ(r->Slots.back(), At(3, 1));
  EXPECT_EQ(play.reach->DetectReach(At(2, 0)), nullptr) << "Y has no swap that completes a match";
  EXPECT_EQ(Text(), "B G B B\nR R G R\nG B Y G\n") << "trial exchanges leave the board as it was";

  play.suggester->m_suggestWait = 1.0f;
  Board().OnElementUnstable();
  Board().OnElementStable();
  EXPECT_TRUE(play.suggester->IsSuggest);
  engine.StepFrames(30);
  EXPECT_TRUE(play.suggester->SuggestPieces.empty());
  engine.StepFrames(40);
  EXPECT_FALSE(play.suggester->IsSuggest);
  ASSERT_FALSE(play.suggester->SuggestPieces.empty());
  // Every reach here is a line of three; the suggested pieces are those of one of them.
  EXPECT_EQ(play.suggester->SuggestPieces.size(), 3u);
  play.suggester->SetIsSuggestable(false);
  EXPECT_TRUE(play.suggester->SuggestPieces.empty());
  // With nothing to count it leaves the loop; allowed again, it counts from the start.
  engine.StepFrames(5);
  EXPECT_TRUE(play.suggester->IsResting());
  play.suggester->SetIsSuggestable(true);
  EXPECT_FALSE(play.suggester->IsResting());
  engine.StepFrames(50);
  EXPECT_TRUE(play.suggester->SuggestPieces.empty());
  engine.StepFrames(20);
  EXPECT_EQ(play.suggester->SuggestPieces.size(), 3u);
}

// Difficulty levels from borders, and the bounds on per-level lists and the absence interval.
TEST_F(PlayFixture, DifficultyLevelsAndBounds) {
  auto& d = *play.difficulty;
  d.m_initialPieceDifficultyLevelBorders = {0, 10, 20};
  struct Case { float point; int level; };
  for (Case c : {Case{10.5f, 1}, Case{10, 1}, Case{-2, 0}, Case{35, 2}}) {
    d.Level.IsFixDifficultyPoint = true;
    d.Level.FixedDifficultyPoint = c.point;
    EXPECT_EQ(d.GetDifficultyLevel(d.m_initialPieceDifficultyLevelBorders), c.level) << c.point;
  }
  EXPECT_EQ(d.GetDifficultyLevel({}), 0);
  // Three borders but one list entry: the missing levels answer empty, never past the end.
  d.m_pieceGenerationInfos = {BonusPieceGenerationInfo{{BonusInfo{4, 1}}}};
  d.PieceGenerationDifficultyLevel = 2;
  engine::Log::SetConsoleOutput(false);
  EXPECT_EQ(d.GetBonusGenerationCount(), 0);
  d.PieceGenerationDifficultyLevel = 0;
  EXPECT_EQ(d.GetBonusGenerationCount(), 4);
  d.m_pieceGenerationInfos = {BonusPieceGenerationInfo{{BonusInfo{4, 0}}}};  // weights summing to 0
  EXPECT_EQ(d.GetBonusGenerationCount(), 0);
  // A zero relief interval counts one term; the point stays within 0 .. max.
  const auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
  d.UtcNow = [now] { return now; };
  d.m_noPlayHoursStartGainRelief = 10;
  d.m_noPlayHoursGainRelief = 0;
  d.m_difficultyPointPerNoPlayTerm = {-5, -5};
  d.m_difficultyPointMax = 50;
  d.Record.PuzzleDifficulty = 12;
  d.Record.LastPuzzlePlay = now - std::chrono::hours(100);
  d.OnLevelStart();
  EXPECT_FLOAT_EQ(d.Record.PuzzleDifficulty, 7);
  d.m_noPlayHoursGainRelief = 24;  // 100 h: (100 - 10) / 24 + 1 = 4 terms
  d.OnLevelStart();
  EXPECT_FLOAT_EQ(d.Record.PuzzleDifficulty, 0) << "clamped at 0";
  d.AddPoint(500);
  EXPECT_FLOAT_EQ(d.Record.PuzzleDifficulty, 50);
}

// The difficulty's planned reaches are laid out on a fresh board: no match stands, and a swap makes at
// least the planned shape (a line of three, four or five, or a square).
TEST_F(PlayFixture, InitialReachesArePlanted) {
  struct Case {
    InitialReachInfo plan;
    int minPriority;
  };
  const Case cases[] = {{{3, false}, 10003}, {{4, false}, 20000}, {{4, true}, 30004}, {{5, false}, 40005}};
  std::string text;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 7; ++c) text += "? ";
    text += "\n";
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plan.PieceCountInReach * 10 + c.plan.IsSquare);
    play.difficulty->m_initialReachInfos = {{{{1, {c.plan}}}}};
    play.difficulty->InitialPieceDifficultyLevel = 0;
    auto parsed = ParseBoardText(text);
    ASSERT_TRUE(parsed);
    level = *parsed;
    std::erase_if(level.m_slotContentDatas, [](const PieceData& p) { return p.m_color == ColorLabel::Random; });
    ASSERT_TRUE(scene.StartLevel(level));
    int best = 0;
    for (Slot* s : Board().SlotList) {
      EXPECT_FALSE(play.matches->SearchMatch(s, false, nullptr)) << BoardToText(Board());
      if (auto r = play.reach->DetectReach(s)) best = std::max(best, r->Priority);
    }
    EXPECT_GE(best, c.minPriority) << BoardToText(Board());
  }
}

// A slot left to chance beside pieces the level places takes a colour that completes no line with them,
// although the placed pieces make the line's colour the rarest, which the colouring would pick first.
TEST_F(PlayFixture, ChanceSlotsAvoidLinesWithPlacedPieces) {
  play.difficulty->m_initialReachInfos.clear();
  auto parsed = ParseBoardText("G G B B G\nB B G G B\nR R ? G B\ncolors R G B\n");
  ASSERT_TRUE(parsed);
  level = *parsed;
  std::erase_if(level.m_slotContentDatas, [](const PieceData& p) { return p.m_color == ColorLabel::Random; });
  ASSERT_TRUE(scene.StartLevel(level));
  for (Slot* s : Board().SlotList) EXPECT_FALSE(play.matches->SearchMatch(s, false, nullptr)) << BoardToText(Board());
  const Piece* chance = At(2, 0)->GetPiece();
  ASSERT_TRUE(chance && chance->Colored());
  EXPECT_NE(chance->Colored()->GetColor(), ColorLabel::Red) << BoardToText(Board());
}

// Auto play with a fixed seed plays the same game twice.
TEST(AutoPlay, SameSeedSameGame) {
  auto run = [] {
    engine::Engine e;
    engine::Log::SetConsoleOutput(false);
    e.random.InitState(77);
    auto scene = BoardScene::Create();
    auto play = BoardPlayScene::Add(scene);
    std::string text;
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 7; ++c) text += r == 0 ? "?* " : "? ";
      text += "\n";
    }
    auto level = *ParseBoardText(text);
    scene.StartLevel(level);
    scene.board->AutoPlayInterval = 0.05f;
    scene.board->SetIsAutoPlay(true);
    e.StepUntil([&] { return play.swap->ConsumedSwaps >= 15; }, 20000);
    return std::make_pair(play.swap->ConsumedSwaps, BoardToText(*scene.board));
  };
  auto a = run();
  auto b = run();
  EXPECT_GE(a.first, 15);
  EXPECT_EQ(a, b);
}

// With no touch the control rests; the frame a button goes down wakes it before it reads the input, so a
// drag from the window swipes on the frame the pointer leaves the tile, and a mouse move alone only wakes it
// for one frame.
TEST_F(PlayFixture, MouseDragSwipesFromRest) {
  ASSERT_TRUE(Build("R G\nG R\n"));
  auto* cam = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  cam->transform()->SetPosition({0.5f, 0.5f, -10});
  auto& pc = *play.control;
  pc.m_mainCamera = cam;
  std::vector<std::pair<Slot*, Direction::Type>> swipes;
  pc.OnSwipeSlotAction.push_back([&](Slot* s, Direction::Type d) { swipes.emplace_back(s, d); });
  engine.StepFrames(2);
  EXPECT_TRUE(pc.IsResting());
  auto screen = [&](engine::Vector2 w) {
    const auto p = cam->WorldToScreenPoint({w.x, w.y, 0});
    return engine::Vector2{p.x, p.y};
  };
  const auto c = pc.GetTileCenter({0, 0});
  engine::Input::InjectMouseMove(screen(c));
  engine.Step(1.0 / 60);
  EXPECT_TRUE(pc.IsResting()) << "a move without a button reads no touch";
  engine::Input::InjectMouseButton(0, true, screen(c));
  engine.Step(1.0 / 60);
  EXPECT_FALSE(pc.IsResting());
  EXPECT_EQ(pc.TouchedSlot, At(0, 0));
  engine.Step(1.0 / 60);  // held: stays awake
  engine::Input::InjectMouseMove(screen({c.x + 0.8f, c.y}));
  engine.Step(1.0 / 60);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].first, At(0, 0));
  EXPECT_EQ(swipes[0].second, Direction::Type::Right);
  engine::Input::InjectMouseButton(0, false, screen({c.x + 0.8f, c.y}));
  engine.StepFrames(2);
  EXPECT_TRUE(pc.IsResting());
  EXPECT_EQ(pc.TouchedSlot, nullptr);
  // A touch too wakes it.
  engine::Input::InjectTouch(0, engine::TouchPhase::Began, screen(c));
  engine.Step(1.0 / 60);
  EXPECT_EQ(pc.TouchedSlot, At(0, 0));
  engine::Input::InjectTouch(0, engine::TouchPhase::Ended, screen(c));
  engine.StepFrames(3);
  EXPECT_TRUE(pc.IsResting());
}

}  // namespace
}  // namespace puzzle::board
