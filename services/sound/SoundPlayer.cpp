#include "services/sound/SoundPlayer.h"

#include <memory>

#include "foundation/appstate/Services.h"
#include "foundation/core/Exceptions.h"
#include "services/sound/SoundManager.h"
#include "ui/dialogs/DialogSound.h"

namespace services {
namespace {

// Engine-owned, so what holds it never dangles: it asks for the player on every call.
class SoundPlayerService : public ui::IDialogSound, public foundation::IScriptTarget {
 public:
  int PlaySeByName(const std::string& cueName, bool isAllocateChannel, const std::string& sheetName) override {
    auto* p = SoundPlayer::TryInstance();
    return p ? p->PlaySeByName(cueName, isAllocateChannel, sheetName) : -1;
  }
  std::pair<std::string, std::string> CueNames(int soundPair) override {
    auto* settings = SoundSettings::Instance();
    if (!settings) return {};
    const SoundPairSet& set = (*settings)[static_cast<SoundPair>(soundPair)];
    return {set.inCueName, set.outCueName};
  }
  void PlaySE_Maru() override {
    if (auto* p = SoundPlayer::TryInstance()) p->PlaySE_Maru();
  }
  int PlayBgmByName(const std::string& cueName) override {
    auto* p = SoundPlayer::TryInstance();
    return p ? p->PlayBgmByName(cueName) : -1;
  }
  void StopBgm() override {
    if (auto* p = SoundPlayer::TryInstance()) p->StopBgm();
  }
  void SetSelectorLabel(const std::string& selector, const std::string& label) override {
    if (auto* m = SoundManager::TryInstance()) m->SetSelectorLabel(selector, label);
  }
  // Without a manager there is nothing to wait for.
  bool IsInitialized() const override {
    auto* m = SoundManager::TryInstance();
    return !m || m->Initialized;
  }

  foundation::JsonValue Invoke(const std::string& operation, const std::vector<foundation::JsonNode>& args) override {
    auto* p = SoundPlayer::TryInstance();
    if (!p) throw foundation::InvalidOperationException("Sound: the sound player is gone");
    auto text = [&](std::size_t i) { return i < args.size() ? args[i].GetNoException<std::string>("") : std::string(); };
    auto flag = [&](std::size_t i, bool d) { return i < args.size() ? args[i].GetNoException<bool>(d) : d; };
    auto number = [&](std::size_t i) { return i < args.size() ? args[i].GetNoException<int>(-1) : -1; };
    if (operation == "PlaySeByName") return p->PlaySeByName(text(0), flag(1, true), text(2));
    if (operation == "PlaySysSeByName") return p->PlaySysSeByName(text(0), flag(1, true));
    if (operation == "PlayJingleSeByName") return p->PlayJingleSeByName(text(0), flag(1, true));
    if (operation == "PlayCharSeByName") return p->PlayCharSeByName(text(0), flag(1, true));
    if (operation == "PlayBgmByName") return p->PlayBgmByName(text(0), flag(1, false), flag(2, true));
    if (operation == "StopBgm") return p->StopBgm(), foundation::JsonValue();
    if (operation == "Stop") return p->Stop(number(0)), foundation::JsonValue();
    if (operation == "Pause") return p->Pause(number(0)), foundation::JsonValue();
    if (operation == "Resume") return p->Resume(number(0)), foundation::JsonValue();
    if (operation == "PlaySE_Cursor") return p->PlaySE_Cursor(), foundation::JsonValue();
    if (operation == "PlaySE_Delete") return p->PlaySE_Delete(), foundation::JsonValue();
    if (operation == "PlaySE_Maru") return p->PlaySE_Maru(), foundation::JsonValue();
    if (operation == "PlaySE_OK") return p->PlaySE_OK(), foundation::JsonValue();
    if (operation == "PlaySE_Scroll") return p->PlaySE_Scroll(), foundation::JsonValue();
    throw foundation::InvalidOperationException("Sound has no operation " + operation);
  }
  bool registered = false;
};

SoundPlayerService* Service() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<SoundPlayerService>() : nullptr;
}

SoundManager* Manager() { return SoundManager::TryInstance(); }

}  // namespace

void InstallSoundPlayerServices() {
  auto& e = engine::Engine::Current();
  if (Service()) return;
  auto service = std::make_shared<SoundPlayerService>();
  e.SetService(service);
  e.SetService<foundation::ISoundPlayer>(service);
  ui::DialogSound::Set(service);
}

void SoundPlayer::Start() {
  InstallSoundPlayerServices();
  auto* service = Service();
  auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>();
  if (service && registry && !service->registered) {
    registry->AddTarget(service, ScriptTargetName);
    service->registered = true;
  }
}

int SoundPlayer::PlaySeByName(const std::string& cueName, bool isAllocateChannel, const std::string&) {
  auto* m = Manager();
  return m ? m->PlaySE(cueName, false, isAllocateChannel, true) : -1;
}
int SoundPlayer::PlaySysSeByName(const std::string& cueName, bool isAllocateChannel) {
  return PlaySeByName(cueName, isAllocateChannel);
}
int SoundPlayer::PlayJingleSeByName(const std::string& cueName, bool isAllocateChannel) {
  return PlaySeByName(cueName, isAllocateChannel);
}
int SoundPlayer::PlayCharSeByName(const std::string& cueName, bool isAllocateChannel) {
  return PlaySeByName(cueName, isAllocateChannel);
}
int SoundPlayer::PlayBgmByName(const std::string& cueName, bool, bool) {
  auto* m = Manager();
  return m ? m->PlayBgm(cueName, true) : -1;
}
void SoundPlayer::StopBgm() {
  if (auto* m = Manager()) m->StopBgm();
}
void SoundPlayer::Stop(int ch) {
  if (auto* m = Manager()) m->Stop(ch);
}
void SoundPlayer::Pause(int ch) {
  if (auto* m = Manager()) m->Pause(ch);
}
void SoundPlayer::Resume(int ch) {
  if (auto* m = Manager()) m->Resume(ch);
}
void SoundPlayer::PlaySE_Cursor() { PlaySeByName("se_sys_cursor01", false); }
void SoundPlayer::PlaySE_Delete() { PlaySeByName("se_sys_delete01", false); }
void SoundPlayer::PlaySE_Maru() { PlaySeByName("se_sys_maru01", false); }
void SoundPlayer::PlaySE_OK() { PlaySeByName("se_sys_ok01", false); }
void SoundPlayer::PlaySE_Scroll() { PlaySeByName("se_sys_scroll01", false); }

}  // namespace services
