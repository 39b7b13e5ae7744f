#pragma once
// Extracts a zip archive into a folder without blocking the frame and tells whether an earlier
// extraction is still complete, so an unchanged archive is not extracted again. The file work runs on a
// worker thread; the awaiting task resumes, and progress is reported, on the main loop.
//
// Entries are checked before anything is written: an absolute path, a path that climbs out of the
// destination ("..") or one that reaches outside it through a link is refused, logged and counted as a
// failed entry, and so is a second entry naming the same file. Files are written to a temporary name of
// their own (never a name of the archive or of a file already there) and renamed, so a failed entry never
// leaves a half-written file; folders of entries are created as needed. Success is reported only when
// every entry is found in place afterwards.
//
// An archive is bounded before it is written (ZipLimits): its entry count, its total size, each entry's
// size and each larger entry's compression ratio, as its directory declares them; an archive over a bound
// is refused whole (ZipLimitError). While writing, an entry that yields more bytes than it declared fails.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/Task.h"

namespace foundation {

class ZipOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// The archive would write more than its bounds allow; nothing was written.
class ZipLimitError : public ZipOpenError {
 public:
  using ZipOpenError::ZipOpenError;
};

struct ZipLimits {
  std::uint64_t maxEntries = 65536;
  std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;  // all entries, uncompressed
  std::uint64_t maxEntryBytes = std::uint64_t{64} << 20;   // one entry, uncompressed
  // Uncompressed over compressed bytes, for entries larger than ratioFreeBytes (small text files of
  // spaces may pack far tighter and harm nothing).
  std::uint64_t maxRatio = 200;
  std::uint64_t ratioFreeBytes = std::uint64_t{1} << 20;
};

class ZipFileEx {
 public:
  using Progress = std::function<void(float)>;  // bytes done over total bytes, 0 towards 1

  // True when every entry of the archive already exists in the folder with its uncompressed length and
  // CRC-32 (folder entries as folders). False when the folder does not exist. Fails (ZipOpenError)
  // when the archive cannot be opened.
  static engine::Task<bool> AlreadyExtractToDirectory(std::filesystem::path sourceArchiveFileName,
                                                      std::filesystem::path destinationDirectoryName);

  // True when the folder already held the archive's content or every entry was written; false when at
  // least one entry failed (logged, counted; the others are still written). Fails (ZipOpenError) when
  // the archive cannot be opened, and (ZipLimitError) when it is over `limits`. An archive without bytes
  // reports progress 1.
  static engine::Task<bool> ExtractToDirectoryWithProgress(std::filesystem::path sourceArchiveFileName,
                                                           std::filesystem::path destinationDirectoryName,
                                                           Progress progress = {}, ZipLimits limits = {});

  // The target of an entry inside the destination, or empty when the entry's name must be refused.
  static std::filesystem::path SafeTargetPath(const std::filesystem::path& destination, const std::string& entryName);
};

}  // namespace foundation
