/*
 * Brings each listed sound sheet into the audio player: its archive is bound first, then the sheet
 * text is loaded, parsed and added under the archive id stored in the entry. That id links the
 * steps, since adding a sheet needs it and unloading releases it. The loads run as coroutines
 * holding pointers into m_soundLoadList, so the list must not be resized or replaced while they
 * run.
 */
#include "net/download/SoundLoader.h"

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioPlayer.h"
#include "net/download/FilesDownloader.h"

namespace net {
namespace fs = std::filesystem;

void SoundLoadData::Unbind() {
  // The engine check lets an entry be released after the engine has gone. Clearing BindID makes a
  // second call harmless.
  Binder = false;
  if (BindID != 0 && engine::Engine::HasCurrent()) engine::AudioPlayer::Get().UnbindArchive(BindID);
  BindID = 0;
}

bool SoundLoader::IsLocalSoundFileExist() const {
  std::error_code ec;
  // Entries without an archive name are passed over, and the error_code overload makes an
  // unreadable path count as absent instead of throwing.
  for (const auto& entry : m_soundLoadList)
    if (!entry.CpkFileName.empty() && fs::is_regular_file(FilesDownloader::FilesFolder() / entry.CpkFileName, ec))
      return true;
  return false;
}

engine::Task<void> SoundLoader::LoadAdditionalSoundDatas() {
  std::vector<engine::Task<void>> loads;
  for (auto& entry : m_soundLoadList) loads.push_back(LoadAdditionalSoundData(&entry));
  engine::Task<void> all = engine::WhenAll(std::move(loads));
  co_await all;
}

engine::Task<void> SoundLoader::BindCpk(SoundLoadData* loadData, std::string cpkPath) {
  std::string error;
  loadData->BindID = engine::AudioPlayer::Get().BindArchive(cpkPath, error);
  co_await engine::NextFrame();
  // An id of 0 is not thrown as an error: the caller goes on and adds the sheet with no archive
  // behind it.
  if (loadData->BindID == 0) {
    loadData->Unbind();
    engine::Log::Warn("Failed to bind CPK. (path={}) {}", cpkPath, error);
  }
}

engine::Task<void> SoundLoader::LoadAdditionalSoundData(SoundLoadData* loadData) {
  if (!loadData->CpkFileName.empty()) {
    loadData->Binder = true;
    const fs::path archive = FilesDownloader::FilesFolder() / loadData->CpkFileName;
    std::error_code ec;
    // With the archive absent the load ends quietly and the sheet is not added.
    if (!fs::is_regular_file(archive, ec)) co_return;
    engine::Task<void> bind = BindCpk(loadData, archive.string());
    co_await bind;
  }
  auto& assets = engine::Assets::Get();
  auto load = assets.LoadAssetAsync<engine::TextAsset>("Sound/" + loadData->SheetName, engine::AssetOwner(this));
  std::function<bool()> loaded = [load] { return load.IsDone(); };
  co_await engine::WaitUntil(loaded);
  if (load.Status() != engine::AsyncOperationStatus::Succeeded || !load.Result()) {
    engine::Log::Warn("SoundLoader: the cue sheet {} cannot be loaded: {}", loadData->SheetName, load.OperationException());
    auto handle = load;
    handle.Release();
    loadData->Unbind();
    co_return;
  }
  std::string error;
  auto sheet = engine::CueSheet::Parse(load.Result()->text, loadData->SheetName, error);
  // Released only now because Parse reads the text out of the loaded asset.
  auto handle = load;
  handle.Release();
  if (!sheet) {
    loadData->Unbind();
    throw std::runtime_error("the cue sheet " + loadData->SheetName + " is broken: " + error);
  }
  // UnloadAdditionalSound removes sheets by SheetName, so the sheet must carry exactly that name
  // whatever its text says.
  sheet->name = loadData->SheetName;
  if (!engine::AudioPlayer::Get().AddCueSheet(std::move(*sheet), loadData->BindID)) {
    loadData->Unbind();
    throw std::runtime_error("the cue sheet " + loadData->SheetName + " cannot be added");
  }
  if (auto* registry = engine::Engine::Current().GetService<ISoundSheetRegistry>()) {
    engine::Task<void> reg = registry->RegisterSheetName(loadData->SheetName);
    co_await reg;
  }
}

void SoundLoader::UnloadAdditionalSound() {
  auto& player = engine::AudioPlayer::Get();
  // Sheets go before their archives, so that no added sheet still refers to an archive already
  // released.
  for (const auto& entry : m_soundLoadList) player.RemoveCueSheet(entry.SheetName);
  for (auto& entry : m_soundLoadList) entry.Unbind();
}

void SoundLoader::OnDisable() {
  for (auto& entry : m_soundLoadList) entry.Unbind();
}

}  // namespace net
