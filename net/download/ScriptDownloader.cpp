/*
 * Brings the script folder up to date from the working archive, which is first copied from the
 * shipped one when it is missing or when the caller asks for that. The archive's names are
 * checked, then its contents are compared with the script folder, and only a difference leads to
 * an extraction into staging and a swap of folders. The page path in the shared state is set last,
 * after every step has succeeded. Failures are logged and answered with -1, while a cancel passes
 * through to the caller.
 */
#include "net/download/ScriptDownloader.h"

#include <zip.h>

#include <memory>
#include <stdexcept>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Worker.h"
#include "foundation/core/Singleton.h"
#include "foundation/persistence/ZipFileEx.h"
#include "net/NetManager.h"
#include "net/download/FilesDownloader.h"
#include "net/masterdata/MasterDataSettings.h"

namespace net {
namespace fs = std::filesystem;
namespace {

struct ScriptState {
  fs::path scriptFile;
};
ScriptState& State() { return foundation::Singleton<ScriptState>::Instance(); }

// Copies the shipped archive over the working one: through the network manager's local-file fetch when
// it runs (the bar follows the copy), by a plain copy beside the target and a rename otherwise.
engine::Task<void> CopyShippedArchive(IProgressBar* bar) {
  const fs::path shipped = fs::absolute(ScriptDownloader::ShippedArchive());
  const fs::path working = ScriptDownloader::WorkingArchive();
  if (NetManager* nm = NetManager::Instance()) {
    std::string address = shipped.string();
    if (address.find("file://") == std::string::npos) address = "file://" + address;
    // The callback holds the bare pointer, so the bar must outlive the copy.
    std::function<void(double)> progress = [bar](double f) { bar->Report(static_cast<float>(f)); };
    engine::Task<void> copy = nm->DownloadFile(address, working.string(), progress, NetManager::AddressOrigin::Local);
    co_await copy;
    co_return;
  }
  engine::Files::CreateDirectories(working.parent_path());
  // The copy is made under a neighbouring name, "archive.zip.copy", so that the rename stays
  // within one folder and a partial copy never carries the working name.
  fs::path temp = working;
  temp += ".copy";
  std::error_code ec;
  fs::copy_file(shipped, temp, fs::copy_options::overwrite_existing, ec);
  // The rename runs only after a complete copy, and both steps share one error code, so the test
  // below covers either failing.
  if (!ec) fs::rename(temp, working, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("cannot copy the shipped script archive " + shipped.string());
  }
  bar->Report(1);
}

// Puts `fresh` where `folder` is: the old one is moved aside first and put back when the move fails.
void ReplaceFolder(const fs::path& fresh, const fs::path& folder) {
  fs::path old = folder;
  old += ".old";
  std::error_code ec;
  // A leftover from an earlier swap must go first, since a folder cannot be renamed onto one that
  // still has contents.
  fs::remove_all(old, ec);
  if (fs::exists(folder, ec)) {
    fs::rename(folder, old, ec);
    if (ec) throw std::runtime_error("cannot move the scripts in " + folder.string() + " aside: " + ec.message());
  }
  fs::rename(fresh, folder, ec);
  if (ec) {
    // A second error code is used for the way back, so that the message below still gives the
    // reason for the failed move.
    std::error_code back;
    fs::rename(old, folder, back);
    fs::remove_all(fresh, back);
    throw std::runtime_error("cannot put the extracted scripts in place at " + folder.string() + ": " + ec.message());
  }
  // The old scripts are deleted only once the new ones are in place. A failed deletion is ignored
  // here; the next swap tries again at its start.
  fs::remove_all(old, ec);
}

}  // namespace

fs::path ScriptDownloader::WorkingArchive() { return FilesDownloader::FilesFolder() / kArchiveName; }
fs::path ScriptDownloader::ShippedArchive() {
  return MasterDataSettings::Current().streamingAssetsFolder / kScriptFolderName / kArchiveName;
}
fs::path ScriptDownloader::ScriptFolder() { return engine::Files::DataFolder() / kScriptFolderName; }
fs::path ScriptDownloader::ScriptPage() { return ScriptFolder() / kScriptPageName; }
fs::path ScriptDownloader::StagingFolder() { return engine::Files::DataFolder() / kStagingFolderName; }
const fs::path& ScriptDownloader::ScriptFile() { return State().scriptFile; }
void ScriptDownloader::SetScriptFile(fs::path page) { State().scriptFile = std::move(page); }

std::vector<std::string> UnsafeArchiveEntries(const fs::path& archive, const fs::path& destination) {
  int err = 0;
  // The archive is only read, so it is closed by discarding, which writes nothing back.
  std::unique_ptr<zip_t, void (*)(zip_t*)> z(zip_open(archive.c_str(), ZIP_RDONLY, &err), &zip_discard);
  if (!z) throw std::runtime_error("the script archive " + archive.string() + " is not a readable zip file");
  std::vector<std::string> unsafe;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name) throw std::runtime_error("the script archive " + archive.string() + " has an unreadable entry name");
    // An empty target path is the sign that the name was refused. All such names are collected,
    // though the extraction needs just one to reject the archive.
    if (foundation::ZipFileEx::SafeTargetPath(destination, name).empty()) unsafe.emplace_back(name);
  }
  return unsafe;
}

engine::Task<std::int64_t> ScriptDownloader::ExtractScriptTask(IProgressBar* loadingBar, bool useStreamingAssetsOnly) {
  // Part 0 belongs to the copy and part 1 to the extraction. Each ending except a cancel calls
  // Next(2), past both parts, so the caller's following section starts at the same place after
  // success and failure.
  loadingBar->SetChildSection(2);
  std::error_code ec;
  if (useStreamingAssetsOnly || !fs::is_regular_file(WorkingArchive(), ec)) {
    try {
      engine::Task<void> copy = CopyShippedArchive(loadingBar);
      co_await copy;
    } catch (const engine::OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      engine::Log::Error("ScriptDownloader: the shipped script archive cannot be put in place: {}", e.what());
      loadingBar->Next(2);
      co_return -1;
    }
  }
  try {
    // Called even when no copy was needed; the bar then jumps over the first half.
    loadingBar->Next(1);
    const fs::path archive = WorkingArchive();
    const fs::path folder = ScriptFolder();
    // The paths are captured by value, so the check on the worker thread does not depend on this
    // function's locals.
    std::function<std::vector<std::string>()> check = [archive, folder] { return UnsafeArchiveEntries(archive, folder); };
    engine::Task<std::vector<std::string>> checking = engine::RunOnWorker<std::vector<std::string>>(std::move(check));
    const std::vector<std::string> unsafe = co_await checking;
    if (!unsafe.empty())
      throw std::runtime_error("the script archive is refused: its entry \"" + unsafe.front() +
                               "\" would be written outside the script folder");
    engine::Task<bool> already = foundation::ZipFileEx::AlreadyExtractToDirectory(archive, folder);
    if (!co_await already) {
      // Extracted beside the script folder and put in its place only when every entry was written, so the
      // script engine never meets half of a new archive over the rest of an old one.
      const fs::path staging = StagingFolder();
      // Files left by an interrupted extraction would otherwise end up among the new scripts when
      // the folder is swapped in.
      fs::remove_all(staging, ec);
      foundation::ZipFileEx::Progress progress = [loadingBar](float f) { loadingBar->Report(f); };
      engine::Task<bool> extract = foundation::ZipFileEx::ExtractToDirectoryWithProgress(archive, staging, progress);
      if (!co_await extract) {
        fs::remove_all(staging, ec);
        throw std::runtime_error("the script archive could not be extracted completely; the scripts in place stay");
      }
      ReplaceFolder(staging, folder);
    }
    loadingBar->Next(2);
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("ScriptDownloader: {}", e.what());
    loadingBar->Next(2);
    co_return -1;
  }
  // Reached both after a fresh extraction and when the scripts were already complete. After a
  // failure the previously set page remains.
  SetScriptFile(ScriptPage());
  co_return 0;
}

// Answers without changing anything on the device: a missing archive is not copied, and a failed
// check is logged as a warning and counts as not extracted.
engine::Task<bool> ScriptDownloader::AlreadyExtractTask() {
  std::error_code ec;
  if (!fs::is_regular_file(WorkingArchive(), ec)) co_return false;
  try {
    engine::Task<bool> check = foundation::ZipFileEx::AlreadyExtractToDirectory(WorkingArchive(), ScriptFolder());
    co_return co_await check;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Warn("ScriptDownloader: the script archive cannot be checked: {}", e.what());
    co_return false;
  }
}

}  // namespace net
