#pragma once
// The settings asset of every puppet kind: its name (the default load name and the name a tap sends), the
// look of its speech balloons, and the bodies it can wear with the catalogue addresses of their field and
// theatre models; and the mouth timings per speed. Read from JSON at start-up with the other settings
// assets ("PuppetSettings" class) and installed as the one instance.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/core/Reflect.h"
#include "puppet/PuppetKind.h"

namespace puppet {

struct ModelSet {
  std::string m_name;     // "Normal" is the default body
  std::string m_field;    // catalogue address of the field model
  std::string m_theater;  // catalogue address of the theatre model
  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("m_name", &ModelSet::m_name), Field("m_field", &ModelSet::m_field),
                           Field("m_theater", &ModelSet::m_theater));
  }
};

struct PuppetInfo {
  std::string m_name;
  std::string m_label;
  engine::Color m_balloon = engine::Color::white();
  engine::Color m_textColor = engine::Color::black();
  std::string m_animeFileNameTemplate;
  engine::Vector3 m_balloonOffset;
  std::vector<ModelSet> m_model;

  const std::string& name() const { return m_name; }
  const std::string& label() const { return m_label; }
  engine::Color balloon() const { return m_balloon; }
  engine::Color textColor() const { return m_textColor; }
  // The first body of that name, or null.
  const ModelSet* Item(const std::string& modelName) const;
  // The file name of an animation by the kind's pattern ("{2}/{1}_{0}.anim" when the pattern is empty).
  std::string AnimeFileName(const std::string& animName) const;

  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("m_name", &PuppetInfo::m_name), Field("m_label", &PuppetInfo::m_label),
                           Field("m_balloon", &PuppetInfo::m_balloon), Field("m_textColor", &PuppetInfo::m_textColor),
                           Field("m_animeFileNameTemplate", &PuppetInfo::m_animeFileNameTemplate),
                           Field("m_balloonOffset", &PuppetInfo::m_balloonOffset), Field("m_model", &PuppetInfo::m_model));
  }
};

enum class MouthSpeed { Slow = 0, Fast = 1 };

struct MouthSetting {
  std::string m_name;
  int m_loop = 0;  // frames per mouth cycle
  int m_open = 0;  // frames of a cycle with the mouth open
  int Loop() const { return m_loop; }
  int Open() const { return m_open; }
  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("m_name", &MouthSetting::m_name), Field("m_loop", &MouthSetting::m_loop),
                           Field("m_open", &MouthSetting::m_open));
  }
};

class PuppetSettings : public foundation::ISettingsInitializer {
 public:
  static constexpr const char* ClassName = "PuppetSettings";

  std::vector<PuppetInfo> m_puppets;  // by Kind
  std::vector<MouthSetting> m_mouthSettings;  // by MouthSpeed

  void Setup() override;
  void Clear() override;
  // The installed settings; throws when none is installed.
  static PuppetSettings& Instance();
  static bool HasInstance();
  // Throw std::out_of_range for an index outside the table.
  const PuppetInfo& Item(Kind kind) const;
  const MouthSetting& Item(MouthSpeed speed) const;

  // Lets the start-up's settings loading read "PuppetSettings" assets; calling it again changes nothing.
  static void Register();

  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("m_puppets", &PuppetSettings::m_puppets),
                           Field("m_mouthSettings", &PuppetSettings::m_mouthSettings));
  }

 private:
  static inline PuppetSettings* s_instance = nullptr;
};

}  // namespace puppet
