/*
 * Reads the list of in/out cue pairs from JSON and holds the current settings in a slot owned by
 * the engine. Load reads the file and Parse builds the object, but neither makes it current; Setup
 * does that, and only then does Instance answer it.
 */
#include "services/sound/SoundSettings.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"

namespace services {
namespace {
struct CurrentSoundSettings {
  std::shared_ptr<SoundSettings> settings;
};
// Reading passes false and so never creates the slot; Setup passes true. Null means no engine, or
// no slot yet when only reading.
CurrentSoundSettings* Slot(bool make) {
  if (!engine::Engine::HasCurrent()) return nullptr;
  auto& e = engine::Engine::Current();
  auto* slot = e.GetService<CurrentSoundSettings>();
  if (!slot && make) slot = e.SetService(std::make_shared<CurrentSoundSettings>());
  return slot;
}
// Pairs hold at most this many entries, whatever a file says.
constexpr std::size_t kMaxPairs = 64;
}  // namespace

SoundSettings* SoundSettings::Instance() {
  auto* slot = Slot(false);
  return slot ? slot->settings.get() : nullptr;
}

const SoundPairSet& SoundSettings::operator[](SoundPair pair) const {
  // The result is a reference, so the fallback must outlive the call; a static empty pair does.
  static const SoundPairSet none;
  const auto i = static_cast<std::size_t>(pair);
  return static_cast<std::int32_t>(pair) >= 0 && i < m_soundPairs.size() ? m_soundPairs[i] : none;
}

void SoundSettings::Setup() {
  // shared_from_this needs the object to be owned by a shared_ptr already, as those from Parse
  // are.
  if (auto* slot = Slot(true)) slot->settings = shared_from_this();
}

void SoundSettings::Clear() {
  // Only the current settings clear the slot, so an older object cannot remove its successor.
  if (auto* slot = Slot(false); slot && slot->settings.get() == this) slot->settings.reset();
}

std::shared_ptr<SoundSettings> SoundSettings::Parse(const std::string& text) {
  // With exceptions turned off, malformed text gives a discarded value, which the check below
  // turns into null.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  auto pairs = j.is_object() ? j.find("soundPairs") : j.end();
  if (j.is_discarded() || !j.is_object() || pairs == j.end() || !pairs->is_array() || pairs->size() > kMaxPairs) {
    engine::Log::Error("SoundSettings: the settings have no list \"soundPairs\" of at most {} pairs", kMaxPairs);
    return nullptr;
  }
  auto settings = std::make_shared<SoundSettings>();
  for (const auto& p : *pairs) {
    // A malformed entry is still added, with empty cues, because pairs are found by position: if
    // entry 1 is a number, entry 2 must stay at index 2.
    SoundPairSet set;
    if (p.is_object()) {
      if (auto in = p.find("in"); in != p.end() && in->is_string()) set.inCueName = in->get<std::string>();
      if (auto out = p.find("out"); out != p.end() && out->is_string()) set.outCueName = out->get<std::string>();
    }
    settings->m_soundPairs.push_back(std::move(set));
  }
  return settings;
}

std::shared_ptr<SoundSettings> SoundSettings::Load(const std::filesystem::path& file) {
  auto text = engine::Files::ReadFile(file);
  if (!text) {
    engine::Log::Error("SoundSettings: {} cannot be read", file.string());
    return nullptr;
  }
  return Parse(*text);
}

}  // namespace services
