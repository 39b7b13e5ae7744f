#pragma once
// Boosters: items chosen before a level (or in the retry dialog) that put bombs on the board and may add
// moves when play starts and at every continue. The chosen ones wait in the boost box; they leave the
// inventory only at the first move of an attempt, so leaving before it costs nothing. An advert reward in
// the box takes nothing from the inventory and is taken out of the box once it has been applied, so a later
// continue or retry never applies it again.
#include <optional>
#include <string>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "foundation/appstate/AppData.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::flow {

class LevelFlow;

// A booster's effect: the "parameter" of its master item, integer members (missing ones count 0).
struct BoosterUse {
  int MissileBomb = 0;
  int MiddleBomb = 0;
  int LargeBomb = 0;
  int ColorSweepBomb = 0;
  int MoveUp = 0;
  // Counts above this are damage: no board holds that many bombs, and moves added past it could overflow.
  static constexpr long long kMaxCount = 1'000'000;
  // None for text that is not a JSON object, or with a count outside 0 to kMaxCount.
  static std::optional<BoosterUse> Parse(const std::string& parameter);
};

class BoosterItemManager {
 public:
  static constexpr const char* BoostType_WHoming = "boost_WHoming";
  static constexpr const char* BoostType_Rainbow = "boost_Rainbow";
  static constexpr const char* BoostType_WBomb = "boost_WBomb";
  static constexpr const char* BoostType_RainbowAndBigBomb = "boost_RainbowAndBigBomb";
  static constexpr int BoosterCount = 4;

  explicit BoosterItemManager(LevelFlow& flow);
  ~BoosterItemManager();

  // Index 0 to 3; anything else logs "該当なし" and gives none.
  static std::optional<std::string> GetBoosterName(int index);
  // The index of the name; any other name logs "該当なし" and gives 0.
  static int GetBoosterItemIndex(const std::string& name);
  // The master item's effect (logged and none when master data, item or parameter is missing).
  static std::optional<BoosterUse> ReadBoosterUse(const std::string& boosterName);

  // The app data's box, or this manager's own when the level runs without app state.
  std::vector<foundation::BoostInfo>& Box();
  void ApplyBoosts();
  void ApplyItemsNumberChangeByUse();
  // Level start: the first-move subscription of the previous attempt ends, a new one is made.
  void OnLevelInitialize();
  engine::Observable<engine::Unit> OnConsumeBoosterItemObservable() { return m_onConsume.AsObservable(); }

  // Bombs placed by the last ApplyBoosts, slot by slot (tests and the log read them).
  std::vector<board::Slot*> LastPlacedSlots;

 private:
  void ApplyBoost(const std::string& boosterName, std::vector<board::Slot*>& candidates);
  void GeneratePiece(PieceType type, std::vector<board::Slot*>& candidates);
  LevelFlow& m_flow;
  engine::Subject<engine::Unit> m_onConsume;
  engine::CompositeDisposable m_disposer;
  engine::Subscription m_levelInit;
};

}  // namespace puzzle::flow
