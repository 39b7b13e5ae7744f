#pragma once
// Registers the additional cue sheets that arrive after installation. A sheet's data is the asset
// "Sound/<SheetName>" of the asset catalogue (a cue sheet in JSON); its sounds, when it has any files, come
// from a sound archive among the file catalogue's entries ("files/<CpkFileName>", a zip of wave files),
// bound to the audio player before the sheet is added. The download procedure unloads everything before
// it replaces the archives and loads again afterwards.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Task.h"
#include "foundation/core/Singleton.h"

namespace net {

// One additional cue sheet and its archive binding.
struct SoundLoadData {
  std::string SheetName;
  std::string CpkFileName;  // empty: the sheet has no archive
  bool Binder = false;      // a binding was begun for this entry
  std::uint32_t BindID = 0; // the audio player's archive id; 0 for none

  // Releases the binding, if any.
  void Unbind();
};

using SoundLoadList = std::vector<SoundLoadData>;

// What the sound manager does with a registered sheet: make its cues playable by name. Found as an
// engine service; without one, adding the sheet to the audio player is all.
class ISoundSheetRegistry {
 public:
  virtual ~ISoundSheetRegistry() = default;
  virtual engine::Task<void> RegisterSheetName(std::string sheetName) = 0;
};

class SoundLoader : public foundation::SingletonDontDestroy<SoundLoader> {
 public:
  SoundLoadList m_soundLoadList;

  // True when an entry with an archive name finds that archive in the "files" folder.
  bool IsLocalSoundFileExist() const;
  // Loads every entry, all started at once; fails once all ran when any failed.
  engine::Task<void> LoadAdditionalSoundDatas();
  engine::Task<void> LoadAdditionalSoundData(SoundLoadData* loadData);
  // Removes every additional sheet, then releases every archive binding.
  void UnloadAdditionalSound();
  // Binds one archive; a failure is logged and leaves the entry unbound.
  engine::Task<void> BindCpk(SoundLoadData* loadData, std::string cpkPath);

 protected:
  void OnDisable() override;
};

}  // namespace net
