#include "puzzle/flow/ClearSequence.h"

#include <ctime>

#include "puzzle/flow/JSTriggerManager.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/PlayerStock.h"

namespace puzzle::flow {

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
  f.money = PlayerStock::Get("Coin") + flow.coins.CoinCount;
  std::time_t t = static_cast<std::time_t>(localSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  f.week = tm.tm_wday;
  f.month = tm.tm_mon + 1;
  f.day = tm.tm_mday;
  f.hour = tm.tm_hour;
  f.minutes = tm.tm_min;
  return f;
}

void ClearSequence::SendTalkTrigger(LevelFlow& flow, long long localSeconds) {
  FlowContext::SendScript(MakeTalkTrigger(CollectTalkFacts(flow, localSeconds)));
  flow.ctx.app.CurrentLevelPlay = 0;
  flow.ctx.app.CurrentLevelContinue = 0;
  if (flow.coins.CoinCount > 0) PlayerStock::Add("Coin", flow.coins.CoinCount, "Puzzle.GameClear");
}

long long ClearSequence::LocalSecondsNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<long long>(now) + local.tm_gmtoff;
}

}  // namespace puzzle::flow
