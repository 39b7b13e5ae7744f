#pragma once
// Static files of a folder under a path prefix ("/files", "/assets"). A request names a file
// relative to the folder; the name is resolved (links included) and served only when the file it
// ends at lies inside the folder and is a regular file.
//
// Byte ranges are read here and not by the HTTP layer, which would send each range as asked: many
// overlapping ranges would multiply the file. A few ranges are taken, merged where they touch, and
// an answer is never larger than the file and its part headers.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // at least 1
};

struct RangePlan {
  enum Kind { Whole, Partial, Unsatisfiable } kind = Whole;
  std::vector<ByteRange> parts;  // Partial: in file order, apart from each other
};

// Ranges asked for in one request; more are refused (416).
inline constexpr std::size_t kMaxRanges = 8;

// What a Range header's value asks of a file of `size` bytes: the whole file (no header, or a unit
// other than bytes), the parts (sorted, overlapping and adjacent ones merged), or nothing that can
// be served (416: no range inside the file, a malformed list, more than kMaxRanges ranges).
RangePlan PlanRanges(std::string_view header, std::uint64_t size);

class StaticFolder {
 public:
  // Throws std::runtime_error when `folder` is not a folder.
  explicit StaticFolder(const std::filesystem::path& folder);

  // The resolved file for `relative`, or none when it is outside the folder, missing, or not a
  // regular file.
  std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
  // Answers a GET or HEAD for `relative` with the Range header's value `range` (empty: none): the
  // file, its parts (206), 416, or 404.
  void Serve(std::string_view relative, std::string_view range, httplib::Response& res) const;

  const std::filesystem::path& Root() const { return m_root; }

 private:
  bool Inside(const std::filesystem::path& resolved) const;
  std::filesystem::path m_root;  // canonical
};

// The media type of a file name by its extension; application/octet-stream when unknown.
const char* MediaTypeOf(const std::filesystem::path& file);

}  // namespace server
