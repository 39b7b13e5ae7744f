// mst-pack: encrypts the plain master tables of a folder into the stored form and writes their list.
//   mst-pack INPUT_FOLDER OUTPUT_FOLDER [--list FILE] [--url-prefix TEXT] [--settings FILE]
// The list (name, MD5, URL, size of every stored file) goes to FILE, by default OUTPUT_FOLDER/../masterdata.json.
// The cipher is the game's master-data setting, read from the settings file's "masterdata" object when given.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/core/JsonNode.h"
#include "net/masterdata/MasterDataSettings.h"
#include "net/masterdata/MstPack.h"

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string listPath, urlPrefix, settingsPath;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string* option = a == "--list"         ? &listPath
                          : a == "--url-prefix" ? &urlPrefix
                          : a == "--settings"   ? &settingsPath
                                                : nullptr;
    if (!option) {
      positional.push_back(a);
    } else if (i + 1 < argc) {
      *option = argv[++i];
    } else {
      usage = true;
    }
  }
  if (usage || positional.size() != 2) {
    std::fprintf(stderr,
                 "usage: mst-pack INPUT_FOLDER OUTPUT_FOLDER [--list FILE] [--url-prefix TEXT] [--settings FILE]\n");
    return 2;
  }
  net::MasterDataSettings settings;
  if (!settingsPath.empty()) {
    auto text = engine::Files::ReadFile(settingsPath);
    std::string error;
    auto node = text ? foundation::JsonNode::Parse(*text, &error) : foundation::JsonNode();
    if (!text || !error.empty()) {
      engine::Log::Error("mst-pack: the settings file {} cannot be read as JSON", settingsPath);
      return 1;
    }
    settings = net::MasterDataSettings::FromSettings(node, settings);
  }
  const std::filesystem::path output = positional[1];
  if (listPath.empty()) listPath = (output.parent_path() / "masterdata.json").string();
  std::vector<net::MstPackEntry> entries;
  bool ok = net::PackFolder(positional[0], output, settings.cryptoKey, settings.cryptoIv, urlPrefix, entries);
  if (!engine::Files::WriteFileAtomic(listPath, net::PackListJson(entries))) return 1;
  engine::Log::Info("mst-pack: {} tables packed into {}", entries.size(), output.string());
  return ok ? 0 : 1;
}
