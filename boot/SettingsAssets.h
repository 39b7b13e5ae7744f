#pragma once
// The settings assets of the catalogue label "Settings": data entries whose "data" names the class that
// reads them ({"class": "GameParameter"}) and whose file holds the class's fields as JSON. Each class is
// made by one reader registered here; the asset keeps the object alive while it is loaded, and the
// start-up sets up those that implement the settings-initializer contract. A class that no reader is
// registered for is logged and left out, so programs built without some part of the game still start.
#include <functional>
#include <memory>
#include <string>

#include "foundation/appstate/GameParameter.h"

namespace boot {

struct SettingsAsset {
  std::string key;
  std::string className;
  std::shared_ptr<void> object;
  // The object's settings-initializer side; null for a settings class that has none.
  foundation::ISettingsInitializer* initializer = nullptr;
};

class SettingsAssets {
 public:
  // Reads the JSON text of one asset into a new object of its class; throws on a bad text.
  using Reader = std::function<SettingsAsset(const std::string& jsonText)>;

  // Registers (or replaces) the reader of a class.
  static void Register(const std::string& className, Reader reader);
  // Registers the asset loader with the current engine's asset system and the game's own settings classes
  // (GameParameter); calling it again changes nothing.
  static void Install();
  // The reader for a class of fields that implements the settings-initializer contract.
  template <class T>
  static Reader FieldsReader() {
    return [](const std::string& text) {
      auto object = std::make_shared<T>();
      foundation::FromJsonOverwrite(text, *object);
      SettingsAsset asset;
      asset.object = object;
      asset.initializer = object.get();
      return asset;
    };
  }
};

}  // namespace boot
