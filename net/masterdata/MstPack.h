#pragma once
// The content build's side of the stored tables: checks plain master tables (the line form of
// MstTableText.h), encrypts each into the stored form the client reads (AES-256-CBC, PKCS#7, the whole
// file one cipher text with no header or stored IV), and lists each stored file's name, MD5 and size
// in the form of the server's master-data table.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace net {

struct MstPackEntry {
  std::string name;  // stored file name, "MstItem.json"
  std::string hash;  // MD5 of the stored file, lower-case hexadecimal
  std::string url;   // the prefix given followed by the name
  std::int64_t size = 0;
};

// The stored bytes of a table text; none when the key is not 32 bytes or the IV not 16.
std::optional<std::string> EncryptTable(std::string_view tableText, std::string_view key, std::string_view iv);

// Why a plain table cannot be packed; none when it reads as a master table: the whole text is one JSON
// object, its first line opens it and every entry sits on a record line of its own.
std::optional<std::string> CheckTableText(std::string_view tableText);

// Packs every "*.json" of `input` (in name order) into `output`; false when any table was refused or
// could not be written (each logged), and then nothing is listed for it.
bool PackFolder(const std::filesystem::path& input, const std::filesystem::path& output, std::string_view key,
                std::string_view iv, std::string_view urlPrefix, std::vector<MstPackEntry>& entries);

// The list as JSON: [{"name":...,"hash":...,"url":...,"size":...}, ...].
std::string PackListJson(const std::vector<MstPackEntry>& entries);

}  // namespace net
