#pragma once
// The tap wait of the story scene: a tap area that shows, waits for a tap or a timeout and hides, so the
// story advances on a tap or by itself. The console and the text display of the script bridge both wait
// through it. It registers as "WaitForInput" when it first runs and hides until used. A new wait while
// one runs replaces it: the old one hides at once and the new one starts once it has.
#include <memory>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "script/TextDisplay.h"

namespace engine {
class Button;
}

namespace ui {

class InOutHelper;

class WaitForInput : public engine::Component, public foundation::IScriptTarget, public script::ITapWait {
 public:
  static constexpr const char* TargetName = "WaitForInput";
  // Thirty days: no timeout.
  static constexpr double NoTimeOut = 2592000.0;

  // The scripts' routine: buttonTask to its end.
  engine::Task<> Wait(float timeout = 0) override;
  // Seconds of game time; 0 takes the player's automatic-advance time, and no limit when that is 0 too.
  // Never fails: a cancellation or failure hides the area at once.
  engine::Task<void> buttonTask(float timeout);
  // Cancels the running wait (the area disappears without its out-transition).
  void Close();
  bool IsWaiting() const { return m_cancelTokenSource != nullptr; }

  // The first button on the object or below it.
  engine::Button* TapArea();
  InOutHelper* InOut();

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  engine::Handle<InOutHelper> m_inout;
  engine::Handle<engine::Button> m_button;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
};

}  // namespace ui
