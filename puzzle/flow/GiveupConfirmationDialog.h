#pragma once
// Asks whether to give up a level that has already cost moves. Only one can be up at a time, however many
// sources ask in the same frame; a clear or failure while it is up closes it without giving up.
#include "engine/Task.h"

namespace puzzle::flow {
class LevelFlow;
}

namespace puzzle::flow::gameover {

class GameOverScreen;

class GiveupConfirmationDialog {
 public:
  GiveupConfirmationDialog(LevelFlow& flow, GameOverScreen& screen) : m_flow(flow), m_screen(screen) {}
  // 0 close, 1 keep playing, 2 give up.
  engine::Task<void> TryOpen();
  bool IsExistDialog() const { return m_isExistDialog; }
  int Opened = 0;  // confirmations shown in this scene

 private:
  LevelFlow& m_flow;
  GameOverScreen& m_screen;
  bool m_isExistDialog = false;
};

}  // namespace puzzle::flow::gameover
