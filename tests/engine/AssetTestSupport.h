#pragma once
// Content on disk for asset tests: a fresh folder, loose files, zip bundles written with libzip and a
// small PNG header that gives a picture its size.
#include <zip.h>

#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

#include "engine/Files.h"

namespace test {

class ContentFolder {
 public:
  ContentFolder() {
    root_ = std::filesystem::temp_directory_path() /
            ("mt-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "content");
  }
  ~ContentFolder() { std::filesystem::remove_all(root_); }
  std::filesystem::path content() const { return root_ / "content"; }
  std::filesystem::path cache() const { return root_ / "cache"; }
  std::filesystem::path root() const { return root_; }

  void Write(const std::string& relative, const std::string& bytes) const {
    auto p = content() / relative;
    std::filesystem::create_directories(p.parent_path());
    engine::Files::WriteFileAtomic(p, bytes);
  }
  // A zip with the given entries (name -> bytes), names written as they are.
  static void WriteZip(const std::filesystem::path& path, const std::map<std::string, std::string>& entries) {
    std::filesystem::create_directories(path.parent_path());
    int err = 0;
    zip_t* z = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    for (auto& [name, bytes] : entries) {
      zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
      zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(z);
  }

 private:
  std::filesystem::path root_;
  static inline int counter_ = 0;
};

// The first bytes of a PNG file of the given size (enough for its header to be read).
inline std::string PngHeader(std::uint32_t w, std::uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n", 8);
  b += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (std::uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xff);
  b += std::string("\x08\x06\0\0\0", 5);
  return b;
}

}  // namespace test
