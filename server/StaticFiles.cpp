#include "server/StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <stdexcept>
#include <string>

namespace server {
namespace {

struct FileHandle {
  int fd = -1;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

const char* MediaTypeOf(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  static const std::pair<const char*, const char*> kTypes[] = {
      {".json", "application/json"}, {".js", "text/javascript"}, {".txt", "text/plain"},
      {".html", "text/html"},        {".css", "text/css"},       {".zip", "application/zip"},
      {".png", "image/png"},         {".jpg", "image/jpeg"},     {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},         {".hash", "text/plain"},
  };
  for (const auto& [e, type] : kTypes)
    if (ext == e) return type;
  return "application/octet-stream";
}

StaticFolder::StaticFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  m_root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(m_root, ec))
    throw std::runtime_error("the files folder " + folder.string() + " does not exist");
}

bool StaticFolder::Inside(const std::filesystem::path& resolved) const {
  auto [r, p] = std::mismatch(m_root.begin(), m_root.end(), resolved.begin(), resolved.end());
  return r == m_root.end() && p != resolved.end();
}

std::optional<std::filesystem::path> StaticFolder::Resolve(std::string_view relative) const {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path rel(relative);
  if (rel.is_absolute()) return std::nullopt;
  std::error_code ec;
  std::filesystem::path resolved = std::filesystem::canonical(m_root / rel, ec);
  if (ec || !Inside(resolved) || !std::filesystem::is_regular_file(resolved, ec)) return std::nullopt;
  return resolved;
}

void StaticFolder::Serve(std::string_view relative, httplib::Response& res) const {
  auto notFound = [&] {
    res.status = 404;
    res.set_content("not found", "text/plain");
  };
  auto path = Resolve(relative);
  if (!path) return notFound();
  auto file = std::make_shared<FileHandle>();
  file->fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  struct stat st {};
  if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) return notFound();
  // The file opened is the one checked, even if a folder on the way was swapped meanwhile.
  std::error_code ec;
  auto opened = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file->fd), ec);
  if (ec || !Inside(opened)) return notFound();

  auto size = static_cast<std::size_t>(st.st_size);
  if (size == 0) return res.set_content("", MediaTypeOf(*path));
  res.set_content_provider(
      size, MediaTypeOf(*path), [file, size](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        char buffer[64 * 1024];
        std::size_t end = std::min(size, offset + length);
        while (offset < end) {
          ssize_t n = ::pread(file->fd, buffer, std::min(sizeof buffer, end - offset), static_cast<off_t>(offset));
          if (n <= 0) return false;
          if (!sink.write(buffer, static_cast<std::size_t>(n))) return false;
          offset += static_cast<std::size_t>(n);
        }
        return true;
      });
}

}  // namespace server
