/*
 * Offers the scripts two operations, one that uncovers the screen and one that covers it. Each
 * prefers a registered fade service and otherwise runs the boot fade on its default target.
 */
#include "script/Wipe.h"

#include "foundation/appstate/ScriptRegistry.h"
#include "boot/Fade.h"
#include "foundation/appstate/Services.h"

namespace script {

void Wipe::Start() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

const foundation::ScriptBinding& Wipe::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("Wipe")
          .Op("In", &Wipe::In, {{"style", 0}, {"duration", 0.0}, {"noWait", false}})
          .Op("Out", &Wipe::Out, {{"style", 0}, {"duration", 0.0}, {"noWait", false}});
  return binding;
}

engine::Task<void> Wipe::In(int, float, bool noWait) {
  auto* fade = foundation::FindService<IScreenFade>();
  if (!fade) {
    engine::Task<void> in = boot::Fade::FadeIn(boot::Fade::DefaultTarget());
    if (!noWait) co_await boot::Fade::WaitForFade();
    // Letting the task go allows the fade to run on after this call returns, which noWait relies
    // on.
    in.Forget();
    co_return;
  }
  fade->FadeIn();
  if (!noWait) co_await fade->WaitForFade();
}

engine::Task<void> Wipe::Out(int, float, bool noWait) {
  auto* fade = foundation::FindService<IScreenFade>();
  if (!fade) {
    engine::Task<void> out = boot::Fade::FadeOut(boot::Fade::DefaultTarget());
    if (!noWait) co_await boot::Fade::WaitForFade();
    out.Forget();
    co_return;
  }
  fade->FadeOut();
  if (!noWait) co_await fade->WaitForFade();
}

}  // namespace script
