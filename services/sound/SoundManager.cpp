/*
 * Maps cue names to sheets and plays them through a shared source or a channel. Startup fills
 * CueSheetPair before Initialized turns true, and the play methods look cues up there, so a cue
 * asked for before its sheet is registered fails like an unknown one. A channel number is an index
 * into Channels: it names a slot, not a sound, and once its cue has ended the slot can be given to
 * another.
 */
#include "services/sound/SoundManager.h"

#include <algorithm>
#include <functional>

#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"
#include "foundation/appstate/AppData.h"

namespace services {

const std::vector<std::string> SoundManager::DefaultSheetNames = {"bgm", "se_char", "se_jin",
                                                                  "se_puzzle", "se_st", "se_sys"};

std::string ToLowerCue(std::string name) {
  // The lambda takes unsigned char so that bytes above 127 compare as positive values and pass
  // through unchanged. 'P' is 'P' - 'A' + 'a' = 'p'; digits and underscores stay.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c); });
  return name;
}

// The task is kept in a member so that it lives as long as the manager while it waits across
// frames.
void SoundManager::Start() { m_startup = Startup(); }

void SoundManager::OnDestroy() {
  m_SECommonSource.Stop();
  m_BgmCommonSource.Stop();
  for (auto& ch : Channels) ch->Stop();
}

engine::Task<void> SoundManager::Startup() {
  auto token = GetCancellationTokenOnDestroy();
  std::function<bool()> settingsReady = [] { return SoundSettings::Instance() != nullptr; };
  // The settings may be set up after this object starts. The token ends the wait if the manager is
  // destroyed first.
  co_await engine::WaitUntil(settingsReady, token);
  std::vector<engine::Task<void>> registrations;
  for (const auto& name : DefaultSheetNames) registrations.push_back(RegisterSheetName(name));
  // Initialized must not turn true before each default sheet is entered or reported missing, as
  // callers wait on that flag before playing.
  co_await engine::WhenAll(std::move(registrations));
  // Only the groups turned off are touched; the others keep the volume the player already has.
  // Without saved data no volume changes.
  if (auto* app = foundation::AppData::Instance()) {
    if (!app->IsBgmVolumeEnable()) SetVolumeEnable(Group::BGM, false);
    if (!app->IsSeVolumeEnable()) SetVolumeEnable(Group::SE, false);
    if (!app->IsMimletSeVolumeEnable()) SetVolumeEnable(Group::VOICE, false);
  }
  Initialized = true;
}

engine::Task<void> SoundManager::RegisterSheetName(std::string sheetName) {
  // Sheets are whole once added to the player; a sheet still on its way would be awaited here.
  const engine::CueSheet* sheet = engine::AudioPlayer::Get().GetCueSheet(sheetName);
  if (!sheet) {
    engine::Log::Error("SoundManager: the cue sheet {} is not loaded; its cues cannot play", sheetName);
    co_return;
  }
  // Assignment overwrites, which is what lets a later sheet take over a cue name that an earlier
  // one entered.
  for (const auto& [cue, info] : sheet->cues) CueSheetPair[cue] = sheet->name;
  co_return;
}

std::string SoundManager::SheetOfCue(const std::string& cueName) const {
  auto it = CueSheetPair.find(cueName);
  return it == CueSheetPair.end() ? std::string() : it->second;
}

int SoundManager::PlaySE(std::string cueName, bool isLoop, bool isAllocateChannel, bool isToLower) {
  // The map is searched by exact key, so a mixed-case name is found only after lowering; pass
  // false when the name already has the sheet's spelling.
  if (isToLower) cueName = ToLowerCue(std::move(cueName));
  auto it = CueSheetPair.find(cueName);
  if (it == CueSheetPair.end()) {
    engine::Log::Error("SoundManager: no registered cue sheet has the cue \"{}\"", cueName);
    return -1;
  }
  // The shared source is reconfigured for each call and has no channel number, so -1 here does not
  // mean failure. A caller that must stop, pause or resume the sound needs a channel.
  if (!isAllocateChannel) {
    m_SECommonSource.cueSheet = it->second;
    m_SECommonSource.cueName = cueName;
    m_SECommonSource.loop = isLoop;
    m_SECommonSource.Play();
    return -1;
  }
  return AllocateChannelAndPlay(it->second, cueName, isLoop);
}

int SoundManager::PlayBgm(std::string cueName, bool isToLower) {
  if (isToLower) cueName = ToLowerCue(std::move(cueName));
  auto it = CueSheetPair.find(cueName);
  if (it == CueSheetPair.end()) {
    engine::Log::Error("SoundManager: no registered cue sheet has the music cue \"{}\"", cueName);
    return -1;
  }
  m_BgmCommonSource.cueSheet = it->second;
  m_BgmCommonSource.cueName = cueName;
  m_BgmCommonSource.Play();
  return -1;
}

int SoundManager::AllocateChannelAndPlay(const std::string& sheetName, const std::string& cueName, bool isLoop) {
  auto start = [&](SoundSource& source) {
    source.cueSheet = sheetName;
    source.cueName = cueName;
    source.loop = isLoop;
    source.Play();
  };
  for (std::size_t i = 0; i < Channels.size(); ++i) {
    const PlaybackStatus s = Channels[i]->status();
    // A paused channel is not free, so its sound can still be resumed. With channels 0 playing, 1
    // ended and 2 paused, the new cue goes to 1; if 1 were playing too, a fourth channel would be
    // added and 3 returned.
    if (s == PlaybackStatus::Stop || s == PlaybackStatus::PlayEnd) {
      start(*Channels[i]);
      return static_cast<int>(i);
    }
  }
  Channels.push_back(std::make_unique<SoundSource>());
  start(*Channels.back());
  return static_cast<int>(Channels.size()) - 1;
}

SoundSource* SoundManager::Channel(int ch) {
  // The -1 that the play methods answer lands here as null, so passing it on to Stop, Pause or
  // Resume is a no-op.
  return ch >= 0 && ch < static_cast<int>(Channels.size()) ? Channels[static_cast<std::size_t>(ch)].get() : nullptr;
}

void SoundManager::Stop(int ch) {
  if (auto* s = Channel(ch)) s->Stop();
}
void SoundManager::Pause(int ch) {
  if (auto* s = Channel(ch)) s->Pause();
}
void SoundManager::Resume(int ch) {
  if (auto* s = Channel(ch)) s->Resume();
}
void SoundManager::StopBgm() { m_BgmCommonSource.Stop(); }

void SoundManager::SetVolumeEnable(Group group, bool enable) {
  const char* category = nullptr;
  switch (group) {
    case Group::BGM: category = BgmCategory; break;
    case Group::SE: category = SECategory; break;
    case Group::VOICE: category = CharaSeCategory; break;
  }
  // A group value outside the three cases leaves the category null and changes no volume.
  if (!category) return;
  engine::AudioPlayer::Get().SetCategoryVolume(category, enable ? 1.0f : 0.0f);
}

void SoundManager::SetSelectorLabel(const std::string& selector, const std::string& label) {
  engine::AudioPlayer::Get().SetSelectorLabel(selector, label);
}

const engine::CueSheet* SoundManager::operator[](const std::string& sheetName) const {
  return engine::AudioPlayer::Get().GetCueSheet(sheetName);
}

}  // namespace services
