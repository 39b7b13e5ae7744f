#include "field/FieldDialogs.h"

namespace field {

engine::Task<void> ReleaseDialog(engine::Component* dialog, std::string name) {
  if (!dialog) co_return;
  if (auto* manager = boot::DynamicPrefabManager::TryInstance(); manager && manager->IsRegistered(name)) {
    engine::Task<void> release = manager->ReleasePrefab(dialog);
    co_await release;
  } else {
    ui::DialogTemplates::ReleaseTemplate(dialog);
  }
}

}  // namespace field
