/*
 * Keeps one current settings asset in a process-wide slot and finds field entries in it by a
 * linear search over names. Setup fills the slot; Lookup goes through it to Find and GetIndex, and
 * returns null until an asset is set up.
 */
#include "field/FieldSettings.h"

#include <stdexcept>

#include "boot/SettingsAssets.h"
#include "foundation/core/Singleton.h"

namespace field {
namespace {

struct FieldSettingsRegistration {
  FieldSettings* instance = nullptr;
};
FieldSettingsRegistration& Registration() { return foundation::Singleton<FieldSettingsRegistration>::Instance(); }

}  // namespace

void FieldSettings::Setup() { Registration().instance = this; }

void FieldSettings::Clear() {
  auto& r = Registration();
  // Only the current asset may empty the slot: if B was set up after A, clearing A leaves B in
  // place.
  if (r.instance == this) r.instance = nullptr;
}

FieldSettings* FieldSettings::Instance() { return Registration().instance; }

const FieldSettings::FieldInfo& FieldSettings::operator[](int index) const {
  if (index < 0 || index >= Count())
    throw std::out_of_range("FieldSettings: no entry at " + std::to_string(index) + " of " + std::to_string(Count()));
  return m_fields[static_cast<std::size_t>(index)];
}

const FieldSettings::FieldInfo* FieldSettings::Find(std::string_view fieldName) const {
  const int index = GetIndex(fieldName);
  // Points into m_fields, so it is valid only until that vector changes or the asset is destroyed.
  return index < 0 ? nullptr : &m_fields[static_cast<std::size_t>(index)];
}

int FieldSettings::GetIndex(std::string_view fieldName) const {
  for (std::size_t i = 0; i < m_fields.size(); ++i)
    if (m_fields[i].Name() == fieldName) return static_cast<int>(i);
  return -1;
}

const FieldSettings::FieldInfo* FieldSettings::Lookup(std::string_view fieldName) {
  auto* settings = Instance();
  return settings ? settings->Find(fieldName) : nullptr;
}

void RegisterFieldSettingsAsset() {
  boot::SettingsAssets::Register(FieldSettings::ClassName, boot::SettingsAssets::FieldsReader<FieldSettings>());
}

}  // namespace field
