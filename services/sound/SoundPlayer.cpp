/*
 * Puts two fronts before the sound manager: SoundPlayer, the scene's singleton, and
 * SoundPlayerService, an engine service that the dialogs, lower layers and scripts hold. The
 * service keeps no pointer to the player and looks it up per call, then the player looks up the
 * manager, so either may be absent. Start installs the service first and then offers it to the
 * script registry. The C++ entry points answer a missing player with silence or -1, while the
 * script operations throw.
 */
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
  // The pair travels as an int, so the dialogs need not know SoundPair. A number without an entry
  // in the settings gives two empty names through operator[], the same answer as having no
  // settings.
  std::pair<std::string, std::string> CueNames(int soundPair) override {
    auto* settings = SoundSettings::Instance();
    if (!settings) return {};
    const SoundPairSet& set = (*settings)[static_cast<SoundPair>(soundPair)];
    return {set.inCueName, set.outCueName};
  }
  void PlaySE_Maru() override {
    if (auto* p = SoundPlayer::TryInstance()) p->PlaySE_Maru();
  }
  void SetVolumeEnable(int group, bool enable) override {
    // Volume and selector calls go straight to the manager, so they work even when no SoundPlayer
    // exists.
    if (auto* m = SoundManager::TryInstance()) m->SetVolumeEnable(static_cast<Group>(group), enable);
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

  // The scripts' "Sound": each operation asks for the player of the scene at call time.
  const foundation::ScriptBinding& GetBinding() const override {
    using foundation::ScriptArguments;
    using foundation::ScriptResult;
    // Shared by the script operations below. It throws rather than answering -1, so a script
    // learns that the player is gone instead of carrying on in silence.
    auto player = []() -> SoundPlayer& {
      auto* p = SoundPlayer::TryInstance();
      if (!p) throw foundation::InvalidOperationException("Sound: the sound player is gone");
      return *p;
    };
    using Self = SoundPlayerService;
    // Wraps a method taking a channel number as a script operation. The method pointer is captured
    // by value because the closure outlives this call inside the static binding.
    auto channelOp = [player](void (SoundPlayer::*fn)(int)) {
      return [player, fn](Self&, const ScriptArguments& a) {
        (player().*fn)(a.Get<int>(0));
        return ScriptResult();
      };
    };
    // The same for methods without arguments; the empty ScriptResult tells the script there is no
    // value.
    auto plainOp = [player](void (SoundPlayer::*fn)()) {
      return [player, fn](Self&, const ScriptArguments&) {
        (player().*fn)();
        return ScriptResult();
      };
    };
    // Wraps the methods that take a cue name and a channel flag. Their int goes back to the script
    // as a JSON number, so a script can keep it and pass it to "Stop", "Pause" or "Resume".
    auto cueOp = [player](int (SoundPlayer::*fn)(const std::string&, bool)) {
      return [player, fn](Self&, const ScriptArguments& a) {
        return ScriptResult(foundation::JsonValue((player().*fn)(a.Get<std::string>(0), a.Get<bool>(1))));
      };
    };
    // Built on the first call and shared afterwards, so the closures must not capture this service
    // or a player. Argument positions in a.Get follow the order of the parameter lists, whose
    // values stand in for omitted arguments; reordering a list means changing the indexes too.
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("SoundPlayer")
            .Custom<Self>("PlaySeByName", {{"cueName", ""}, {"isAllocateChannel", true}, {"sheetName", ""}},
                          [player](Self&, const ScriptArguments& a) {
                            return ScriptResult(foundation::JsonValue(
                                player().PlaySeByName(a.Get<std::string>(0), a.Get<bool>(1), a.Get<std::string>(2))));
                          })
            .Custom<Self>("PlaySysSeByName", {{"cueName", ""}, {"isAllocateChannel", true}}, cueOp(&SoundPlayer::PlaySysSeByName))
            .Custom<Self>("PlayJingleSeByName", {{"cueName", ""}, {"isAllocateChannel", true}},
                          cueOp(&SoundPlayer::PlayJingleSeByName))
            .Custom<Self>("PlayCharSeByName", {{"cueName", ""}, {"isAllocateChannel", true}},
                          cueOp(&SoundPlayer::PlayCharSeByName))
            .Custom<Self>("PlayBgmByName", {{"cueName", ""}, {"isLoop", false}, {"isAllocateChannel", true}},
                          [player](Self&, const ScriptArguments& a) {
                            // Index 1 is the loop flag and 2 the channel flag. PlayBgmByName
                            // ignores both, but they keep their places in the script's signature.
                            return ScriptResult(foundation::JsonValue(
                                player().PlayBgmByName(a.Get<std::string>(0), a.Get<bool>(1), a.Get<bool>(2))));
                          })
            .Custom<Self>("StopBgm", {}, plainOp(&SoundPlayer::StopBgm))
            .Custom<Self>("Stop", {{"ch", -1}}, channelOp(&SoundPlayer::Stop))
            .Custom<Self>("Pause", {{"ch", -1}}, channelOp(&SoundPlayer::Pause))
            .Custom<Self>("Resume", {{"ch", -1}}, channelOp(&SoundPlayer::Resume))
            .Custom<Self>("PlaySE_Cursor", {}, plainOp(&SoundPlayer::PlaySE_Cursor))
            .Custom<Self>("PlaySE_Delete", {}, plainOp(&SoundPlayer::PlaySE_Delete))
            .Custom<Self>("PlaySE_Maru", {}, plainOp(&SoundPlayer::PlaySE_Maru))
            .Custom<Self>("PlaySE_OK", {}, plainOp(&SoundPlayer::PlaySE_OK))
            .Custom<Self>("PlaySE_Scroll", {}, plainOp(&SoundPlayer::PlaySE_Scroll));
    return binding;
  }
  bool registered = false;
};

SoundPlayerService* Service() {
  // The engine check makes this answer null instead of asking for a current engine when there is
  // none.
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<SoundPlayerService>() : nullptr;
}

SoundManager* Manager() { return SoundManager::TryInstance(); }

}  // namespace

void InstallSoundPlayerServices() {
  auto& e = engine::Engine::Current();
  // A second call keeps the existing service, and with it the registered flag and the pointers
  // already handed out.
  if (Service()) return;
  auto service = std::make_shared<SoundPlayerService>();
  // One object is entered under its own type for Service(), as ISoundPlayer for the lower layers,
  // and as the dialogs' sound, so all of them share the same state.
  e.SetService(service);
  e.SetService<foundation::ISoundPlayer>(service);
  ui::DialogSound::Set(service);
}

void SoundPlayer::Start() {
  InstallSoundPlayerServices();
  auto* service = Service();
  auto* registry = foundation::FindService<foundation::IScriptTargetRegistry>();
  // The flag lives in the service, which outlasts the player, so a later player does not add the
  // target twice. If no registry exists yet the flag stays false and the next player's Start tries
  // again.
  if (service && registry && !service->registered) {
    // The cast selects the script-target base among the service's several bases.
    registry->AddTarget(static_cast<foundation::IScriptTarget*>(service), ScriptTargetName);
    service->registered = true;
  }
}

// The sheet name is accepted but ignored: the manager finds the sheet from the cue. With
// isAllocateChannel false the result is -1 even when the sound plays.
int SoundPlayer::PlaySeByName(const std::string& cueName, bool isAllocateChannel, const std::string&) {
  auto* m = Manager();
  return m ? m->PlaySE(cueName, false, isAllocateChannel, true) : -1;
}
// This and the next two differ in name only; all take the path of PlaySeByName, so a change there
// reaches them too.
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
// The named system sounds pass false to use the shared effect source: they take no channel from
// the pool, and their callers get no number to stop them by.
void SoundPlayer::PlaySE_Cursor() { PlaySeByName("se_sys_cursor01", false); }
void SoundPlayer::PlaySE_Delete() { PlaySeByName("se_sys_delete01", false); }
void SoundPlayer::PlaySE_Maru() { PlaySeByName("se_sys_maru01", false); }
void SoundPlayer::PlaySE_OK() { PlaySeByName("se_sys_ok01", false); }
void SoundPlayer::PlaySE_Scroll() { PlaySeByName("se_sys_scroll01", false); }

}  // namespace services
