#pragma once
// The sound groups the player switches, the in/out cue pairs of interface transitions, and the settings
// that hold those pairs' cue names. The current settings are held per engine: the start-up sets them up
// from the content ("sound/sound_settings.json") and the sound manager waits for them before it starts.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

// A volume group and the cue category it switches.
enum class Group : std::uint8_t { BGM = 0, SE = 1, VOICE = 2 };

// The kinds of transition with a showing and a hiding cue; the value indexes the settings' pairs.
enum class SoundPair : std::int32_t {
  None = 0, Window = 1, Choices = 2, Room = 3, Furniture = 4, Curtain = 5, Wipe = 6, Wipe_Fruits = 7
};

struct SoundPairSet {
  std::string inCueName;   // empty: no sound
  std::string outCueName;
};

class SoundSettings : public std::enable_shared_from_this<SoundSettings> {
 public:
  std::vector<SoundPairSet> m_soundPairs;  // by SoundPair value; element 0 belongs to None

  // The current settings of this engine, or null before Setup.
  static SoundSettings* Instance();
  static SoundSettings* TryInstance() { return Instance(); }

  // The pair's cues; an empty set for a pair the settings do not hold.
  const SoundPairSet& operator[](SoundPair pair) const;

  // Makes these the current settings (kept alive while current) / forgets the current ones.
  void Setup();
  void Clear();

  // Reads {"soundPairs": [{"in": "...", "out": "..."}, ...]}; none (logged) when the text is broken.
  static std::shared_ptr<SoundSettings> Parse(const std::string& text);
  static std::shared_ptr<SoundSettings> Load(const std::filesystem::path& file);
};

}  // namespace services
