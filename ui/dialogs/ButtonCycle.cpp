/*
 * Races the shield's close wait against an optional button's click and answers whether the click
 * won; a cycle in which no wait succeeds yields {0, 0} and so reads as closed.
 */
#include "ui/dialogs/ButtonCycle.h"

#include "engine/ui/Selectable.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui {

engine::Task<bool> CloseOrClick(ShieldScreen* shield, engine::Button* closeButton, engine::Button* other) {
  ButtonCycle<int> cycle;
  cycle.Add(shield->OnCloseClickAsync(closeButton, cycle.Token()), 0);
  if (other) cycle.Add(other->OnClickAsync(cycle.Token()), 1);
  auto run = cycle.Run({0, 0});
  const auto [chosen, value] = co_await run;
  if (chosen == 1)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return chosen == 1;
}

}  // namespace ui
