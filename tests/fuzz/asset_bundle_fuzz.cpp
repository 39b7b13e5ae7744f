// Asset bundles (zip files of content) and the pictures and texts in them, through the asset system as
// the game loads them: the bundle is opened (an escaping entry refuses it whole), and each of its first
// entries is loaded by key through a catalogue that places it in the bundle, as a sprite (the picture's
// size read from its PNG header) or as a text. A broken bundle or entry fails its load, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzFiles.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Catalog.h"

namespace {
constexpr std::size_t kEntriesLoaded = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  const auto folder = fuzz::WorkFolder() / "content";
  const auto file = fuzz::WriteInput("content/fuzz.bundle", std::string_view(reinterpret_cast<const char*>(data), size));
  std::string error;
  auto bundle = engine::AssetBundle::Open(file, error);
  if (!bundle) {
    if (error.empty()) std::abort();
    return 0;
  }
  nlohmann::json entries = nlohmann::json::array();
  std::vector<std::string> keys;
  for (const auto& entry : bundle->entries()) {
    if (keys.size() == kEntriesLoaded) break;
    if (!engine::Catalog::IsSafeRelativePath(entry)) std::abort();  // Open lets none through
    if (!fuzz::IsUtf8(entry)) continue;
    const bool picture = entry.size() > 4 && entry.compare(entry.size() - 4, 4, ".png") == 0;
    keys.push_back("Fuzz/" + std::to_string(keys.size()) + (picture ? ".png" : ".txt"));
    entries.push_back({{"key", keys.back()}, {"bundle", "fuzz.bundle"}, {"path", entry}, {"type", picture ? "sprite" : "text"}});
  }
  bundle.reset();
  const nlohmann::json catalogJson = {{"version", "1"},
                                      {"bundles", {{{"name", "fuzz.bundle"}, {"size", size}, {"hash", "h"}}}},
                                      {"entries", entries}};
  auto catalog = engine::Catalog::Parse(catalogJson.dump(), error);
  if (!catalog) std::abort();  // entries that the bundle accepted are sound catalogue paths

  engine::Engine eng;
  auto& assets = engine::Assets::Get();
  assets.SetContentFolder(folder);
  assets.SetCacheFolder(fuzz::WorkFolder() / "cache");
  assets.SetLocalCatalog(catalog);
  std::vector<engine::AsyncOperationHandle<std::shared_ptr<engine::Sprite>>> sprites;
  std::vector<engine::AsyncOperationHandle<std::shared_ptr<engine::TextAsset>>> texts;
  for (const auto& key : keys) {
    if (key.ends_with(".png")) sprites.push_back(assets.LoadAssetAsync<engine::Sprite>(key));
    else texts.push_back(assets.LoadAssetAsync<engine::TextAsset>(key));
  }
  eng.StepUntil([&] {
    for (auto& h : sprites) if (!h.IsDone()) return false;
    for (auto& h : texts) if (!h.IsDone()) return false;
    return true;
  }, 10);
  for (auto& h : sprites) {
    if (h.Status() == engine::AsyncOperationStatus::Succeeded && h.Result() && !(h.Result()->size.x > 0)) std::abort();
    h.Release();
  }
  for (auto& h : texts) h.Release();
  eng.StepFrames(1);
  return 0;
}
