#pragma once
// Static files of a folder under a path prefix ("/files", "/assets"). A request names a file
// relative to the folder; the name is resolved (links included) and served only when the file it
// ends at lies inside the folder and is a regular file.
#include <filesystem>
#include <optional>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

class StaticFolder {
 public:
  // Throws std::runtime_error when `folder` is not a folder.
  explicit StaticFolder(const std::filesystem::path& folder);

  // The resolved file for `relative`, or none when it is outside the folder, missing, or not a
  // regular file.
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
  // Answers a GET or HEAD for `relative`: the file, or 404.
  void Serve(std::string_view relative, httplib::Response& res) const;

  const std::filesystem::path& Root() const { return m_root; }

 private:
  bool Inside(const std::filesystem::path& resolved) const;
  std::filesystem::path m_root;  // canonical
};

// The media type of a file name by its extension; application/octet-stream when unknown.
const char* MediaTypeOf(const std::filesystem::path& file);

}  // namespace server
