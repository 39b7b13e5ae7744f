#pragma once
// The addressable catalogue: which key names which asset, where the asset lies (a loose file under the
// content folder, or an entry of a bundle), which labels it carries, and the bundles with their size and
// hash. It is a JSON file; the one that ships with the app sits in the content folder, newer ones come
// from the content server.
//
//   {"version": "3", "remoteHashFile": "catalog_remote.hash",
//    "bundles": [{"name": "icons.zip", "size": 2048, "hash": "9f1c"}],
//    "entries": [{"key": "ItemIcon/heart.png", "bundle": "icons.zip", "path": "ItemIcon/heart.png",
//                 "type": "sprite", "labels": ["Remote"], "border": [4, 4, 4, 4], "pivot": [0.5, 0.5],
//                 "pixelsPerUnit": 100},
//                {"key": "UI/ShieldScreen", "type": "template", "template": "UI/ShieldScreen"},
//                {"key": "Settings/Game", "path": "settings/game.json", "type": "data", "labels": ["Settings"],
//                 "data": {"anything": "the loader of the type reads"}}]}
//
// "path" defaults to the key, "type" to what the path's extension says, "template" to the key. Paths and
// bundle names must stay inside their folder: absolute paths and ".." are refused with the whole catalogue.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct CatalogBundle {
  std::string name;
  std::int64_t size = 0;
  std::string hash;
};

struct CatalogEntry {
  std::string key;
  std::string bundle;  // empty: a loose file under the content folder
  std::string path;
  std::string type;    // "sprite", "text", "font", "template", "data", or a game's own kind
  std::vector<std::string> labels;
  std::string templateName;
  // Sprite settings.
  std::optional<Vector2> size;
  Vector4 border;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.0f;
  // The entry's "data" member as JSON text ("null" when absent), for loaders of the game's own kinds.
  std::string data = "null";

  bool HasLabel(const std::string& label) const;
};

class Catalog {
 public:
  // The catalogue in `text`, or null with `error` set.
  static std::shared_ptr<Catalog> Parse(const std::string& text, std::string& error);
  // Reads and parses a file; null (with `error`) when it cannot be read or parsed.
  static std::shared_ptr<Catalog> Load(const std::filesystem::path& path, std::string& error);

  const std::string& version() const { return version_; }
  // The name of the hash file of the newer catalogue on the content server; empty when there is none.
  const std::string& remoteHashFile() const { return remoteHashFile_; }

  const CatalogEntry* Find(const std::string& key) const;
  // Entries carrying `label`, in catalogue order.
  std::vector<const CatalogEntry*> WithLabel(const std::string& label) const;
  const std::vector<CatalogEntry>& entries() const { return entries_; }

  const CatalogBundle* FindBundle(const std::string& name) const;
  const std::vector<CatalogBundle>& bundles() const { return bundles_; }
  // The distinct bundles that the entries carrying `label` lie in, in catalogue order of the bundles.
  std::vector<const CatalogBundle*> BundlesWithLabel(const std::string& label) const;

  // Whether `relative` names something inside a folder: not empty, not absolute, no "..", no backslash.
  static bool IsSafeRelativePath(const std::string& relative);

 private:
  std::string version_;
  std::string remoteHashFile_;
  std::vector<CatalogEntry> entries_;
  std::vector<CatalogBundle> bundles_;
  std::unordered_map<std::string, std::size_t> byKey_;
};

}  // namespace engine
