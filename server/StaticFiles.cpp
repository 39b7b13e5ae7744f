#include "server/StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <stdexcept>
#include <string>

#include "server/Crypto.h"

namespace server {
namespace {

struct FileHandle {
  int fd = -1;
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
};

// One piece of an answer: literal text (a multipart header) or bytes of the file.
struct Segment {
  std::string text;
  ByteRange file;
  std::uint64_t Size() const { return text.empty() ? file.length : text.size(); }
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Digits only; a number past 64 bits is past every file.
std::optional<std::uint64_t> Position(std::string_view s) {
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() ? v : UINT64_MAX;
}

bool IsBytesUnit(std::string_view unit) {
  constexpr std::string_view kBytes = "bytes";
  return unit.size() == kBytes.size() && std::equal(unit.begin(), unit.end(), kBytes.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

std::string ContentRange(const ByteRange& r, std::uint64_t size) {
  return "bytes " + std::to_string(r.offset) + "-" + std::to_string(r.offset + r.length - 1) + "/" +
         std::to_string(size);
}

}  // namespace

RangePlan PlanRanges(std::string_view header, std::uint64_t size) {
  RangePlan plan;
  header = Trim(header);
  if (header.empty()) return plan;
  const auto refused = [] { return RangePlan{RangePlan::Unsatisfiable, {}}; };
  const std::size_t equals = header.find('=');
  if (equals == std::string_view::npos) return refused();
  // Another unit is not ours to serve: the whole file answers it.
  if (!IsBytesUnit(Trim(header.substr(0, equals)))) return plan;

  std::vector<ByteRange> wanted;
  std::size_t specs = 0;
  std::string_view list = header.substr(equals + 1);
  while (!list.empty() || specs == 0) {
    const std::size_t comma = list.find(',');
    const std::string_view spec = Trim(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    if (spec.empty()) {
      if (list.empty() && specs == 0) return refused();
      continue;
    }
    if (++specs > kMaxRanges) return refused();
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return refused();
    const std::string_view firstText = spec.substr(0, dash), lastText = spec.substr(dash + 1);
    if (firstText.empty()) {
      // The last N bytes.
      auto suffix = Position(lastText);
      if (!suffix) return refused();
      const std::uint64_t n = std::min(*suffix, size);
      if (n > 0) wanted.push_back({size - n, n});
      continue;
    }
    auto first = Position(firstText);
    auto last = lastText.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : Position(lastText);
    if (!first || !last || *last < *first) return refused();
    if (*first >= size) continue;
    wanted.push_back({*first, std::min(*last, size - 1) - *first + 1});
  }
  if (wanted.empty()) return refused();

  std::sort(wanted.begin(), wanted.end(), [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
  plan.kind = RangePlan::Partial;
  for (const ByteRange& r : wanted) {
    if (!plan.parts.empty() && r.offset <= plan.parts.back().offset + plan.parts.back().length) {
      ByteRange& last = plan.parts.back();
      last.length = std::max(last.offset + last.length, r.offset + r.length) - last.offset;
    } else {
      plan.parts.push_back(r);
    }
  }
  return plan;
}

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

void StaticFolder::Serve(std::string_view relative, std::string_view range, httplib::Response& res) const {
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

  const auto size = static_cast<std::uint64_t>(st.st_size);
  const char* type = MediaTypeOf(*path);
  const RangePlan plan = PlanRanges(range, size);
  if (plan.kind == RangePlan::Unsatisfiable) {
    res.status = 416;
    res.set_header("Content-Range", "bytes */" + std::to_string(size));
    return res.set_content("range not satisfiable", "text/plain");
  }
  if (size == 0) return res.set_content("", type);

  auto segments = std::make_shared<std::vector<Segment>>();
  std::string contentType = type;
  if (plan.kind == RangePlan::Whole) {
    segments->push_back({{}, {0, size}});
  } else if (plan.parts.size() == 1) {
    res.status = 206;
    res.set_header("Content-Range", ContentRange(plan.parts[0], size));
    segments->push_back({{}, plan.parts[0]});
  } else {
    res.status = 206;
    const std::string boundary = ToHex(RandomBytes(12));
    contentType = "multipart/byteranges; boundary=" + boundary;
    for (const ByteRange& part : plan.parts) {
      segments->push_back({"--" + boundary + "\r\nContent-Type: " + type + "\r\nContent-Range: " +
                               ContentRange(part, size) + "\r\n\r\n",
                           {}});
      segments->push_back({{}, part});
      segments->push_back({"\r\n", {}});
    }
    segments->push_back({"--" + boundary + "--\r\n", {}});
  }
  std::uint64_t total = 0;
  for (const Segment& s : *segments) total += s.Size();
  // Each call writes something or fails, so a file that shrinks under the answer ends it.
  res.set_content_provider(
      static_cast<std::size_t>(total), contentType,
      [file, segments](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::uint64_t at = 0;
        for (const Segment& s : *segments) {
          const std::uint64_t n = s.Size();
          if (offset >= at + n) {
            at += n;
            continue;
          }
          const std::uint64_t within = offset - at;
          const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n - within, length));
          if (!s.text.empty()) return sink.write(s.text.data() + within, want);
          char buffer[64 * 1024];
          ssize_t got = ::pread(file->fd, buffer, std::min(sizeof buffer, want), static_cast<off_t>(s.file.offset + within));
          return got > 0 && sink.write(buffer, static_cast<std::size_t>(got));
        }
        return false;
      });
}

}  // namespace server
