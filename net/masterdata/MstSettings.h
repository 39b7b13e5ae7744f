#pragma once
// The server-controlled settings. Several records may share a setting name with different periods; the
// one in force at the asked instant is used (drawn by weight when more than one is), and its text value
// is converted to the type the caller asks for, falling back to the caller's default.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "foundation/core/JsonNode.h"
#include "foundation/core/Reflect.h"
#include "net/masterdata/BaseMstPackage.h"
#include "net/masterdata/MstManager.h"

namespace net {

struct MstSettings : IMst {
  static constexpr std::string_view kTypeName = "MstSettings";
  static constexpr std::string_view PuzzleMaxLevelKey = "MaxLevel";
  static constexpr std::string_view CoinShopEnableKey = "CoinShopEnable";
  static constexpr std::string_view BackUpEnableKey = "BackUpEnable";
  static constexpr std::string_view CoinCostKey = "CoinCost";
  static constexpr std::string_view ClosedBetaTestKey = "ClosedBetaTest";

  std::string id;
  std::string SettingItem;  // the setting's name
  std::string Value;
  std::string Message;  // the MstMessage key callers show when the setting holds a feature back
  int Weight = 0;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return SettingItem; }
  int GetWeight() const override { return Weight; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    using foundation::Field;
    return std::make_tuple(Field("id", &MstSettings::id), Field("SettingItem", &MstSettings::SettingItem),
                           Field("Value", &MstSettings::Value), Field("Message", &MstSettings::Message),
                           Field("Weight", &MstSettings::Weight), Field("StartDate", &MstSettings::StartDate),
                           Field("EndDate", &MstSettings::EndDate));
  }

  // The setting in force at `dt` (zero: now) converted to T: bool from the words true or false in any
  // letter case, numbers from decimal text, texts as they are. `defaultValue` when there is no such
  // setting or its value does not convert.
  template <class T>
  static T GetValue(std::string_view key, T defaultValue, DateTime dt = {});
  // The Message of the setting in force now; none when there is no such setting.
  static std::optional<std::string> GetMessage(std::string_view key);
};

class MstSettingsPackage : public BaseMstPackage<MstSettings> {};

template <class T>
T MstSettings::GetValue(std::string_view key, T defaultValue, DateTime dt) {
  try {
    auto record = MstManager::Instance().GetOne<MstSettings>(key, dt);
    if (!record) return defaultValue;
    const std::string& v = record->Value;
    if constexpr (std::is_same_v<T, std::string>) {
      return v;
    } else if constexpr (std::is_same_v<T, bool>) {
      return foundation::detail::ParseBool(v).value_or(defaultValue);
    } else if constexpr (std::is_integral_v<T>) {
      auto parsed = foundation::detail::ParseInteger(v);
      if (!parsed || *parsed < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
          *parsed > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
        return defaultValue;
      return static_cast<T>(*parsed);
    } else if constexpr (std::is_floating_point_v<T>) {
      auto parsed = foundation::detail::ParseDouble(v);
      return parsed ? static_cast<T>(*parsed) : defaultValue;
    } else {
      // Any other type reads its value through the JSON text conversion.
      return foundation::JsonNode(foundation::JsonValue(v)).GetNoException<T>(defaultValue);
    }
  } catch (...) {
    return defaultValue;
  }
}

}  // namespace net
