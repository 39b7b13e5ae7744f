/*
 * Looks up puppet settings by body name, kind and mouth speed, and keeps the pointer to the
 * installed instance, which Setup sets and Clear removes.
 */
#include "puppet/PuppetSettings.h"

#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "boot/SettingsAssets.h"
#include "foundation/core/Exceptions.h"

namespace puppet {

const ModelSet* PuppetInfo::Item(const std::string& modelName) const {
  for (const ModelSet& m : m_model)
    if (m.m_name == modelName) return &m;
  return nullptr;
}

// The pattern receives {0} the animation, {1} the lower-case name and {2} the name as written:
// "Walk" for "Nuvo" gives "Nuvo/nuvo_Walk.anim" by default. A malformed pattern makes fmt throw.
std::string PuppetInfo::AnimeFileName(const std::string& animName) const {
  std::string lower = m_name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string& pattern = m_animeFileNameTemplate.empty() ? std::string("{2}/{1}_{0}") : m_animeFileNameTemplate;
  return fmt::format(fmt::runtime(pattern), animName, lower, m_name) + ".anim";
}

void PuppetSettings::Setup() { s_instance = this; }

void PuppetSettings::Clear() {
  // Clearing an older asset must not remove one installed after it.
  if (s_instance == this) s_instance = nullptr;
}

bool PuppetSettings::HasInstance() { return s_instance != nullptr; }

PuppetSettings& PuppetSettings::Instance() {
  if (!s_instance) throw foundation::InvalidOperationException("PuppetSettings is not set up");
  return *s_instance;
}

const PuppetInfo& PuppetSettings::Item(Kind kind) const {
  const int i = static_cast<int>(kind);
  // Checked against the table as read, not KindCount: with five entries, Dace (5) throws.
  if (i < 0 || i >= static_cast<int>(m_puppets.size()))
    throw std::out_of_range(fmt::format("PuppetSettings has no puppet of kind {}", i));
  return m_puppets[static_cast<std::size_t>(i)];
}

const MouthSetting& PuppetSettings::Item(MouthSpeed speed) const {
  const int i = static_cast<int>(speed);
  if (i < 0 || i >= static_cast<int>(m_mouthSettings.size()))
    throw std::out_of_range(fmt::format("PuppetSettings has no mouth setting {}", i));
  return m_mouthSettings[static_cast<std::size_t>(i)];
}

void PuppetSettings::Register() { boot::SettingsAssets::Register(ClassName, boot::SettingsAssets::FieldsReader<PuppetSettings>()); }

}  // namespace puppet
