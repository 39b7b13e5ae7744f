#include "FlowFixture.h"
#include <unistd.h>

#include <filesystem>

#include "engine/Files.h"
#include "engine/assets/Assets.h"
#include "engine/render/Sprite.h"
#include "puzzle/flow/BombToSpecialGaugeEffect.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/flow/SpriteAssetLoader.h"

namespace puzzle::flow {
namespace {

using board::PieceType;
using board::SubTargetRewardType;
using board::TargetType;

const char* kBoard =
    "R G B Y R G\n"
    "G B Y R G B\n"
    "B Y R G B Y\n"
    "Y R G B Y R\n";

class SubTargets : public FlowFixture {
 protected:
  void Begin(board::SubtargetData sub) {
    ASSERT_TRUE(Make(kBoard, 10));
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 50, ColorLabel::Green});
    level.m_subtargetDatas.push_back(sub);
    Start();
    ASSERT_TRUE(Playable());
    red = PieceAt(0, 3);
    ASSERT_NE(red, nullptr);
  }
  void Count(int n) {
    for (int i = 0; i < n; ++i) Flow().subTargets.OnDestroyedElement(red);
  }
  SubTarget& Sub() { return *Flow().subTargets.CurrentSubTarget(); }
  board::NormalPiece* red = nullptr;
};

// A repeatable sub-target of 5 that counts 12 elements before the board settles stacks 2 rewards with 3 to
// go, and one payment pays both: 2 x 3 move comets. The input stays locked from the first run-out until then.
TEST_F(SubTargets, RepeatableStackPaysAtOnce) {
  Begin({TargetType::DestroyColoredPiece, true, ColorLabel::Red, 5, 0, -1, SubTargetRewardType::GainMoveCount, 3.0f,
         PieceType::None});
  EXPECT_EQ(Flow().subTargets.Window.RewardHead, "+");
  Count(12);
  EXPECT_EQ(Sub().RewardStack, 2);
  EXPECT_EQ(Sub().Required, 3);
  EXPECT_TRUE(Flow().subTargets.IsReadyReward);
  EXPECT_EQ(Lock(), 1);
  EXPECT_EQ(Flow().subTargets.Window.AnimatorState, "SubTargetWindow_loop");
  Flow().subTargets.TryApplyReward();
  EXPECT_EQ(Sub().RewardStack, 0);
  EXPECT_FALSE(Board().IsBoardStable());
  ASSERT_TRUE(StepUntil([&] { return Flow().subTargets.CometsInFlight() == 0; }));
  EXPECT_EQ(Flow().moves.RemainMove(), 16);
  EXPECT_EQ(Lock(), 0);
  EXPECT_TRUE(Board().IsBoardStable());
}

// The window's cues come from its animator: the reward-wait loop sounds its cue as each round starts, for
// as long as a reward waits, and falls silent once it is paid; a tap sounds its own cue at once.
TEST_F(SubTargets, TheWindowsAnimatorSoundsTheRewardWaitWhileARewardWaits) {
  Begin({TargetType::DestroyColoredPiece, true, ColorLabel::Red, 5, 0, -1, SubTargetRewardType::GainMoveCount, 1.0f,
         PieceType::None});
  auto& sound = static_cast<board::NullBoardSound&>(board::Services::Sound());
  auto cues = [&](const char* cue) { return static_cast<int>(std::count(sound.played.begin(), sound.played.end(), cue)); };
  auto& window = Flow().subTargets.Window;
  ASSERT_NE(window.Animator(), nullptr);
  EXPECT_TRUE(window.Animator()->GetCurrentAnimatorStateInfo(0).IsName("SubTargetWindow_idol"));
  E().StepFrames(60);
  EXPECT_EQ(cues(SoundName::SubRewardWait), 0);
  Count(5);
  EXPECT_TRUE(window.Animator()->GetCurrentAnimatorStateInfo(0).IsName("SubTargetWindow_loop"));
  EXPECT_EQ(cues(SoundName::SubRewardWait), 0) << "the cue belongs to the animation, not to the switch";
  E().Step(1.0 / 30);
  EXPECT_EQ(cues(SoundName::SubRewardWait), 1);
  for (int i = 0; i < 45; ++i) E().Step(1.0 / 30);  // one more round of the loop
  EXPECT_EQ(cues(SoundName::SubRewardWait), 2);
  Flow().subTargets.TryApplyReward();
  EXPECT_TRUE(window.Animator()->GetCurrentAnimatorStateInfo(0).IsName("SubTargetWindow_idol"));
  E().StepFrames(90);
  EXPECT_EQ(cues(SoundName::SubRewardWait), 2);
  window.Tap();
  EXPECT_EQ(cues(SoundName::SubTargetWindowTap), 1);
}

// The reward amount is the value truncated: 2.9 pays 2 per reward; a non-repeatable sub-target stays at 0
// and gives nothing back.
TEST_F(SubTargets, TruncatedValueAndNonRepeatable) {
  Begin({TargetType::DestroyColoredPiece, false, ColorLabel::Red, 2, 0, -1, SubTargetRewardType::GainMoveCount, 2.9f,
         PieceType::None});
  EXPECT_EQ(Flow().subTargets.Window.RewardNumber, 2);
  Count(5);
  EXPECT_EQ(Sub().RewardStack, 1);
  EXPECT_EQ(Sub().Required, 0);
  Flow().subTargets.TryIncreaseTargetCount();
  EXPECT_EQ(Sub().Required, 0);
  Flow().subTargets.TryApplyReward();
  ASSERT_TRUE(StepUntil([&] { return Flow().subTargets.CometsInFlight() == 0; }));
  EXPECT_EQ(Flow().moves.RemainMove(), 12);
  EXPECT_EQ(Lock(), 0);
}

// A reward that cannot be paid (no amount, or a kind without a reward row) is dropped and the input
// unlocked, instead of leaving the player locked out.
class UnpayableReward : public SubTargets,
                        public ::testing::WithParamInterface<std::pair<SubTargetRewardType, float>> {};

TEST_P(UnpayableReward, DroppedAndUnlocked) {
  auto [type, value] = GetParam();
  Begin({TargetType::DestroyColoredPiece, true, ColorLabel::Red, 1, 0, -1, type, value, PieceType::None});
  Count(1);
  EXPECT_EQ(Lock(), 1);
  Flow().subTargets.TryApplyReward();
  EXPECT_EQ(Sub().RewardStack, 0);
  EXPECT_FALSE(Flow().subTargets.IsReadyReward);
  EXPECT_EQ(Lock(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnpayableReward,
                         ::testing::Values(std::pair{SubTargetRewardType::GainMoveCount, 0.0f},
                                           std::pair{SubTargetRewardType::GainMoveCount, -2.0f},
                                           std::pair{SubTargetRewardType::None, 3.0f}));

// Piece rewards go to the preferred positions first, then to other plain pieces of the wave.
TEST_F(SubTargets, GeneratePieceUsesPreferredPositions) {
  ASSERT_TRUE(Make(kBoard, 10));
  AddBombPool(PieceType::HorizontalBomb);
  level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 50, ColorLabel::Green});
  level.m_subtargetDatas.push_back({TargetType::ConsumeMoves, true, ColorLabel::None, 1, 0, -1,
                                    SubTargetRewardType::GeneratePiece, 3.0f, PieceType::HorizontalBomb});
  level.m_subTargetRewardGeneratePositions = {{{5, 0}}, {{0, 0}}};
  Start();
  ASSERT_TRUE(Playable());
  EXPECT_EQ(Flow().subTargets.Window.RewardHead, "");
  Flow().moves.ConsumeMove();
  EXPECT_EQ(Flow().subTargets.CurrentSubTarget()->RewardStack, 1);
  Flow().subTargets.TryApplyReward();
  ASSERT_TRUE(StepUntil([&] { return Flow().subTargets.CometsInFlight() == 0 && Board().IsBoardStable(); }));
  EXPECT_EQ(CountPieces(PieceType::HorizontalBomb), 3);
  EXPECT_EQ(Board().GetSlot({5, 0})->GetPiece()->GetPieceType(), PieceType::HorizontalBomb);
  EXPECT_EQ(Board().GetSlot({0, 0})->GetPiece()->GetPieceType(), PieceType::HorizontalBomb);
  EXPECT_EQ(Lock(), 0);
}

class Gauge : public FlowFixture {
 protected:
  void Begin(float rate = 1) {
    ASSERT_TRUE(Make(kBoard, 10));
    AddBombPool(PieceType::ColorSweepBomb);
    level.m_specialGaugeIncreaseRate = rate;
    level.m_goalDatas.push_back({0, TargetType::DestroyColoredPiece, 50, ColorLabel::Green});
    Start();
    ASSERT_TRUE(Playable());
  }
  SpecialGauge& G() { return Flow().gauge; }
};

// 95 + 230 = 325: three colour-sweep bombs, 25 kept; the input is locked from the full gauge until the
// bombs are set.
TEST_F(Gauge, SumsAndTheBombsItPlaces) {
  Begin();
  G().AddGauge(95.0f);
  EXPECT_EQ(Lock(), 0);
  G().AddGauge(230.0f);
  EXPECT_FLOAT_EQ(G().Gauge, 325);
  EXPECT_EQ(G().AnimatorState, "SP_fullcharge");
  EXPECT_EQ(Lock(), 1);
  G().GenerateSpecialBombIfExist();
  EXPECT_FLOAT_EQ(G().Gauge, 25);
  ASSERT_TRUE(StepUntil([&] { return !G().IsReadyReward && Board().IsBoardStable(); }));
  EXPECT_EQ(CountPieces(PieceType::ColorSweepBomb), 3);
  EXPECT_EQ(Lock(), 0);
  EXPECT_NEAR(SpecialGauge::FillAmount(100), 0.856f, 1e-6);
  EXPECT_NEAR(SpecialGauge::FillAmount(0), 0.141f, 1e-6);
}

// With the position locked only one bomb goes there, yet every full hundred is removed; a locked position
// with no piece places nothing and unlocks.
TEST_F(Gauge, LockedPosition) {
  Begin();
  G().LockGeneratePosition({2, 1});
  G().AddGauge(260.0f);
  G().GenerateSpecialBombIfExist();
  EXPECT_FLOAT_EQ(G().Gauge, 60);
  ASSERT_TRUE(StepUntil([&] { return !G().IsReadyReward && Board().IsBoardStable(); }));
  EXPECT_EQ(CountPieces(PieceType::ColorSweepBomb), 1);
  EXPECT_EQ(Board().GetSlot({2, 1})->GetPiece()->GetPieceType(), PieceType::ColorSweepBomb);

  G().LockGeneratePosition({40, 40});  // no slot there
  G().AddGauge(100.0f);
  EXPECT_EQ(Lock(), 1);
  G().GenerateSpecialBombIfExist();
  EXPECT_FLOAT_EQ(G().Gauge, 60);
  EXPECT_EQ(Lock(), 0);
  EXPECT_EQ(CountPieces(PieceType::ColorSweepBomb), 1);
}

// Bomb gains: rate times points, the combo bonus from the set combo count on, nothing for a kind without
// points; a rate of 0 hides the gauge and adds nothing, not even plain gains.
TEST_F(Gauge, BombGains) {
  Begin(2);
  G().comboCount = [](int id) { return id; };
  const int mini = Flow().ctx.settings.gaugeBonusMiniCombo;
  const float bonus = Flow().ctx.settings.gaugeComboBonusRate;
  G().AddGauge(PieceType::HorizontalBomb, mini - 1);
  EXPECT_FLOAT_EQ(G().Gauge, 20);
  G().AddGauge(PieceType::HorizontalBomb, mini);
  EXPECT_FLOAT_EQ(G().Gauge, 20 + 20 * bonus);
  auto& sound = static_cast<board::NullBoardSound&>(board::Services::Sound());
  const auto cues = sound.played.size();
  G().AddGauge(PieceType::SmallBomb, 0);
  EXPECT_FLOAT_EQ(G().Gauge, 20 + 20 * bonus);
  EXPECT_EQ(sound.played.size(), cues);
  G().IsGaugeIncreasable = false;
  G().AddGauge(PieceType::HorizontalBomb, 0);
  G().AddGauge(1.0f);  // plain gains still count after the clear screen
  EXPECT_FLOAT_EQ(G().Gauge, 21 + 20 * bonus);

  G().Initialize(0);
  EXPECT_FALSE(G().IsShown);
  G().AddGauge(50.0f);
  EXPECT_FLOAT_EQ(G().Gauge, 0);
}

// A detonated bomb's spark: rented from its pool at the bomb's place, it holds the board unstable while it
// flies to the gauge's place on screen, adds the bomb's points on arrival and goes back to its pool a moment
// later; the next bomb's spark is the same pooled object.
TEST_F(Gauge, TheBombsSparkFliesFromTheBombToTheGaugeAndIsReused) {
  Begin();
  AddBombPool(PieceType::HorizontalBomb);
  const engine::Vector3 gaugeAt{-7, 2, 0};
  G().GaugeWorldPosition = [gaugeAt] { return gaugeAt; };
  auto& s = Flow().ctx.settings;
  s.bombToGaugeMoveDuration = 0.4f;
  s.bombToGaugeStayDuration = 0.2f;
  const int points = G().GaugeIncreaseDatasByBomb.at(PieceType::HorizontalBomb);
  auto* pool = session->scene.pools->Pool(board::ObjectType::BombToSpecialGaugeEffect);
  BombToSpecialGaugeEffect* first = nullptr;
  for (int bomb = 1; bomb <= 2; ++bomb) {
    SCOPED_TRACE(bomb);
    board::Slot* slot = Board().GetSlot({bomb + 1, 2});
    if (board::Piece* old = slot->GetPiece()) {
      slot->ReleasePiece();
      Board().RemoveBoardElement(old, false);
    }
    board::PieceInfo info;
    info.pieceType = PieceType::HorizontalBomb;
    Board().GenerateAndSetPiece(slot, info, false);
    board::Piece* piece = slot->GetPiece();
    const engine::Vector3 bombAt = piece->transform()->position();
    Flow().IncreaseSpecialGauge(piece);
    pool = session->scene.pools->Pool(board::ObjectType::BombToSpecialGaugeEffect);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->CreatedCount(), 1u);
    EXPECT_EQ(pool->IdleCount(), 0u);
    BombToSpecialGaugeEffect* spark = nullptr;
    for (auto* child : Board().SpriteEffectParent()->children())
      if (auto* e = child->gameObject()->GetComponent<BombToSpecialGaugeEffect>(); e && child->gameObject()->activeSelf()) spark = e;
    ASSERT_NE(spark, nullptr);
    if (!first) first = spark;
    EXPECT_EQ(spark, first);
    EXPECT_EQ(spark->Flights, bomb);
    EXPECT_NEAR(spark->transform()->position().x, bombAt.x, 1e-4f);
    EXPECT_NEAR(spark->transform()->position().y, bombAt.y, 1e-4f);
    EXPECT_FALSE(Board().IsBoardStable());
    EXPECT_FLOAT_EQ(G().Gauge, static_cast<float>(points * (bomb - 1)));
    E().Step(0.3);
    EXPECT_FLOAT_EQ(G().Gauge, static_cast<float>(points * (bomb - 1)));  // still on its way
    E().Step(0.15);
    EXPECT_FLOAT_EQ(G().Gauge, static_cast<float>(points * bomb));
    EXPECT_NEAR(spark->transform()->position().x, gaugeAt.x, 1e-4f);
    EXPECT_NEAR(spark->transform()->position().y, gaugeAt.y, 1e-4f);
    EXPECT_NEAR(spark->transform()->position().z, bombAt.z, 1e-4f);
    EXPECT_FALSE(Board().IsBoardStable());  // it stays a moment
    ASSERT_TRUE(StepUntil([&] { return Board().IsBoardStable(); }, 60));
    EXPECT_EQ(pool->IdleCount(), 1u);
  }
}

class Bonus : public BonusFixture {
 protected:
  void Begin(const std::string& text, int moves) { BeginBonus(text, moves); }
};

// 40 moves on a wave of 60 slots: 20 comets at the first step, 20 moves kept for a later one; the bombs
// then detonate one by one and bonus time ends with no move and no bomb left.
TEST_F(Bonus, CometsAndMovesLeft) {
  std::string text;
  for (int r = 0; r < 6; ++r) text += "? ? ? ? ? ? ? ? ? ?\n";
  Begin(text, 40);
  Flow().result.ResultType = board::ResultType::Clear;
  Flow().bonusTime.Activate();
  EXPECT_EQ(Flow().bonusTime.GenerateBombCometCount, 20);
  EXPECT_EQ(Flow().moves.RemainMove(), 20);
  EXPECT_EQ(Flow().coins.CoinCount, 10);
  ASSERT_TRUE(StepUntil([&] { return !Flow().bonusTime.IsActive; }, 6000));
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  EXPECT_EQ(CountPieces(PieceType::HorizontalBomb), 0);
  EXPECT_EQ(CountSent("onTrigger(\"bonusTimeEnd\")"), 1);
}

// No move and no bomb: bonus time ends at once. Moves left but nothing that can take a bomb: it ends too
// instead of waiting for a stable board that never comes.
TEST_F(Bonus, EndsWhenNothingCanHappen) {
  Begin("? ? ?\n? ? ?\n", 0);
  Flow().bonusTime.Activate();
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_EQ(CountSent("onTrigger(\"bonusTimeEnd\")"), 1);

}

TEST_F(Bonus, EndsWithMovesButNoPlainPiece) {
  Begin("E E E\nE E E\n", 5);
  Flow().bonusTime.Activate();
  EXPECT_FALSE(Flow().bonusTime.IsActive);
  EXPECT_EQ(Flow().moves.RemainMove(), 5);
}

// The rough skip: 3 moves, 2 comets in flight and one bomb on the board make 6 bombs of fixed estimates.
TEST_F(Bonus, RoughSkipArithmetic) {
  std::string text;
  for (int r = 0; r < 6; ++r) text += "? ? ? ? ? ?\n";
  Begin(text, 3);
  auto& s = Flow().ctx.settings;
  s.skipBombData = {{PieceType::HorizontalBomb, {5, 5}, {9, 9}}};
  s.destroyNormalPieceCountToGainCoin = 10;
  Flow().coins.Setup(board::LevelDifficulty::Normal);
  FlowContext::ReplacePiece(Board().GetSlot({0, 0}), PieceType::HorizontalBomb);
  Flow().bonusTime.GenerateBombCometCount = 2;
  EXPECT_EQ(SkipManager(Flow().ctx, Flow().moves, Flow().bonusTime, Flow().coins).RoughSkip(), 30);
  EXPECT_EQ(Flow().moves.RemainMove(), 0);
  EXPECT_EQ(Flow().coins.CoinCount, 3);
  EXPECT_EQ(Flow().coins.DestroyedNormalPieceCount, 0);
}

class Coins : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    ctx.settings.destroyNormalPieceCountToGainCoin = 10;
    ctx.settings.addPieceTypeCoin = 2;
    ASSERT_TRUE(coins.Setup(board::LevelDifficulty::Hard));
  }
  engine::Engine engine;
  FlowContext ctx;
  GainCoinManager coins{ctx};
};

// 25 pieces one after another pay 2 bonus coins and leave the gauge at a half; pieces arriving while the
// gauge fills are kept.
TEST_F(Coins, BonusCoinsFromPieces) {
  for (int i = 0; i < 25; ++i) {
    coins.OnDestroyNormalPiece();
    engine.StepFrames(2);
  }
  engine.StepFrames(120);
  EXPECT_EQ(coins.BonusCoinCount, 2);
  EXPECT_EQ(coins.DestroyedNormalPieceCount, 5);
  EXPECT_NEAR(coins.Window.GaugeFillAmount, 0.5f, 1e-4);
  EXPECT_TRUE(coins.IsAddedGeneratePieceColor);
  coins.GainLevelCoin();
  EXPECT_EQ(coins.CoinCount, 22);
}

TEST_F(Coins, SkipArithmetic) {
  const std::tuple<int, int, int, int> cases[] = {{5, 37, 4, 2}, {0, 9, 0, 9}, {9, 1, 1, 0}, {3, 0, 0, 3}};
  for (auto [carry, pieces, paid, left] : cases) {
    coins.CoinCount = coins.BonusCoinCount = 0;
    coins.DestroyedNormalPieceCount = carry;
    coins.Skip(pieces);
    EXPECT_EQ(coins.CoinCount, paid);
    EXPECT_EQ(coins.BonusCoinCount, paid);
    EXPECT_EQ(coins.DestroyedNormalPieceCount, left);
    EXPECT_NEAR(coins.Window.GaugeFillAmount, left / 10.0f, 1e-6);
  }
}

// The scene's numbers are checked when the level is set up: no division by a zero batch, no coin for a
// difficulty without an entry.
TEST_F(Coins, InvalidNumbersPayNothing) {
  ctx.settings.destroyNormalPieceCountToGainCoin = 0;
  EXPECT_FALSE(coins.Setup(board::LevelDifficulty::Normal));
  coins.Skip(50);
  coins.OnDestroyNormalPiece();
  coins.GainLevelCoin();
  EXPECT_EQ(coins.CoinCount, 0);
  ctx.settings.destroyNormalPieceCountToGainCoin = 10;
  ctx.settings.coinByLevelDifficulties = {{board::LevelDifficulty::Normal, 10}};
  EXPECT_FALSE(coins.Setup(board::LevelDifficulty::VeryHard));
  coins.GainLevelCoin();
  EXPECT_EQ(coins.CoinCount, 0);
}

class CountingSource : public ISpriteSource {
 public:
  void Load(const std::string& key, std::function<void(std::shared_ptr<engine::Sprite>)> done) override {
    loads.push_back(key);
    pending.push_back(std::move(done));
  }
  void Release(const std::string& key) override { released.push_back(key); }
  std::vector<std::string> loads, released;
  std::vector<std::function<void(std::shared_ptr<engine::Sprite>)>> pending;
};

// Ten requests for one picture start one load and are all served when it arrives, except a target gone in
// the meantime; after a clear the next request loads again.
TEST(SpriteLoader, OneLoadPerKey) {
  engine::Engine e;
  SpriteAssetLoader loader;
  auto source = std::make_shared<CountingSource>();
  loader.SetSource(source);
  int served = 0;
  bool gone = false;
  for (int i = 0; i < 10; ++i)
    loader.LoadAndSet("Puzzle/piece_red", [&](const std::shared_ptr<engine::Sprite>&) { ++served; },
                      i == 3 ? std::function<bool()>([&] { return !gone; }) : std::function<bool()>());
  gone = true;
  EXPECT_EQ(source->loads.size(), 1u);
  source->pending[0](nullptr);
  EXPECT_EQ(served, 9);
  loader.LoadAndSet("Puzzle/piece_red", [&](const std::shared_ptr<engine::Sprite>&) { ++served; });
  EXPECT_EQ(served, 10);
  EXPECT_EQ(source->loads.size(), 1u);
  loader.Clear();
  EXPECT_EQ(loader.PoolSize(), 0u);
  loader.LoadAndSet("Puzzle/piece_red", [&](const std::shared_ptr<engine::Sprite>&) { ++served; });
  EXPECT_EQ(source->loads.size(), 2u);
}


// The application's loader reads from the asset catalogue: both requests get the one picture after a
// frame, a key the catalogue lacks ends without a picture, and a clear (even mid-load) leaves the
// catalogue holding nothing.
TEST(SpriteLoader, TheSharedLoaderLoadsFromTheCatalogue) {
  engine::Engine e;
  const auto dir = std::filesystem::temp_directory_path() / ("mt-sprite-loader-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Puzzle");
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x30\0\0\0\x20\x08\x06\0\0\0", 29);
  ASSERT_TRUE(engine::Files::WriteFileAtomic(dir / "Puzzle/piece_red.png", png));
  auto& assets = engine::Assets::Get();
  assets.SetContentFolder(dir);
  auto& loader = SpriteAssetLoader::Instance();
  std::vector<std::shared_ptr<engine::Sprite>> got;
  bool missingServed = false;
  for (int i = 0; i < 2; ++i)
    loader.LoadAndSet("Puzzle/piece_red.png", [&](const std::shared_ptr<engine::Sprite>& s) { got.push_back(s); });
  loader.LoadAndSet("Puzzle/none.png", [&](const std::shared_ptr<engine::Sprite>& s) { missingServed = !s; });
  EXPECT_TRUE(got.empty());
  e.Step(1.0 / 60);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->size.x, 48);
  EXPECT_TRUE(missingServed);
  EXPECT_EQ(assets.RefCount("Puzzle/piece_red.png"), 1);
  loader.Clear();
  EXPECT_EQ(assets.RefCount("Puzzle/piece_red.png"), 0);

  bool served = false;
  loader.LoadAndSet("Puzzle/piece_red.png", [&](const std::shared_ptr<engine::Sprite>&) { served = true; });
  loader.Clear();
  e.Step(1.0 / 60);
  EXPECT_FALSE(served);
  EXPECT_EQ(assets.RefCount("Puzzle/piece_red.png"), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace puzzle::flow
