/*
 * Finds the game's data folder and reads and replaces files on a POSIX system. WriteFileAtomic
 * fills a temporary file beside the target, syncs it and has MoveIntoPlace rename it over the
 * target and sync the folder, so a reader sees the old content or the new, not a mix. Failures
 * come back as false or an empty optional, and those on the write path are also logged.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine::Files {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

// An override wins, then XDG_DATA_HOME, then HOME, then the working directory; a variable set to
// nothing counts as unset.
std::filesystem::path DataFolder() {
  std::filesystem::path folder = Override();
  if (folder.empty()) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) folder = std::filesystem::path(xdg) / "matchtale";
    else if (const char* home = std::getenv("HOME"); home && *home)
      folder = std::filesystem::path(home) / ".local" / "share" / "matchtale";
    else folder = std::filesystem::current_path() / "matchtale-data";
  }
  CreateDirectories(folder);
  return folder;
}

// An empty path drops the override.
void SetDataFolder(const std::filesystem::path& folder) { Override() = folder; }

// An empty file gives an empty string; nullopt stands for failure.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool SyncFolder(const std::filesystem::path& folder) {
  // The parent path of a bare file name is empty and means the working directory.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  // Closes first, so the descriptor is released even when the sync failed.
  return ::close(fd) == 0 && synced;
}

bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) {
    Log::Error("cannot replace {}: {}", to.string(), ec.message());
    return false;
  }
  // The new file already has its name here; false means that the rename may not outlast a power
  // loss.
  if (!SyncFolder(to.parent_path())) {
    Log::Error("cannot sync the folder of {}", to.string());
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& data) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // A name of its own: a fixed one would be shared by two writers, and could be a file of its own.
  std::string pattern = path.string() + ".tmp.XXXXXX";
  // Replaces the X's in pattern with the name it chose, so tmp must be taken afterwards.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    Log::Error("cannot write {}", path.string());
    return false;
  }
  const std::filesystem::path tmp = pattern;
  std::size_t written = 0;
  while (written < data.size()) {
    // A write may take fewer bytes than asked: 6 of 10 leaves 4 for the next turn.
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n <= 0) {
      ::close(fd);
      std::filesystem::remove(tmp, ec);
      Log::Error("write failed for {}", tmp.string());
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    std::filesystem::remove(tmp, ec);
    Log::Error("flush failed for {}", tmp.string());
    return false;
  }
  if (!MoveIntoPlace(tmp, path)) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A folder that already exists counts as success.
bool CreateDirectories(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return !ec;
}

// False also when there was nothing to remove.
bool Remove(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::remove(path, ec);
}

}  // namespace engine::Files
