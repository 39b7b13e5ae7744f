#include "net/masterdata/MstPack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Log.h"
#include "foundation/persistence/Aes.h"
#include "net/masterdata/FileStreamExtensions.h"
#include "net/masterdata/MstTableText.h"

namespace net {

namespace fs = std::filesystem;

std::optional<std::string> EncryptTable(std::string_view tableText, std::string_view key, std::string_view iv) {
  if (key.size() != 32 || iv.size() != 16) return std::nullopt;
  return foundation::Aes::EncryptCbc(tableText, key, iv, foundation::Aes::Padding::Pkcs7);
}

std::optional<std::string> CheckTableText(std::string_view tableText) {
  auto whole = nlohmann::json::parse(tableText.begin(), tableText.end(), nullptr, false);
  if (whole.is_discarded()) return "not valid JSON";
  if (!whole.is_object()) return "not a JSON object";
  std::size_t lines = 0;
  std::optional<std::string> problem;
  auto result = ReadTableLines(tableText, [&](std::string key, std::string_view record) {
    ++lines;
    auto parsed = nlohmann::json::parse(record.begin(), record.end(), nullptr, false);
    if (!problem && (parsed.is_discarded() || !parsed.is_object()))
      problem = "the record line of \"" + key + "\" is not one JSON object followed by at most a comma";
  });
  if (result != MstTableTextResult::Read) return "the first line does not begin with \"{\"";
  if (problem) return problem;
  for (const auto& [key, value] : whole.items())
    if (!value.is_object()) return "the entry \"" + key + "\" is not an object";
  if (lines != whole.size())
    return "only " + std::to_string(lines) + " of " + std::to_string(whole.size()) +
           " entries are on record lines (one record a line, \"key\":{ with no blank, no blank line)";
  return std::nullopt;
}

bool PackFolder(const fs::path& input, const fs::path& output, std::string_view key, std::string_view iv,
                std::string_view urlPrefix, std::vector<MstPackEntry>& entries) {
  std::error_code ec;
  if (!fs::is_directory(input, ec)) {
    engine::Log::Error("mst-pack: {} is not a folder", input.string());
    return false;
  }
  std::vector<fs::path> tables;
  for (const auto& e : fs::directory_iterator(input, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") tables.push_back(e.path());
  std::sort(tables.begin(), tables.end());
  if (!engine::Files::CreateDirectories(output) && !fs::is_directory(output, ec)) {
    engine::Log::Error("mst-pack: cannot create {}", output.string());
    return false;
  }
  bool ok = true;
  for (const auto& path : tables) {
    const std::string name = path.filename().string();
    auto text = engine::Files::ReadFile(path);
    if (!text) {
      engine::Log::Error("mst-pack: {} cannot be read", name);
      ok = false;
      continue;
    }
    if (auto problem = CheckTableText(*text)) {
      engine::Log::Error("mst-pack: {} refused: {}", name, *problem);
      ok = false;
      continue;
    }
    auto stored = EncryptTable(*text, key, iv);
    if (!stored) {
      engine::Log::Error("mst-pack: {} could not be encrypted (key 32 bytes and IV 16 bytes are needed)", name);
      ok = false;
      continue;
    }
    if (!engine::Files::WriteFileAtomic(output / name, *stored)) {
      ok = false;
      continue;
    }
    entries.push_back({name, FileStreamExtensions::Md5Hex(*stored), std::string(urlPrefix) + name,
                       static_cast<std::int64_t>(stored->size())});
  }
  return ok;
}

std::string PackListJson(const std::vector<MstPackEntry>& entries) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries) list.push_back({{"name", e.name}, {"hash", e.hash}, {"url", e.url}, {"size", e.size}});
  return list.dump(2) + "\n";
}

}  // namespace net
