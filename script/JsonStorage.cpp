/*
 * Stores script values either in a member of the app state or, for other keys, as JSON text in the
 * save data. GetMemberInfo makes that choice for both Load and Apply. Save applies a value
 * directly or stages it while a transaction is open, and Commit then applies the staged list in
 * order.
 */
#include "script/JsonStorage.h"

#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "foundation/persistence/SaveData.h"

namespace script {

using foundation::JsonNode;
using foundation::JsonValue;

void JsonStorage::AwakeChild() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

const foundation::ScriptBinding& JsonStorage::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("JsonStorage")
                                                       .Op("Load", &JsonStorage::Load, {"key"})
                                                       .Op("Save", &JsonStorage::Save, {"key", {"value", nullptr}})
                                                       .Op("StartTransaction", &JsonStorage::StartTransaction)
                                                       .Op("Commit", &JsonStorage::Commit)
                                                       .Op("Rollback", &JsonStorage::Rollback);
  return binding;
}

const foundation::AppDataMember* JsonStorage::GetMemberInfo(const std::string& key) {
  if (auto it = m_cachedMember.find(key); it != m_cachedMember.end()) return it->second;
  auto* app = foundation::AppData::Instance();
  if (!app) return nullptr;
  try {
    const foundation::AppDataMember* m = app->GetMember(key);
    // Only found members are cached, under the key as spelled; a free key is looked up again each
    // time.
    if (m) m_cachedMember[key] = m;
    return m;
  } catch (const foundation::InvalidOperationException&) {
    return nullptr;  // a free script value
  }
}

std::optional<JsonValue> JsonStorage::Load(const std::string& key) {
  // Staged writes are not consulted, so during a transaction this still gives the value from
  // before it.
  if (const auto* m = GetMemberInfo(key)) return foundation::AppData::Instance()->GetValueFromMemberInfo(m);
  auto& save = foundation::SaveData::Instance();
  std::string text = save.LoadText(key);
  if (text.empty()) return std::nullopt;
  return JsonValue(std::move(text));
}

void JsonStorage::Save(const std::string& key, const JsonNode& value) {
  if (value.IsNone()) throw foundation::NullReferenceException("JsonSave: value is null.");
  if (m_transactionValues) {
    // Staging a=1, b=2, a=3 leaves a=3, b=2, so the key keeps its first place.
    for (auto& [k, v] : *m_transactionValues)
      if (k == key) {
        v = value;
        return;
      }
    m_transactionValues->emplace_back(key, value);
    return;
  }
  Apply(key, value);
}

void JsonStorage::Apply(const std::string& key, const JsonNode& value) {
  if (const auto* m = GetMemberInfo(key)) {
    foundation::AppData::Instance()->SetValueFromMemberInfo(m, value);
    return;
  }
  std::string text;
  foundation::WriteJsonValue(text, value.Obj() ? *value.Obj() : JsonValue());
  foundation::SaveData::Instance().SaveText(key, text, false);
}

void JsonStorage::StartTransaction() {
  // Starting again while a transaction is open discards what was staged so far.
  m_transactionValues.emplace();
  if (auto* app = foundation::AppData::Instance()) app->SetLazyWriteBack(true);
  foundation::SaveData::Instance().SetLazyWriteBack(true);
}

void JsonStorage::EndTransaction() {
  m_transactionValues.reset();
  if (auto* app = foundation::AppData::Instance()) app->SetLazyWriteBack(false);
  foundation::SaveData::Instance().SetLazyWriteBack(false);
}

void JsonStorage::Commit() {
  if (!m_transactionValues) return;
  auto staged = std::move(*m_transactionValues);
  // Closed before applying, so a Save made while values are applied goes straight through instead
  // of being staged.
  m_transactionValues.reset();
  try {
    for (const auto& [key, value] : staged) Apply(key, value);
  } catch (...) {
    // Ends the held-back writing before the exception goes on. Values applied before the failure
    // are not undone.
    EndTransaction();
    throw;
  }
  EndTransaction();
}

void JsonStorage::Rollback() {
  // Without an open transaction the write-back settings are left alone.
  if (!m_transactionValues) return;
  EndTransaction();
}

}  // namespace script
