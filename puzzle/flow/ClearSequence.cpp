/*
 * Runs the clear screen on a frame hook and delayed calls, then reports the play to the script.
 * Activate resets the phase and installs the hook; a tap reaches OnTapScreen, which spreads star
 * and coin moves over time through Later. The first tap also books Deactivate, which hides the
 * screen and notifies the exit subscribers. The counters moved here are only what the screen
 * shows: the coins are stored in SendTalkTrigger, after the facts have been collected.
 */
#include "puzzle/flow/ClearSequence.h"

#include "foundation/core/DateTime.h"

#include <ctime>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/flow/JSTriggerManager.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"
#include "puzzle/flow/SoundName.h"
#include "puzzle/gimmicks/MimletManager.h"

namespace puzzle::flow {

// --- the gain-resource phase ---

GainResourcePhase::~GainResourcePhase() {
  m_tapHook.Dispose();
  for (auto& t : m_timers) t.Kill(false);
}

// Finished timers are dropped before a new one is added, so the list holds only live ones and does
// not grow with each coin. The step runs only while m_life exists, because it captures the phase
// by raw pointer. With `unscaled` set the delay ignores the game's time scale.
void GainResourcePhase::Later(float seconds, bool unscaled, std::function<void()> step) {
  std::weak_ptr<int> life = m_life;
  auto guarded = [life, step = std::move(step)] {
    if (!life.expired()) step();
  };
  std::erase_if(m_timers, [](const engine::Tween& t) { return !t.IsActive(); });
  m_timers.push_back(engine::tween::DelayedCall(seconds, std::move(guarded), unscaled));
}

void GainResourcePhase::Activate() {
  if (IsActive) return;
  // Timers of an earlier showing end with it.
  for (auto& t : m_timers) t.Kill(false);
  m_timers.clear();
  // The killed timers would have counted these coins down on landing, so the count has to start
  // again from zero.
  FlyingCoins = 0;
  ActivateStar();
  IsActive = true;
  Taps = 0;
  auto& ctx = m_flow.ctx;
  ctx.analytics.push_back({"get_coin",
                           ctx.app.PuzzleLevel,
                           {{"level", std::to_string(ctx.app.PuzzleLevel)}, {"coin", std::to_string(m_flow.coins.CoinCount)}}});
  IsDimmed = true;
  m_flow.blackFilter.Activate(0);
  IsResourceUIShown = true;
  IsExcellentTelopShown = true;
  // Neither counter includes this level's gain yet.
  CoinNumber = PlayerStock::Get("Coin");
  auto* app = PlayerStock::App();
  StarNumber = app ? app->resourceCount() : 0;
  // Taken in unscaled time because WatchTaps compares it with the unscaled clock for the automatic
  // tap.
  m_activatedAt = engine::Engine::Current().time.unscaledTime;
  if (auto* m = gimmicks::MimletManager::Instance()) m->ChangeCameraDepthLower();
  WatchTaps();
}

void GainResourcePhase::ActivateStar() {
  const board::LevelData* level = m_flow.CurrentLevel();
  IsVeryHard = level && level->m_difficulty == LevelDifficulty::VeryHard;
  Stars.assign(IsVeryHard ? 2 : 1, ClearStar{});
  if (!IsVeryHard) {
    Stars[0].IsShown = true;
    return;
  }
  const float lag = m_flow.ctx.settings.doubleStarTimeLag;
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    if (i == 0 || lag <= 0) Stars[i].IsShown = true;
    else Later(lag * static_cast<float>(i), false, [this, i] {
      // A tap before the lag has passed can already have flown this star to the counter; without
      // the landed check it would appear again.
      if (IsActive && i < Stars.size() && !Stars[i].IsLanded) Stars[i].IsShown = true;
    });
  }
}

void GainResourcePhase::WatchTaps() {
  m_tapHook.Dispose();
  m_tapHook = engine::Engine::Current().AddFrameHook(engine::FramePhase::Update, [this] {
    if (!IsActive) return;
    bool tapped = engine::Input::GetMouseButtonDown(0);
    for (const auto& touch : engine::Input::touches())
      if (touch.phase == engine::TouchPhase::Began) tapped = true;
    // An automatic player taps once after a moment, so a level played to its end by it ends.
    auto* board = FlowContext::Board();
    // Taps is still 0 only before the first tap, so the automatic player taps once per showing and
    // never after a real tap.
    if (!tapped && Taps == 0 && board && board->IsAutoPlay() &&
        engine::Engine::Current().time.unscaledTime - m_activatedAt >= m_flow.ctx.settings.autoPlayTapWait)
      tapped = true;
    if (tapped) OnTapScreen();
  });
}

// The first tap fixes the end of the phase, while later taps only add more steps. Star moves are
// requested on every tap, and StartStarMove ignores a star that has already started.
void GainResourcePhase::OnTapScreen() {
  if (!IsActive) return;
  const auto& settings = m_flow.ctx.settings;
  const bool first = Taps++ == 0;
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    const float lag = IsVeryHard ? settings.doubleStarTimeLag * static_cast<float>(i) : 0.0f;
    if (lag <= 0) StartStarMove(i);
    else Later(lag, false, [this, i] { StartStarMove(i); });
  }
  const int n = m_flow.coins.Window.CoinCount;
  const float whole = settings.gainCoinParticleMoveWholeDuration;
  // The coins' start times and the phase's end run in real time, whatever the game's time scale.
  for (int i = 0; i < n; ++i) {
    // Spreads the starts evenly over `whole`: 4 coins over 1 second start at 0, 0.25, 0.5 and
    // 0.75. With no coins the loop does not run, so there is no division by zero. A second tap
    // adds steps for the coins still in the window beside those already scheduled, which empties
    // it sooner; CoinStep ignores the surplus.
    const float at = whole / static_cast<float>(n) * static_cast<float>(i);
    if (at <= 0) CoinStep();
    else Later(at, true, [this] { CoinStep(); });
  }
  // The last coin starts before `whole` has passed, so it lands before whole plus the move
  // duration, and the finish wait follows. With 1, 0.5 and 1 second the phase ends 2.5 seconds
  // after the first tap.
  if (first)
    Later(whole + settings.gainCoinParticleMoveDuration + settings.clearScreenFinishWait, true, [this] { Deactivate(); });
}

void GainResourcePhase::StartStarMove(std::size_t index) {
  if (!IsActive || index >= Stars.size()) return;
  ClearStar& star = Stars[index];
  if (star.IsStarted) return;
  star.IsStarted = true;
  star.IsShown = true;
  FlowContext::PlaySe(SoundName::StarMove);
  // The star counter rises when the star lands, not when it leaves.
  Later(m_flow.ctx.settings.clearStarMoveDuration, false, [this, index] {
    if (index >= Stars.size()) return;
    ++StarNumber;
    FlowContext::PlaySe(SoundName::GetResource);
    Stars[index].IsLanded = true;
    Stars[index].IsShown = false;
  });
}

// Moves one coin from the window to the air and, after the flight, to the counter. Window, flying
// and counter numbers together keep the same sum, so the counter ends at the old purse plus the
// gain once the window is empty and all have landed.
void GainResourcePhase::CoinStep() {
  auto& window = m_flow.coins.Window;
  if (window.CoinCount <= 0) return;
  --window.CoinCount;
  ++FlyingCoins;
  FlowContext::PlaySe(SoundName::MoveCoin);
  Later(m_flow.ctx.settings.gainCoinParticleMoveDuration, true, [this] {
    --FlyingCoins;
    ++CoinNumber;
    FlowContext::PlaySe(SoundName::GetResource);
  });
}

// The guard makes the exit notice go out once per activation. It is sent last, so subscribers find
// the phase inactive and its display already hidden.
void GainResourcePhase::Deactivate() {
  if (!IsActive) return;
  IsActive = false;
  m_tapHook.Dispose();
  m_flow.coins.Window.IsShown = false;
  IsDimmed = false;
  m_flow.blackFilter.ForceDeactivate();
  IsResourceUIShown = false;
  IsExcellentTelopShown = false;
  for (auto& star : Stars) star.IsShown = false;
  m_onExit.OnNext({});
}

// Writes the facts as one script call, such as onTrigger("talk", {to: "A",level:12, and so on. The
// name stands inside quotes, so it is escaped first; the other values are numbers or true/false
// and need no quoting.
std::string ClearSequence::MakeTalkTrigger(const TalkFacts& f) {
  auto n = [](int v) { return std::to_string(v); };
  const std::string name = EscapeScriptString(f.mimletName);
  std::string s = "onTrigger(\"talk\", {";
  s += "to: \"" + name + "\"";
  s += ",level:" + n(f.level);
  s += ",mainchara:\"" + name + "\"";
  s += std::string(",clear:") + (f.clear ? "true" : "false");
  s += ",playnum:" + n(f.playnum);
  s += ",continue:" + n(f.continueCount);
  s += ",rest:" + n(f.rest);
  s += ",steps:" + n(f.steps);
  s += ",norma:" + n(f.norma);
  s += ",heart:" + n(f.heart);
  s += ",totalplay:" + n(f.totalplay);
  s += ",totalmiss:" + n(f.totalmiss);
  s += ",getmoney:" + n(f.getmoney);
  s += ",money:" + n(f.money);
  s += ",week:" + n(f.week);
  s += ",month:" + n(f.month);
  s += ",day:" + n(f.day);
  s += ",hour:" + n(f.hour);
  s += ",minutes:" + n(f.minutes);
  s += "})";
  return s;
}

TalkFacts ClearSequence::CollectTalkFacts(LevelFlow& flow, long long localSeconds) {
  const auto& app = flow.ctx.app;
  TalkFacts f;
  f.mimletName = flow.MimletName;
  f.level = app.PuzzleLevel;
  f.clear = flow.result.ResultType == board::ResultType::Clear;
  f.playnum = app.CurrentLevelPlay;
  f.continueCount = app.CurrentLevelContinue;
  f.rest = flow.result.RemainMoveAtClear;
  f.steps = flow.moves.ClearConsumptionMove;
  for (const auto& icon : flow.waves.TargetIcons) f.norma += icon.Number();
  f.heart = PlayerStock::ViewHeartCount();
  f.totalplay = app.PuzzleClearTotal + app.PuzzleFailTotal;
  f.totalmiss = app.PuzzleFailTotal;
  f.getmoney = flow.coins.CoinCount;
  // Right only before the gain is stored: 500 in the purse and 30 gained give 530, but after
  // storing the same sum would give 560.
  f.money = PlayerStock::Get("Coin") + flow.coins.CoinCount;
  std::time_t t = static_cast<std::time_t>(localSeconds);
  std::tm tm{};
  // The zone offset is already in localSeconds, so the UTC conversion is the right one; a local
  // conversion would apply the offset twice. tm_mon counts from 0, hence the 1 added below.
  gmtime_r(&t, &tm);
  f.week = tm.tm_wday;
  f.month = tm.tm_mon + 1;
  f.day = tm.tm_mday;
  f.hour = tm.tm_hour;
  f.minutes = tm.tm_min;
  return f;
}

// The facts include both play counters, so they must be collected before the counters are reset.
// CoinCount is left unchanged and a second call would store the gain again, so call this once per
// clear.
void ClearSequence::SendTalkTrigger(LevelFlow& flow, long long localSeconds) {
  FlowContext::SendScript(MakeTalkTrigger(CollectTalkFacts(flow, localSeconds)));
  flow.ctx.app.CurrentLevelPlay = 0;
  flow.ctx.app.CurrentLevelContinue = 0;
  if (flow.coins.CoinCount > 0) PlayerStock::Add("Coin", flow.coins.CoinCount, "Puzzle.GameClear");
}

long long ClearSequence::LocalSecondsNow() {
  const foundation::DateTime local = foundation::UtcClock::Now().ToLocalTime();
  // Whole seconds since 1970, with the fraction dropped: 86400 stands for midnight at the start of
  // 2 January 1970 on the device's clock.
  return (local.ticks - foundation::DateTime::UnixEpochTicks) / foundation::TimeSpan::TicksPerSecond;
}

}  // namespace puzzle::flow
