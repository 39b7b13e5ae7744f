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
    std::function<void(double)> progress = [bar](double f) { bar->Report(static_cast<float>(f)); };
    engine::Task<void> copy = nm->DownloadFile(address, working.string(), progress, NetManager::AddressOrigin::Local);
    co_await copy;
    co_return;
  }
  engine::Files::CreateDirectories(working.parent_path());
  fs::path temp = working;
  temp += ".copy";
  std::error_code ec;
  fs::copy_file(shipped, temp, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temp, working, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("cannot copy the shipped script archive " + shipped.string());
  }
  bar->Report(1);
}

}  // namespace

fs::path ScriptDownloader::WorkingArchive() { return FilesDownloader::FilesFolder() / kArchiveName; }
fs::path ScriptDownloader::ShippedArchive() {
  return MasterDataSettings::Current().streamingAssetsFolder / kScriptFolderName / kArchiveName;
}
fs::path ScriptDownloader::ScriptFolder() { return engine::Files::DataFolder() / kScriptFolderName; }
fs::path ScriptDownloader::ScriptPage() { return ScriptFolder() / kScriptPageName; }
const fs::path& ScriptDownloader::ScriptFile() { return State().scriptFile; }
void ScriptDownloader::SetScriptFile(fs::path page) { State().scriptFile = std::move(page); }

std::vector<std::string> UnsafeArchiveEntries(const fs::path& archive, const fs::path& destination) {
  int err = 0;
  std::unique_ptr<zip_t, void (*)(zip_t*)> z(zip_open(archive.c_str(), ZIP_RDONLY, &err), &zip_discard);
  if (!z) throw std::runtime_error("the script archive " + archive.string() + " is not a readable zip file");
  std::vector<std::string> unsafe;
  const zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), 0);
    if (!name) throw std::runtime_error("the script archive " + archive.string() + " has an unreadable entry name");
    if (foundation::ZipFileEx::SafeTargetPath(destination, name).empty()) unsafe.emplace_back(name);
  }
  return unsafe;
}

engine::Task<std::int64_t> ScriptDownloader::ExtractScriptTask(IProgressBar* loadingBar, bool useStreamingAssetsOnly) {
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
    loadingBar->Next(1);
    const fs::path archive = WorkingArchive();
    const fs::path folder = ScriptFolder();
    std::function<std::vector<std::string>()> check = [archive, folder] { return UnsafeArchiveEntries(archive, folder); };
    engine::Task<std::vector<std::string>> checking = engine::RunOnWorker<std::vector<std::string>>(std::move(check));
    const std::vector<std::string> unsafe = co_await checking;
    if (!unsafe.empty())
      throw std::runtime_error("the script archive is refused: its entry \"" + unsafe.front() +
                               "\" would be written outside the script folder");
    foundation::ZipFileEx::Progress progress = [loadingBar](float f) { loadingBar->Report(f); };
    engine::Task<bool> extract = foundation::ZipFileEx::ExtractToDirectoryWithProgress(archive, folder, progress);
    co_await extract;
    loadingBar->Next(2);
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("ScriptDownloader: {}", e.what());
    loadingBar->Next(2);
    co_return -1;
  }
  SetScriptFile(ScriptPage());
  co_return 0;
}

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
