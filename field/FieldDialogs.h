#pragma once
// How the field's screens obtain a dialog by its template name (the dialog templates, under the dialog
// canvas, or the dynamic object-template manager for the names it holds). A dialog that cannot be had is
// logged and answered as null; callers skip it.
#include <exception>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/shop/ShopDialogs.h"

namespace field {

template <class T>
engine::Task<T*> ObtainDialog(std::string name) {
  try {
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


}  // namespace field
