#pragma once
// The home stage until the field stands: once the game is initialised it settles the puzzle progress and
// reports itself ready, and its level button starts the puzzle stage.
#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class Button;
}
namespace foundation {
class AppData;
}

namespace boot {

// Settles what the last level left behind: the level to play next (1 on a first start, one more after a
// success) and the stars the success earned (two for a hard level, else one).
void SettlePuzzleProgress(foundation::AppData& app);

class HomeProc : public engine::Component {
 public:
  engine::Handle<engine::Button> m_puzzleButton;

 protected:
  void Start() override;
  void OnDestroy() override { m_click.Dispose(); }

 private:
  engine::Task<void> StartTask();
  engine::Subscription m_click;
};

// Reports the stage that holds it ready once the game is initialised (stages without a procedure of
// their own).
class StageReady : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace boot
