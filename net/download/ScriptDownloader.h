#pragma once
// Puts the story scripts in place: the script archive ("archive.zip" in the "files" folder, kept up to
// date by the file catalogue; a copy ships with the application) is extracted into the "js" folder, and
// the script page "js/main.html" becomes the page the script engine loads. An archive whose extraction is
// still complete (every entry present with its length and checksum) is not extracted again.
//
// The archive comes from outside, so its entry names are checked before anything is written: one entry
// that would land outside the "js" folder refuses the whole archive, and the scripts already there stay.
// A changed archive is extracted into a staging folder and replaces the "js" folder only when every entry
// was written; an extraction that fails part-way answers -1 and leaves the scripts in place as they were.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/download/DownloadProgress.h"

namespace net {

class ScriptDownloader {
 public:
  static constexpr const char* kArchiveName = "archive.zip";
  static constexpr const char* kScriptFolderName = "js";
  static constexpr const char* kScriptPageName = "main.html";
  static constexpr const char* kStagingFolderName = "js.incoming";

  static std::filesystem::path WorkingArchive();  // "files/archive.zip" in the persistent data folder
  static std::filesystem::path ShippedArchive();  // "js/archive.zip" in the shipped read-only data
  static std::filesystem::path ScriptFolder();    // "js" in the persistent data folder
  static std::filesystem::path ScriptPage();      // "js/main.html"
  static std::filesystem::path StagingFolder();   // "js.incoming": an extraction before it is put in place

  // 0 when the scripts are in place, -1 when the archive could not be copied, read or extracted (logged).
  // `loadingBar` must be given; its current section is split in two halves. With
  // `useStreamingAssetsOnly` the shipped archive replaces the working one first.
  static engine::Task<std::int64_t> ExtractScriptTask(IProgressBar* loadingBar, bool useStreamingAssetsOnly);
  // Whether the working archive exists and is still completely extracted; false for an unreadable one.
  static engine::Task<bool> AlreadyExtractTask();

  // The page handed to the script engine by the last successful extraction; empty before.
  static const std::filesystem::path& ScriptFile();
  static void SetScriptFile(std::filesystem::path page);
};

// The names of the archive's entries that would be written outside `destination` (absolute, "..", a
// drive letter, a link leading out); throws std::runtime_error when the archive cannot be opened.
std::vector<std::string> UnsafeArchiveEntries(const std::filesystem::path& archive,
                                              const std::filesystem::path& destination);

}  // namespace net
