#pragma once
// The end of a cleared level after bonus time. The gain-resource phase shows the earned star (two, one
// after the other, for a very hard level) and the excellent telop over the dimmed board; the first tap flies
// the stars to the star counter and the gained coins one by one from the coin window to the coin counter,
// and the phase ends a fixed time later. Then the talk trigger tells the story script the facts of this
// play, the counters are reset and the gained coins stored. The trigger is sent before the coins are added,
// so its "money" is read before and adds the gain itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "engine/tween/Tween.h"

namespace puzzle::flow {

class LevelFlow;

struct TalkFacts {
  std::string mimletName;
  int level = 0;
  bool clear = false;
  int playnum = 0;
  int continueCount = 0;
  int rest = 0;
  int steps = 0;
  int norma = 0;
  int heart = 0;
  int totalplay = 0;
  int totalmiss = 0;
  int getmoney = 0;
  int money = 0;
  // Device local time.
  int week = 0;  // 0 Sunday .. 6 Saturday
  int month = 1;
  int day = 1;
  int hour = 0;
  int minutes = 0;
};

// One star of the clear screen: shown, flying to the star counter, landed (and hidden).
struct ClearStar {
  bool IsShown = false;
  bool IsStarted = false;
  bool IsLanded = false;
};

class GainResourcePhase {
 public:
  explicit GainResourcePhase(LevelFlow& flow) : m_flow(flow) {}
  ~GainResourcePhase();

  // Bonus time's end: the stars and the counters come up and the phase waits for a tap.
  void Activate();
  void ActivateStar();
  // A tap while the phase is active. A later tap starts no star twice and flies only the coins still in
  // the coin window.
  void OnTapScreen();
  void Deactivate();
  engine::Observable<engine::Unit> OnExitPhaseObservable() { return m_onExit.AsObservable(); }

  bool IsActive = false;
  bool IsVeryHard = false;
  std::vector<ClearStar> Stars;  // one, or two for a very hard level
  bool IsDimmed = false;
  bool IsResourceUIShown = false;
  bool IsExcellentTelopShown = false;
  int CoinNumber = 0;   // the player's coins the counter shows
  int StarNumber = 0;   // the player's stars the counter shows
  int FlyingCoins = 0;  // coins on their way
  int Taps = 0;

 private:
  void StartStarMove(std::size_t index);
  void CoinStep();
  void Later(float seconds, bool unscaled, std::function<void()> step);
  void WatchTaps();
  LevelFlow& m_flow;
  engine::Subject<engine::Unit> m_onExit;
  engine::Subscription m_tapHook;
  std::vector<engine::Tween> m_timers;
  double m_activatedAt = 0;
  // Timers hold this weakly and do nothing once the phase is gone.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

class ClearSequence {
 public:
  static std::string MakeTalkTrigger(const TalkFacts& facts);
  // The facts of the play that just ended, with the local time `localSeconds` (seconds since 1970 in the
  // device's zone offset already applied, so tests can fix it).
  static TalkFacts CollectTalkFacts(LevelFlow& flow, long long localSeconds);
  // Sends the trigger, then resets the play and continue counters and stores the gained coins.
  static void SendTalkTrigger(LevelFlow& flow, long long localSeconds);
  // The device's local time now, as CollectTalkFacts takes it.
  static long long LocalSecondsNow();
};

}  // namespace puzzle::flow
