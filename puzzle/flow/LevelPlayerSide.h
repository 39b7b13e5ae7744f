#pragma once
// The player's side of one level scene: boosters, the failure path with its dialogs, the settings window's
// give-up decision, the help items and the scissors hint, the start balloon and the clear screen's stars
// and coins, wired to the level flow's game cycle. The level flow owns the
// level; this object owns what the player spends and decides.
#include <functional>
#include <memory>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "puzzle/flow/BackKeyListener.h"
#include "puzzle/flow/BoosterItemManager.h"
#include "puzzle/flow/ClearSequence.h"
#include "puzzle/flow/GameOverScreen.h"
#include "puzzle/flow/GiveupConfirmationDialog.h"
#include "puzzle/flow/HelpItemManager.h"
#include "puzzle/flow/HelpItemSuggester.h"
#include "puzzle/flow/SettingsWindow.h"
#include "puzzle/flow/StartBalloon.h"

namespace puzzle::flow {

class LevelFlow;

class LevelPlayerSide {
 public:
  explicit LevelPlayerSide(LevelFlow& flow);
  ~LevelPlayerSide();

  // Subscribes to the flow's streams once the board exists (call after the scene's first frame).
  void Wire();
  // The game cycle's game-over activation (moves used up).
  void ActivateGameoverScreen();

  LevelFlow& flow;
  BoosterItemManager boosters;
  gameover::GameOverScreen gameOver;
  gameover::GiveupConfirmationDialog giveupConfirmation;
  SettingsWindow settings;
  HelpItemSuggester suggester;
  HelpItemManager helpItems;
  BackKeyListener backKey;
  // The balloon's scene object is made when the side is wired and goes with the side.
  engine::Handle<StartBalloon> balloon;
  GainResourcePhase gainResource;

 private:
  engine::CompositeDisposable m_disposer;
  std::function<void()> m_afterGainResource;
  bool m_wired = false;
};

}  // namespace puzzle::flow
