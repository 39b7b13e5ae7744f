#pragma once
// The home stage until the field stands: it reports itself ready once the game is initialised, and its
// level button starts the puzzle stage (or, when the menus set `onPuzzle`, opens their level select).
#include <functional>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Task.h"

namespace engine {
class Button;
}

namespace boot {

class HomeProc : public engine::Component {
 public:
  engine::Handle<engine::Button> m_puzzleButton;
  std::function<void()> onPuzzle;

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
