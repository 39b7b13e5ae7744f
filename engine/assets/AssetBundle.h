#pragma once
// One asset bundle: a zip file whose entries are content files addressed by their path inside it. The
// whole directory is checked when the bundle opens; a bundle with an entry that would escape its folder
// (an absolute path, "..", a backslash) is refused as a whole, since it is damaged or forged.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetBundle {
 public:
  // The largest entry read: a size beyond it in the zip's directory is damage, not an allocation to make.
  static constexpr std::uint64_t kMaxEntryBytes = std::uint64_t{128} << 20;

  // The open bundle, or null with `error` set (unreadable, not a zip, or an escaping entry).
  static std::unique_ptr<AssetBundle> Open(const std::filesystem::path& path, std::string& error);
  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // File entries (folders left out), in the zip's order.
  const std::vector<std::string>& entries() const { return entries_; }
  bool Contains(const std::string& entry) const;
  // The bytes of `entry`; none (with `error`) when it is missing or cannot be inflated.
  std::optional<std::string> Read(const std::string& entry, std::string& error) const;

 private:
  AssetBundle() = default;
  std::filesystem::path path_;
  void* zip_ = nullptr;  // zip_t*
  std::vector<std::string> entries_;
};

}  // namespace engine
