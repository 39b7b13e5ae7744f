#pragma once
// Small pieces of the stages: the rule that settles what a finished level left behind, and the report of
// a stage without a procedure of its own.
#include "engine/Component.h"
#include "engine/Task.h"

namespace foundation {
class AppData;
}

namespace boot {

// Settles what the last level left behind: the level to play next (1 on a first start, one more after a
// success) and the stars the success earned (two for a hard level, else one).
void SettlePuzzleProgress(foundation::AppData& app);

// Reports the stage that holds it ready once the game is initialised (stages without a procedure of
// their own).
class StageReady : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace boot
