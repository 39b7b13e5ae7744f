/*
 * Runs one round of waiting for a dialog and reports which wait ended it. Click and Change only
 * describe a wait; First starts them with the token of a fresh source, next to the shield's close
 * wait, and cancels the rest once one completes. PickEntry builds on First for lists of buttons,
 * adding the sound and the handling of failures.
 */
#include "ui/dialogs/ChoiceWait.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/ShieldedDialog.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

namespace {

Task<void> NeverUntilCancelled(CancellationToken token) {
  auto awaited = WaitUntil([] { return false; }, token);
  co_await awaited;
}

Task<void> ToggleChanged(Handle<Toggle> toggle, CancellationToken token) {
  // A toggle that is already gone gets a wait that ends only by cancellation, so it cannot win the
  // round.
  if (!toggle) {
    auto awaited = NeverUntilCancelled(token);
    co_await awaited;
    co_return;
  }
  auto changed = toggle->OnValueChangedAsync(token);
  co_await changed;
}

Task<void> Clicked(Handle<Button> button, CancellationToken token) {
  if (!button) {
    auto awaited = NeverUntilCancelled(token);
    co_await awaited;
    co_return;
  }
  auto click = button->OnClickAsync(token);
  co_await click;
}

}  // namespace

ChoiceWait::Wait ChoiceWait::Click(Button* button) {
  Handle<Button> h = button;
  return [h](CancellationToken token) { return Clicked(h, std::move(token)); };
}

ChoiceWait::Wait ChoiceWait::Change(Toggle* toggle) {
  Handle<Toggle> h = toggle;
  return [h](CancellationToken token) { return ToggleChanged(h, std::move(token)); };
}

Task<int> ChoiceWait::First(ShieldedDialog* dialog, Button* closeButton, std::vector<Wait> waits,
                            std::shared_ptr<CancellationTokenSource>* running) {
  Handle<ShieldedDialog> self = dialog;
  auto source = std::make_shared<CancellationTokenSource>();
  // Published before the first suspension, so the dialog can cancel the round from outside as soon
  // as it waits.
  if (running) *running = source;
  std::weak_ptr<CancellationTokenSource> weak = source;
  CancellationRegistration onDialogGone =
      dialog->gameObject()->GetCancellationTokenOnDestroy().Register([weak] {
        if (auto s = weak.lock()) s->Cancel();
      });
  const CancellationToken token = source->Token();

  std::vector<Task<void>> tasks;
  try {
    tasks.push_back(dialog->Shield()->OnCloseClickAsync(closeButton, token));
    for (auto& wait : waits) tasks.push_back(wait(token));
  } catch (...) {
    // If making one wait throws, the waits already made are cancelled and the published source is
    // withdrawn before the error goes on.
    source->Cancel();
    if (running && *running == source) running->reset();
    throw;
  }
  auto any = UIUtil::WhenAnySucceeded(std::move(tasks));
  int w = co_await any;
  // Must come before the Cancel below, after which the token would always read as cancelled and
  // every choice as closed. Position 0 is the close wait, so a cancelled round returns -1, while
  // the third entry in `waits` completes as task 3 and returns 2.
  if (w < 0 || token.IsCancellationRequested()) w = 0;
  source->Cancel();
  // `running` lives in the dialog: a dialog destroyed while it waited is not touched.
  if (!self) throw OperationCanceledException();
  // Cleared only if it still holds this round's source, so a newer round's source stays in place.
  if (running && *running == source) running->reset();
  co_return w - 1;
}

Task<int> ChoiceWait::PickEntry(ShieldedDialog* dialog, Button* closeButton, std::vector<Button*> entries,
                                std::shared_ptr<CancellationTokenSource>* running, std::string owner) {
  std::vector<Wait> waits;
  for (Button* entry : entries) waits.push_back(Click(entry));
  int index = -1;
  try {
    auto first = First(dialog, closeButton, std::move(waits), running);
    index = co_await first;
  } catch (const OperationCanceledException&) {
    // Handled ahead of the general case, so that a destroyed dialog reaches the caller as a
    // cancellation and is not logged and answered as closed.
    throw;
  } catch (const std::exception& e) {
    Log::Error("{}: {}", owner, e.what());
    index = -1;
  }
  if (index >= 0)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return index;
}

}  // namespace ui
