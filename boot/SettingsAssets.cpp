/*
 * Turns a settings entry of the catalogue into an object through a reader looked up by class name.
 * Register fills the shared reader table and Install hooks Load into the asset system. Load
 * consults the table only when an asset is loaded, so a reader may be registered after Install but
 * must be there before the load.
 */
#include "boot/SettingsAssets.h"

#include <map>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/core/Singleton.h"

namespace boot {
namespace {

struct Readers {
  std::map<std::string, SettingsAssets::Reader> byClass;
  bool installed = false;
};
Readers& State() { return foundation::Singleton<Readers>::Instance(); }

std::shared_ptr<SettingsAsset> Load(const engine::AssetSource& source) {
  std::string className;
  if (source.entry) {
    // Parsing without exceptions turns bad JSON into a discarded value that is no object, so it
    // ends in the same error as a missing class.
    auto data = nlohmann::json::parse(source.entry->data, nullptr, false);
    if (data.is_object() && data.contains("class") && data["class"].is_string()) className = data["class"];
  }
  if (className.empty()) throw std::runtime_error("the settings asset '" + source.key + "' names no class");
  auto& readers = State().byClass;
  auto reader = readers.find(className);
  if (reader == readers.end()) {
    // A program built without the part of the game that reads the class (a tool, a test of the lower
    // layers) starts all the same; the part that has it registers its reader before the start-up.
    engine::Log::Warn("the settings asset '{}' has the class {}, which this program does not read: left out",
                      source.key, className);
    auto asset = std::make_shared<SettingsAsset>();
    asset->key = source.key;
    asset->className = className;
    return asset;
  }
  std::string text = source.bytes;
  // Bytes held by the source come first; the file is read only when there are none.
  if (text.empty() && !source.file.empty()) {
    auto read = engine::Files::ReadFile(source.file);
    if (!read) throw std::runtime_error("the settings asset '" + source.key + "' cannot be read");
    text = std::move(*read);
  }
  auto asset = std::make_shared<SettingsAsset>(reader->second(text));
  asset->key = source.key;
  asset->className = className;
  return asset;
}

}  // namespace

void SettingsAssets::Register(const std::string& className, Reader reader) {
  State().byClass[className] = std::move(reader);
}

void SettingsAssets::Install() {
  auto& state = State();
  if (state.installed) return;
  state.installed = true;
  // A GameParameter reader registered before Install is kept.
  if (!state.byClass.count("GameParameter")) Register("GameParameter", FieldsReader<foundation::GameParameter>());
  engine::Assets::Get().RegisterLoader<SettingsAsset>(&Load);
}

}  // namespace boot
