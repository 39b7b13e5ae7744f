#pragma once
// The game parameters: a settings asset (content JSON) with the heart recovery values, the display
// limits per value category and the web pages the game opens. The start-up registers it with Setup;
// until then Instance is none. Display texts of numbers never depend on the locale (groups of three
// digits separated by commas).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/core/JsonNode.h"
#include "foundation/core/Reflect.h"

namespace foundation {

// The settings-initializer contract of the start-up.
class ISettingsInitializer {
 public:
  virtual ~ISettingsInitializer() = default;
  virtual void Setup() = 0;
  virtual void Clear() = 0;
};

struct AccessUrlSet {
  std::string name;
  std::string displayName;
  std::string URL;
  bool forEditor = false;
  static constexpr auto Fields() {
    return std::make_tuple(Field("name", &AccessUrlSet::name), Field("displayName", &AccessUrlSet::displayName),
                           Field("URL", &AccessUrlSet::URL), Field("forEditor", &AccessUrlSet::forEditor));
  }
};

struct CategoryLimitSet {
  std::string category;
  std::string displayName;
  int thresholdValue = 0;
  int displayLimit = 0;
  std::string displayLimitString;
  static constexpr auto Fields() {
    using C = CategoryLimitSet;
    return std::make_tuple(Field("category", &C::category), Field("displayName", &C::displayName),
                           Field("thresholdValue", &C::thresholdValue), Field("displayLimit", &C::displayLimit),
                           Field("displayLimitString", &C::displayLimitString));
  }
};

class GameParameter : public ISettingsInitializer {
 public:
  static constexpr std::string_view AddressPrefixes[] = {"http", "mailto", "itms-appss", "market"};

  int HeartUpdateMinutes = 20;
  std::string HeartMaxTimeStr = "MAX";
  std::vector<AccessUrlSet> EnvURLs;
  std::vector<AccessUrlSet> ScriptURLs;
  std::vector<AccessUrlSet> PuzzleURLs;
  std::vector<AccessUrlSet> WebViewURLs;
  std::vector<float> AutoSkipTimes;
  float TweetTimeOut = 0;
  std::vector<CategoryLimitSet> CategoryLimits;

  static constexpr auto Fields() {
    using G = GameParameter;
    return std::make_tuple(Field("HeartUpdateMinutes", &G::HeartUpdateMinutes),
                           Field("HeartMaxTimeStr", &G::HeartMaxTimeStr), Field("EnvURLs", &G::EnvURLs),
                           Field("ScriptURLs", &G::ScriptURLs), Field("PuzzleURLs", &G::PuzzleURLs),
                           Field("WebViewURLs", &G::WebViewURLs), Field("AutoSkipTimes", &G::AutoSkipTimes),
                           Field("TweetTimeOut", &G::TweetTimeOut), Field("CategoryLimits", &G::CategoryLimits));
  }

  // The settings asset of a content file ("content/settings/GameParameter.json"): members missing from
  // the file keep their defaults. Throws std::runtime_error for a missing or unreadable file, and when
  // one of the categories the game expects has no limit, so a broken asset stops the start-up plainly.
  static std::unique_ptr<GameParameter> LoadFile(const std::filesystem::path& file);
  static constexpr std::string_view ExpectedCategories[] = {"Heart", "Coin", "Star", "BoosterItem", "HelpItem"};

  // Registers this asset as the instance (it must outlive the registration); Clear removes it.
  void Setup() override;
  void Clear() override;
  static GameParameter* Instance();
  static GameParameter* TryInstance() { return Instance(); }

  // The first limit of the category; throws std::out_of_range when there is none.
  const CategoryLimitSet& GetLimit(std::string_view category) const;
  bool CheckThresholdLimit(std::string_view category, int value) const {
    return GetLimit(category).thresholdValue >= value;
  }
  bool CheckDisplayLimit(std::string_view category, int value) const {
    return GetLimit(category).displayLimit >= value;
  }
  std::string GetValueString(std::string_view category, int value) const;
  std::string GetCoinString(int value) const { return GetValueString("Coin", value); }
  std::string GetStarString(int value) const { return GetValueString("Star", value); }
  std::string GetBoosterItemString(int value) const { return GetValueString("BoosterItem", value); }
  std::string GetHelpItemString(int value) const { return GetValueString("HelpItem", value); }
  std::string GetHeartString(int value) const { return GetValueString("Heart", value); }
  // (address, title) of the page for label; throws std::out_of_range for an unknown label.
  std::pair<std::string, std::string> GetWebViewInfo(std::string_view label) const;

  // "1,234,567": groups of three digits.
  static std::string GroupDigits(long long value);
};

}  // namespace foundation
