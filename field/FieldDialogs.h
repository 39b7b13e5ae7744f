#pragma once
// How the field's screens obtain a dialog by its template name: through the dynamic object-template
// manager when it holds the name, else from the dialog templates under the dialog canvas. A dialog that
// cannot be had is logged and answered as null; callers skip it.
#include <exception>
#include <string>
#include <vector>

#include "boot/DynamicPrefabManager.h"
#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/shop/ShopDialogs.h"

namespace field {

template <class T>
engine::Task<T*> ObtainDialog(std::string name) {
  try {
    if (auto* manager = boot::DynamicPrefabManager::TryInstance(); manager && manager->IsRegistered(name)) {
      engine::Task<T*> load = manager->LoadPrefab<T>(name);
      co_return co_await load;
    }
    engine::Task<T*> load = ui::DialogTemplates::LoadTemplate<T>(name, ui::DialogParent());
    co_return co_await load;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("the dialog {} cannot be loaded: {}", name, e.what());
    co_return nullptr;
  }
}

// The first of several waits to end, and how it ended: a wait that ended by a cancellation (its token,
// or its object going) or a failure chose nothing.
struct FirstWait {
  int index = -1;
  bool chosen = false;    // the wait at index completed
  bool canceled = false;  // it ended by a cancellation
  std::string error;      // it failed with this message
};
engine::Task<FirstWait> FirstOf(std::vector<engine::Task<void>> waits);

// Releases the instance of the dialog obtained under `name`, the way it was obtained.
engine::Task<void> ReleaseDialog(engine::Component* dialog, std::string name);

}  // namespace field
