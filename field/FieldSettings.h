#pragma once
// The table of every field the home stage can show: its script scene, its object template and its camera
// limits, keyed by the field's name. It is a settings asset of the start-up (content JSON under the label
// "Settings", class "FieldSettings"); the grow manager, the field manager and the field camera look entries
// up by name whenever they need them, so a reload of the settings takes effect at the next lookup.
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Math.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/core/Reflect.h"

namespace field {

class FieldSettings : public foundation::ISettingsInitializer {
 public:
  static constexpr const char* ClassName = "FieldSettings";

  // One field. All values come from the asset.
  class FieldInfo {
   public:
    const std::string& Name() const { return m_name; }
    // The script scene sent to the script scene manager on a field change.
    const std::string& Script() const { return m_script; }
    // The object template's key in the asset catalogue.
    const std::string& Prefab() const { return m_prefab; }
    // The area the field camera's view stays inside (x min, y min, width, height).
    const engine::Rect& MoveBorder() const { return m_moveBorder; }
    // The field camera's size limits (min, max) before they are fitted to the border.
    engine::Vector2 OrthographicRange() const { return m_orthographicRange; }
    float OrthographicSize() const { return m_orthographicSize; }
    engine::Vector2 CameraPosition() const { return m_cameraPosition; }

    std::string m_name;
    std::string m_script;
    std::string m_prefab;
    engine::Rect m_moveBorder;
    engine::Vector2 m_orthographicRange;
    float m_orthographicSize = 0;
    engine::Vector2 m_cameraPosition;

    static constexpr auto Fields() {
      using F = FieldInfo;
      return std::make_tuple(foundation::Field("name", &F::m_name), foundation::Field("script", &F::m_script),
                             foundation::Field("prefab", &F::m_prefab),
                             foundation::Field("moveBorder", &F::m_moveBorder),
                             foundation::Field("orthographicRange", &F::m_orthographicRange),
                             foundation::Field("orthographicSize", &F::m_orthographicSize),
                             foundation::Field("cameraPosition", &F::m_cameraPosition));
    }
  };

  std::vector<FieldInfo> m_fields;
  static constexpr auto Fields() { return std::make_tuple(foundation::Field("fields", &FieldSettings::m_fields)); }

  // Makes this asset the current instance (it must outlive the registration); Clear removes it again.
  void Setup() override;
  void Clear() override;
  // The current instance, or null.
  static FieldSettings* Instance();

  int Count() const { return static_cast<int>(m_fields.size()); }
  // The entry at that position; throws std::out_of_range outside [0, Count()).
  const FieldInfo& operator[](int index) const;
  // The first entry whose name equals fieldName exactly (case-sensitive), or null.
  const FieldInfo* operator[](std::string_view fieldName) const { return Find(fieldName); }
  const FieldInfo* Find(std::string_view fieldName) const;
  // The position of that entry, or -1.
  int GetIndex(std::string_view fieldName) const;

  // The entry of fieldName in the current instance; null without an instance or an entry.
  static const FieldInfo* Lookup(std::string_view fieldName);
};

// Teaches the start-up's settings loader to read the "FieldSettings" class. Call before the start-up.
void RegisterFieldSettingsAsset();

}  // namespace field
