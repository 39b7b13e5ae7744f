#pragma once
// The dialog after a booked failure while a heart is left: the level's goals in full, the booster toggles
// for the next attempt (only boosters the player owns and the level allows), retry or back to the field.
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "engine/Task.h"
#include "puzzle/flow/LevelDialogPresenter.h"

namespace puzzle::flow {
class BoosterItemManager;
class LevelFlow;
}  // namespace puzzle::flow

namespace puzzle::flow::gameover {

struct RetryBoosterToggle {
  std::string BoosterName;
  int count = 0;
  bool IsValid = false;  // owned and not banned
  bool isOn = false;
};

class RetryDialog {
 public:
  RetryDialog(LevelFlow& flow, BoosterItemManager& boosters);
  engine::Task<void> Open();
  void Initialize();
  void Retry();
  void ToField();
  engine::Observable<engine::Unit> OnRetryRequestObservable() { return m_onRetryRequest.AsObservable(); }

  // What Initialize filled: the header ("easy", "hard", "veryhard"), the goals and the toggles.
  std::string Header;
  std::vector<std::string> Goals;
  std::vector<RetryBoosterToggle> Toggles;

 private:
  LevelFlow& m_flow;
  BoosterItemManager& m_boosters;
  engine::Subject<engine::Unit> m_onRetryRequest;
};

}  // namespace puzzle::flow::gameover
