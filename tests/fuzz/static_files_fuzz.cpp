// Static file names and Range headers as a client sends them, through the static folder: the input is
// a name, a newline, and a Range value. A name resolves only to a regular file inside the folder
// (never to the file outside that a link points at), and the ranges planned for a file are few,
// sorted, apart from each other and inside it.
#include <httplib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "server/StaticFiles.h"

namespace {

struct Fixture {
  std::filesystem::path dir;
  std::unique_ptr<server::StaticFolder> folder;

  Fixture() {
    namespace fs = std::filesystem;
    dir = fs::temp_directory_path() / ("mt-fuzz-static-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "files" / "sub");
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "files" / "a.txt") << "inside";
    std::ofstream(dir / "files" / "sub" / "b.json") << "{}";
    std::ofstream(dir / "outside" / "secret.txt") << "secret";
    fs::create_symlink(dir / "outside" / "secret.txt", dir / "files" / "leak.txt");
    fs::create_directory_symlink(dir / "outside", dir / "files" / "away");
    fs::create_symlink("sub/b.json", dir / "files" / "alias.json");
    folder = std::make_unique<server::StaticFolder>(dir / "files");
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void CheckPlan(std::string_view range, std::uint64_t size) {
  const server::RangePlan plan = server::PlanRanges(range, size);
  if (plan.kind != server::RangePlan::Partial) {
    if (!plan.parts.empty()) std::abort();
    return;
  }
  if (plan.parts.empty() || plan.parts.size() > server::kMaxRanges) std::abort();
  std::uint64_t end = 0;
  for (std::size_t i = 0; i < plan.parts.size(); ++i) {
    const server::ByteRange& r = plan.parts[i];
    if (r.length == 0 || r.offset >= size || r.length > size - r.offset) std::abort();
    if (i > 0 && r.offset <= end) std::abort();  // sorted, and apart from the one before
    end = r.offset + r.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view name = input.substr(0, newline);
  const std::string_view range = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  if (auto resolved = fixture.folder->Resolve(name)) {
    const auto root = fixture.folder->Root();
    if (resolved->string().rfind(root.string() + "/", 0) != 0) std::abort();
    if (!std::filesystem::is_regular_file(*resolved)) std::abort();
  }
  httplib::Response res;
  fixture.folder->Serve(name, range, res);
  if (res.body.find("secret") != std::string::npos) std::abort();
  if (res.status != 404 && res.status != 416 && res.status != 206 && res.status != -1) std::abort();

  for (std::uint64_t fileSize : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{6}, std::uint64_t{1} << 40})
    CheckPlan(range, fileSize);
  return 0;
}
