#pragma once
// Extracts a zip archive into a folder without blocking the frame and tells whether an earlier
// extraction is still complete, so an unchanged archive is not extracted again. The file work runs on a
// worker thread; the awaiting task resumes, and progress is reported, on the main loop.
//
// Entries are checked before anything is written: an absolute path, a path that climbs out of the
// destination ("..") or one that reaches outside it through a link is refused, logged and counted as a
// failed entry. Files are written to a temporary name and renamed, so a failed entry never leaves a
// half-written file; folders of entries are created as needed.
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
  // the archive cannot be opened. An archive without bytes reports progress 1.
  static engine::Task<bool> ExtractToDirectoryWithProgress(std::filesystem::path sourceArchiveFileName,
                                                           std::filesystem::path destinationDirectoryName,
                                                           Progress progress = {});

  // The target of an entry inside the destination, or empty when the entry's name must be refused.
  static std::filesystem::path SafeTargetPath(const std::filesystem::path& destination, const std::string& entryName);
};

}  // namespace foundation
