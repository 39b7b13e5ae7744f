#pragma once
// One cycle of a dialog's button loop: the shield's close wait first, then the dialog's own waits in a
// fixed order, all bound to one cancellation source; the first to complete wins and disposing the source
// ends the others (and gives the back key back) before the caller acts. The answer is the winner's
// position minus one, so closing answers -1.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Task.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace ui {

class ShieldedDialog;

class ChoiceWait {
 public:
  using Wait = std::function<engine::Task<void>(engine::CancellationToken)>;

  // The next click of the button (a button that is gone never completes).
  static Wait Click(engine::Button* button);
  // The next change of the toggle's state.
  static Wait Change(engine::Toggle* toggle);

  // -1 when closed (also when the running source is cancelled from outside, see `running`), else the
  // index of the wait in `waits`. Fails with a cancellation when the dialog is destroyed meanwhile; other
  // failures of a wait are passed on. `running`, when given, holds the source while the cycle waits.
  static engine::Task<int> First(ShieldedDialog* dialog, engine::Button* closeButton, std::vector<Wait> waits,
                                 std::shared_ptr<engine::CancellationTokenSource>* running = nullptr);
  // A list's pick: the index of the entry pressed first, with the confirmation sound, or -1 when closed. A
  // failing wait is logged under `owner` and answers -1; the dialog's destruction still cancels.
  static engine::Task<int> PickEntry(ShieldedDialog* dialog, engine::Button* closeButton,
                                     std::vector<engine::Button*> entries,
                                     std::shared_ptr<engine::CancellationTokenSource>* running, std::string owner);
};

}  // namespace ui
