/*
 * Unpacks a zip archive into a folder through libzip, and tells whether a folder already holds
 * what the archive lists. Extraction runs that check first, then opens the archive again, tests
 * its declared sizes against the limits and starts a worker that writes the entries in archive
 * order. The worker appends outcomes to a mutex-guarded list, which the awaiting coroutine drains
 * once a frame for logging and progress. An archive that cannot be opened or exceeds the limits
 * throws, while a failed entry is logged and makes the result false without stopping the entries
 * after it.
 */
#include "foundation/persistence/ZipFileEx.h"

#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <fmt/format.h>

#include "engine/Worker.h"
#include "foundation/core/Debug.h"

namespace foundation {
namespace fs = std::filesystem;
namespace {

std::uint32_t Crc32Update(std::uint32_t crc, const char* data, size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  // Undoes the inversion of the previous call's return, so a file can be fed in blocks: start with
  // 0 and pass each result back in.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::optional<std::uint32_t> FileCrc32(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::uint32_t crc = 0;
  std::vector<char> buf(1 << 16);
  while (in) {
    // The last read is usually short and sets the stream's fail state, so its bytes are folded in
    // before the loop tests the stream again. A file of 70000 bytes is taken as 65536 and then
    // 4464.
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    crc = Crc32Update(crc, buf.data(), static_cast<size_t>(in.gcount()));
  }
  return crc;
}

// Sizes and CRC are what the archive declares, or 0 where it declares none. The index is libzip's
// own and can differ from the position in the list, because unreadable entries are skipped.
struct Entry {
  zip_uint64_t index;
  std::string name;
  zip_uint64_t size;
  zip_uint64_t compressedSize;
  std::uint32_t crc;
  bool isFolder;
};

// Owns the libzip handle. Discarding closes it without writing anything back.
struct Archive {
  zip_t* zip = nullptr;
  std::vector<Entry> entries;
  ~Archive() {
    if (zip) zip_discard(zip);
  }
};

std::unique_ptr<Archive> OpenArchive(const fs::path& path) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, err);
    std::string msg = "cannot open zip archive " + path.string() + ": " + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    throw ZipOpenError(msg);
  }
  auto a = std::make_unique<Archive>();
  a->zip = z;
  zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
    std::string name = st.name;
    a->entries.push_back({static_cast<zip_uint64_t>(i), name, st.valid & ZIP_STAT_SIZE ? st.size : 0,
                          st.valid & ZIP_STAT_COMP_SIZE ? st.comp_size : 0, st.valid & ZIP_STAT_CRC ? st.crc : 0u,
                          !name.empty() && name.back() == '/'});
  }
  return a;
}

// Compares the cheap things first, so the file is read for its CRC only when its type and size
// already match. A refused name counts as not in place.
bool EntryIsInPlace(const fs::path& destination, const Entry& e) {
  fs::path target = ZipFileEx::SafeTargetPath(destination, e.name);
  if (target.empty()) return false;
  std::error_code ec;
  if (e.isFolder) return fs::is_directory(target, ec);
  if (!fs::is_regular_file(target, ec)) return false;
  if (fs::file_size(target, ec) != e.size || ec) return false;
  auto crc = FileCrc32(target);
  return crc && *crc == e.crc;
}

// Refuses an archive over its bounds before anything is written.
void CheckLimits(const Archive& a, const fs::path& source, const ZipLimits& limits) {
  const auto refuse = [&source](const std::string& why) {
    throw ZipLimitError("the zip archive " + source.string() + " is refused: " + why);
  };
  if (a.entries.size() > limits.maxEntries)
    refuse(fmt::format("{} entries, more than {}", a.entries.size(), limits.maxEntries));
  std::uint64_t total = 0;
  for (const auto& e : a.entries) {
    if (e.size > limits.maxEntryBytes)
      refuse(fmt::format("the entry \"{}\" has {} bytes, more than {}", e.name, e.size, limits.maxEntryBytes));
    // The division drops the remainder: with a maxRatio of 100, 10099 bytes packed into 100 still
    // pass and 10100 do not. A compressed size of 0 is taken as 1 to avoid dividing by zero.
    if (e.size > limits.ratioFreeBytes && e.size / std::max<zip_uint64_t>(e.compressedSize, 1) > limits.maxRatio)
      refuse(fmt::format("the entry \"{}\" packs {} bytes into {}", e.name, e.size, e.compressedSize));
    total += e.size;  // each is bounded above, so the sum of at most maxEntries cannot wrap
    if (total > limits.maxTotalBytes)
      refuse(fmt::format("its entries hold more than {} bytes", limits.maxTotalBytes));
  }
}

// The file an entry lands on, for telling two entries of one file apart ("a\\b" and "a/b", "./a" and "a").
std::string TargetKey(const fs::path& target) { return target.lexically_normal().string(); }

// Writes one entry; the error text when it failed.
std::optional<std::string> WriteEntry(Archive& a, const fs::path& destination, const Entry& e) {
  fs::path target = ZipFileEx::SafeTargetPath(destination, e.name);
  if (target.empty()) return "refused entry \"" + e.name + "\": its path leaves the destination folder";
  std::error_code ec;
  if (e.isFolder) {
    fs::create_directories(target, ec);
    if (ec) return "cannot create folder " + target.string() + ": " + ec.message();
    return std::nullopt;
  }
  // An archive need not list a file's parent folders, or may list them later, so they are created
  // here.
  fs::create_directories(target.parent_path(), ec);
  if (ec) return "cannot create folder " + target.parent_path().string() + ": " + ec.message();
  zip_file_t* zf = zip_fopen_index(a.zip, e.index, 0);
  if (!zf) return "cannot read entry \"" + e.name + "\": " + zip_strerror(a.zip);
  // A fresh name beside the target that no file has: a fixed suffix could be another entry's name.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // Replaces the six X in pattern with the characters it chose, so pattern holds the real file
  // name from here on.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    zip_fclose(zf);
    return "cannot write a temporary file beside " + target.string();
  }
  const fs::path temp = pattern;
  std::optional<std::string> failure;
  std::vector<char> buf(1 << 16);
  zip_uint64_t written = 0;
  while (!failure) {
    const zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
    if (n < 0) {
      failure = "cannot read entry \"" + e.name + "\": " + zip_file_strerror(zf);
      break;
    }
    if (n == 0) break;
    written += static_cast<zip_uint64_t>(n);
    // CheckLimits saw only declared sizes, so the real data is held to them here, before the
    // surplus block is written. With 100000 declared, a second full block brings the count to
    // 131072 and only the first 65536 bytes reach the disk.
    if (written > e.size) {
      failure = fmt::format("the entry \"{}\" holds more than the {} bytes it declares", e.name, e.size);
      break;
    }
    // A write may take fewer bytes than offered, so the rest is offered again.
    for (zip_int64_t done = 0; done < n && !failure;) {
      const ssize_t w = ::write(fd, buf.data() + done, static_cast<size_t>(n - done));
      if (w <= 0) failure = "cannot write " + temp.string();
      else done += w;
    }
  }
  if (!failure && written != e.size)
    failure = fmt::format("the entry \"{}\" holds {} bytes, not the {} it declares", e.name, written, e.size);
  // Closing comes first in the condition so that the descriptor is released after a failure too;
  // an earlier failure keeps its message.
  if (::close(fd) != 0 && !failure) failure = "cannot write " + temp.string();
  zip_fclose(zf);
  if (!failure) {
    // The temporary file is in the same folder, so the rename swaps it in as one step, and a file
    // already there stays untouched until the new one is complete.
    fs::rename(temp, target, ec);
    if (ec) failure = "cannot replace " + target.string() + ": " + ec.message();
  }
  if (failure) fs::remove(temp, ec);
  return failure;
}

}  // namespace

// Returns an empty path for a refused name, which callers must test for. Any ".." part is refused,
// even in "a/../b", which would stay inside.
fs::path ZipFileEx::SafeTargetPath(const fs::path& destination, const std::string& entryName) {
  std::string name = entryName;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty() || name[0] == '/') return {};
  if (name.size() >= 2 && name[1] == ':') return {};  // a drive letter
  fs::path rel(name);
  for (const auto& part : rel)
    if (part == "..") return {};
  fs::path target = destination / rel;
  // A link already inside the destination must not lead the write elsewhere.
  std::error_code ec;
  fs::path base = fs::weakly_canonical(destination, ec);
  if (ec) return {};
  fs::path resolved = fs::weakly_canonical(target, ec);
  if (ec) return {};
  auto b = base.begin();
  auto r = resolved.begin();
  // Compares whole path parts, since a text prefix would take "/data/out2" to be inside
  // "/data/out".
  for (; b != base.end(); ++b, ++r) {
    if (b->empty()) continue;
    if (r == resolved.end() || *r != *b) return {};
  }
  return target;
}

// A missing folder answers false before the archive is opened. Files the archive does not list are
// ignored.
engine::Task<bool> ZipFileEx::AlreadyExtractToDirectory(fs::path source, fs::path destination) {
  std::error_code ec;
  if (!fs::is_directory(destination, ec)) co_return false;
  std::shared_ptr<Archive> archive = OpenArchive(source);
  // Named locals: temporaries inside a co_await expression are not reliably destroyed once by g++ 12.
  std::function<bool()> walk = [archive, destination] {
    for (const auto& e : archive->entries)
      if (!EntryIsInPlace(destination, e)) return false;
    return true;
  };
  engine::Task<bool> check = engine::RunOnWorker<bool>(std::move(walk));
  bool result = co_await check;
  co_return result;
}

engine::Task<bool> ZipFileEx::ExtractToDirectoryWithProgress(fs::path source, fs::path destination,
                                                             Progress progress, ZipLimits limits) {
  engine::Task<bool> already = AlreadyExtractToDirectory(source, destination);
  // Returns here without any progress call when everything is in place.
  if (co_await already) co_return true;
  std::shared_ptr<Archive> archive = OpenArchive(source);
  CheckLimits(*archive, source, limits);
  std::error_code ec;
  fs::create_directories(destination, ec);
  zip_uint64_t total = 0;
  for (const auto& e : archive->entries) total += e.size;

  // The worker writes entries one after the other and queues each outcome; the main loop reports them
  // in order, so logging and progress stay on the main thread.
  struct Outcome {
    zip_uint64_t size;
    std::optional<std::string> failure;
  };
  struct Shared {
    std::mutex mutex;
    std::vector<Outcome> outcomes;
    std::atomic<bool> finished{false};
  };
  auto shared = std::make_shared<Shared>();
  auto worker = std::async(std::launch::async, [archive, destination, shared, scope = engine::OutsideWork::Get().Begin()]() mutable {
    engine::OutsideWork::Scope running = std::move(scope);
    std::set<std::string> targets;
    std::vector<const Entry*> written;
    for (const auto& e : archive->entries) {
      std::optional<std::string> failure;
      const fs::path target = ZipFileEx::SafeTargetPath(destination, e.name);
      // The first entry of a file wins. A refused name goes on to WriteEntry, which words the
      // refusal.
      if (!target.empty() && !targets.insert(TargetKey(target)).second)
        failure = "refused entry \"" + e.name + "\": an earlier entry names the same file";
      else failure = WriteEntry(*archive, destination, e);
      if (!failure) written.push_back(&e);
      std::lock_guard lock(shared->mutex);
      shared->outcomes.push_back({e.size, std::move(failure)});
    }
    // What a later entry of the archive undid is lost: it must not count as extracted.
    for (const Entry* e : written)
      if (!EntryIsInPlace(destination, *e)) {
        std::lock_guard lock(shared->mutex);
        // Size 0, because the entry's bytes were already counted in its first outcome.
        shared->outcomes.push_back({0, "the entry \"" + e->name + "\" was not found in place after the extraction"});
      }
    // Set after the last outcome is queued, so the drain that follows the waiting loop finds them
    // all.
    shared->finished = true;
  });

  int errors = 0;
  zip_uint64_t done = 0;
  size_t reported = 0;
  auto drain = [&] {
    std::vector<Outcome> batch;
    {
      std::lock_guard lock(shared->mutex);
      // Moved-from outcomes stay in the list, so reported remains a valid index. Logging and
      // progress run after the lock is released and do not hold up the worker.
      batch.assign(std::make_move_iterator(shared->outcomes.begin() + static_cast<std::ptrdiff_t>(reported)),
                   std::make_move_iterator(shared->outcomes.end()));
      reported = shared->outcomes.size();
    }
    for (auto& o : batch) {
      if (o.failure) {
        ++errors;
        Debug::LogError(*o.failure);
      }
      // Failed entries count too, so progress still reaches the end: sizes 30 and 70 report 0.3
      // and then 1.0. An archive holding only folders or empty files reports 1.0 each time.
      done += o.size;
      if (progress) progress(total == 0 ? 1.0f : static_cast<float>(static_cast<double>(done) / total));
    }
  };
  while (!shared->finished) {
    co_await engine::NextFrame();
    drain();
  }
  // Waits for the thread to end and rethrows an exception it stored.
  worker.get();
  drain();
  co_return errors == 0;
}

}  // namespace foundation
