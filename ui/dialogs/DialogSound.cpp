/*
 * Keeps the dialogs' sound player as a service of the current engine, so Set needs a running
 * engine, while Get answers null when there is no engine, slot or player.
 */
#include "ui/dialogs/DialogSound.h"

#include "engine/Engine.h"

namespace ui {
namespace {
struct SoundSlot {
  std::shared_ptr<IDialogSound> sound;
};
}  // namespace

void DialogSound::Set(std::shared_ptr<IDialogSound> sound) {
  auto& e = engine::Engine::Current();
  auto* slot = e.GetService<SoundSlot>();
  if (!slot) slot = e.SetService(std::make_shared<SoundSlot>());
  slot->sound = std::move(sound);
}

IDialogSound* DialogSound::Get() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  auto* slot = engine::Engine::Current().GetService<SoundSlot>();
  return slot ? slot->sound.get() : nullptr;
}

}  // namespace ui
