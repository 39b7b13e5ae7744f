#pragma once
// The end of a cleared level as far as the player's stock goes: the talk trigger that tells the story
// script the facts of this play, then the counters reset and the gained coins stored. The trigger is sent
// before the coins are added, so its "money" is read before and adds the gain itself.
#include <string>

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
