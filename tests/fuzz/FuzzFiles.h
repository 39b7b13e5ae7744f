#pragma once
// A folder of the fuzz program's own for the inputs that the game reads from files (bundles, archives,
// pages, preferences): made on first use under the temporary folder, removed when the program ends.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace fuzz {

inline const std::filesystem::path& WorkFolder() {
  struct Folder {
    std::filesystem::path path;
    Folder() {
      path = std::filesystem::temp_directory_path() / ("mt-fuzz-" + std::to_string(::getpid()));
      std::filesystem::create_directories(path);
    }
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  return folder.path;
}

// Writes the bytes to `name` in the work folder (replacing it) and gives its path.
inline std::filesystem::path WriteInput(const std::string& name, std::string_view bytes) {
  const auto path = WorkFolder() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Whether a name can go into a JSON text (entry names of zips need not be UTF-8).
inline bool IsUtf8(const std::string& name) {
  try {
    (void)nlohmann::json(name).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace fuzz
