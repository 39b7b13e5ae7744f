/*
 * Keeps the named script targets in a table held as an engine service, so each engine has its own.
 * Both public operations go through Entries, which creates the table when needed and first drops
 * entries whose target is gone, freeing their names.
 */
#include "ui/dialogs/ScriptTargets.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace ui {
namespace {
struct TargetTable {
  std::vector<ScriptTargets::Entry> entries;
};
}  // namespace

std::vector<ScriptTargets::Entry>& ScriptTargets::Entries() {
  auto& e = engine::Engine::Current();
  auto* table = e.GetService<TargetTable>();
  if (!table) table = e.SetService(std::make_shared<TargetTable>());
  std::erase_if(table->entries, [](const Entry& x) { return !x.target; });
  return table->entries;
}

void ScriptTargets::AddTarget(engine::Component* target, const std::string& targetName) {
  if (!target) return;
  auto& entries = Entries();
  // The name is checked before anything is removed, so a refused call leaves the component's
  // earlier entry in place.
  for (auto& x : entries)
    if (x.name == targetName) {
      engine::Log::Error("{}: already exist.", targetName);
      return;
    }
  // A component holds one name at a time: adding it as "B" after "A" removes "A".
  std::erase_if(entries, [&](const Entry& x) {
    if (x.target.Get() != target) return false;
    engine::Log::Warn("{}: exist same object({}).", targetName, x.name);
    return true;
  });
  entries.push_back({targetName, target});
}

bool ScriptTargets::Has(const std::string& targetName) {
  auto& entries = Entries();
  return std::any_of(entries.begin(), entries.end(), [&](const Entry& x) { return x.name == targetName; });
}

}  // namespace ui
