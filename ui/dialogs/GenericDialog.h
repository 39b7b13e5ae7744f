#pragma once
// The game's message box: a shielded dialog with message slots, choice slots (buttons or check boxes) and
// a close button, filled per call, shown, asked for one choice and hidden.
//
// A choice answers the position of its slot among the slots that were active when the wait began (so with
// labels ("", "OK") the OK button answers 0); closing (close button, shield, back key) and CancelSelectTask
// answer -1. The check boxes' states are a bit mask over the active check-box slots in list order. Every
// wait also ends, with a cancellation failure, when the dialog or the caller's token dies, so a screen that
// is destroyed while it awaits a dialog never has its task resumed into freed objects.
#include <memory>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
}  // namespace engine

namespace ui {

class GenericDialog : public ShieldedDialog {
 public:
  engine::Handle<engine::Button> m_closeButton;
  // Message slots in display order; each carries a text component.
  std::vector<engine::Handle<engine::Component>> m_texts;
  // Choice slots in display order; each carries a Button or a Toggle and a text among its children.
  std::vector<engine::Handle<engine::Component>> m_buttons;

  bool HasToggleGroup() const { return m_hasToggleGroup; }
  int ToggleValue() const { return m_toggleValue; }
  // Sets the check boxes from the mask and stores it.
  void SetToggleValue(int value);

  // One message, the close button shown.
  engine::Task<int> OpenTask(std::string message, std::vector<std::string> buttonTexts,
                             engine::CancellationToken ct = {});
  // Show, select, hide; answers the choice.
  engine::Task<int> OpenMultifunctionTask(std::vector<std::string> messages, std::vector<std::string> buttonTexts,
                                          bool closeButton, engine::CancellationToken ct = {});
  // Fills the slots and plays the in-transition. More labels than slots fail with std::out_of_range after the
  // slots present were filled.
  engine::Task<void> ShowTask(std::vector<std::string> messages, std::vector<std::string> buttonTexts,
                              bool closeButton);
  engine::Task<int> SelectTask(engine::CancellationToken ct = {});
  // Makes the running SelectTask answer -1; nothing when none runs.
  void CancelSelectTask();
  engine::Task<void> HideTask();
  // OpenTask, result dropped.
  engine::Task<void> Open(std::string message, std::vector<std::string> buttonTexts);

  bool IsSelecting() const { return m_cancelTokenSource != nullptr; }

 protected:
  void Awake() override;

 private:
  int ReadToggleMask() const;

  bool m_hasToggleGroup = false;
  int m_toggleValue = 0;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
};

}  // namespace ui
