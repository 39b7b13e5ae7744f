/*
 * Lets a script wait until the player taps or a time runs out. Wait runs buttonTask, which fades
 * the overlay in, races a delay against the taps, and fades it out again. The member
 * m_cancelTokenSource marks the running wait: Close cancels through it, and so does a new wait
 * before it starts its own.
 */
#include "ui/script/WaitForInput.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/presentation/TouchUtil.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/InOutHelper.h"

namespace ui {

using namespace engine;

void WaitForInput::Start() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  gameObject()->SetActive(false);
}

const foundation::ScriptBinding& WaitForInput::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("WaitForInput")
                                                       .Op("Wait", &WaitForInput::Wait, {{"timeout", 0.0}})
                                                       .Op("Close", &WaitForInput::Close);
  return binding;
}

Button* WaitForInput::TapArea() {
  if (!m_button) m_button = gameObject()->GetComponentInChildren<Button>(true);
  return m_button.Get();
}

InOutHelper* WaitForInput::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

Task<> WaitForInput::Wait(float timeout) { co_await buttonTask(timeout); }

void WaitForInput::Close() {
  // Only asks for the end; buttonTask hides the overlay when it sees the cancellation.
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

Task<void> WaitForInput::buttonTask(float timeout) {
  Handle<WaitForInput> self = this;
  if (m_cancelTokenSource) {
    // The running wait hides at once on its cancellation; this one starts after it has.
    m_cancelTokenSource->Cancel();
    m_cancelTokenSource.reset();
    Handle<GameObject> go = gameObject();
    auto hiddenNow = [go] { return !go || !go->activeSelf(); };
    co_await WaitUntil(hiddenNow);
    if (!self) co_return;
  }
  auto source = std::make_shared<CancellationTokenSource>();
  m_cancelTokenSource = source;
  const CancellationToken token = source->Token();
  bool hidden = false;
  // Whatever is thrown in here ends in the catch below, so to the script a cancelled or failed
  // wait looks like a finished one.
  try {
    token.ThrowIfCancellationRequested();
    co_await InOut()->onInTask();
    if (!self) co_return;
    token.ThrowIfCancellationRequested();
    double seconds = timeout;
    // A timeout of 0, the script default, takes the auto skip time; if that is 0 too, or there is
    // no AppData, NoTimeOut is used.
    if (seconds == 0) {
      auto* app = foundation::AppData::TryInstance();
      seconds = app ? app->AutoSkipTime() : 0;
      if (seconds == 0) seconds = NoTimeOut;
    }
    Button* tap = TapArea();
    std::vector<Task<void>> waits;
    // Time and token are passed as parameters because a coroutine keeps copies of those, while
    // captures would die with the temporary lambda.
    waits.push_back([](double s, CancellationToken ct) -> Task<void> { co_await Delay(s, ct); }(seconds, token));
    if (tap) waits.push_back(tap->OnClickAsync(token));
    // A simulated complete tap (both press flags set, as the scenario runners tap while no touch is down)
    // counts as a tap on the area for as long as the flags stay set.
    auto over = std::make_shared<bool>(false);
    waits.push_back([](std::shared_ptr<bool> done, CancellationToken ct) -> Task<void> {
      std::function<bool()> tapped = [done] {
        return *done || (foundation::TouchUtil::PressBegin() && foundation::TouchUtil::PressEnded());
      };
      co_await WaitUntil(tapped, ct);
    }(over, token));
    const int first = co_await WhenAny(std::move(waits));
    *over = true;
    if (!self) co_return;
    token.ThrowIfCancellationRequested();
    // Index 0 is the delay, so the sound plays for taps only.
    if (first >= 1)
      if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    co_await InOut()->onOutTask(false);
    if (!self) co_return;
    hidden = true;
  } catch (...) {
  }
  if (!self) co_return;
  // Without a completed fade-out the overlay is hidden at once; a newer wait may be holding back
  // for this.
  if (!hidden) gameObject()->SetActive(false);
  // A newer wait may have stored its own source, which must stay.
  if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
}

}  // namespace ui
