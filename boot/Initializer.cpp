/*
 * Brings the game to its initialised state and lets others wait for it. AwakeChild prepares the
 * random source, tweens and culture, then Start launches StartupTask, which awaits the system,
 * settings and master data steps together. Each step sets its bit in Initialized when it succeeds;
 * after a failure a notice is shown and the steps without a bit run again. WaitForInitialized and
 * the status service read the result through the instance.
 */
#include "boot/Initializer.h"

#include <array>
#include <utility>

#include "boot/AssetAwait.h"
#include "boot/BootScreens.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "foundation/appstate/GlobalParameter.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/DateTime.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/Setup.h"

namespace boot {
namespace {

// The start-up's status as the app state reads it.
class InitializerStatus : public foundation::IStartupStatus {
 public:
  bool IsInitialized() const override {
    const Initializer* init = Initializer::TryInstance();
    // No Initializer yet, or none any more, reads as not initialised.
    return init && init->IsInitialized();
  }
};

// Cultures the runtime knows, in its order: (English name, culture name).
constexpr std::array<std::pair<const char*, const char*>, 8> kCultures{{{"Japanese", "ja-JP"},
                                                                        {"English", "en-US"},
                                                                        {"Korean", "ko-KR"},
                                                                        {"Chinese", "zh-CN"},
                                                                        {"French", "fr-FR"},
                                                                        {"German", "de-DE"},
                                                                        {"Spanish", "es-ES"},
                                                                        {"Italian", "it-IT"}}};

std::string& CultureState() { return foundation::Singleton<std::string>::Instance(); }

}  // namespace

// The match is exact, including case: "German" gives "de-DE", while "german" or a language outside
// the table gives no value.
std::optional<std::string> Initializer::GetCulterDefault(const std::string& language) {
  for (const auto& [english, name] : kCultures)
    if (language == english) return std::string(name);
  return std::nullopt;
}

const std::string& Initializer::CurrentCulture() { return CultureState(); }

void Initializer::AwakeChild() {
  auto& e = engine::Engine::Current();
  if (!e.GetService<foundation::IStartupStatus>())
    e.SetService<foundation::IStartupStatus>(std::make_shared<InitializerStatus>());
  // 1. The random source from the local time in ticks, its low 32 bits as a signed number.
  const auto ticks = foundation::UtcClock::Now().ToLocalTime().ticks;
  // The inner cast keeps the low 32 bits and the next one extends the sign: low bits 0xFFFFFFFF
  // become -1 and reach InitState as 0xFFFFFFFFFFFFFFFF.
  e.random.InitState(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(ticks))));
  // 2. The tween facility, with room for 300 tweens and 200 sequences.
  engine::TweenManager::Of(e).SetCapacity(300, 200);
  // 3. The culture of the device's language, when the runtime knows one of that English name.
  if (auto culture = GetCulterDefault(SystemLanguage)) CultureState() = *culture;
  // 4.
  _dummyLinker();
}

// Takes the world camera off the canvas and puts the same one back, so the canvas ends with the
// camera it had. Without a "UICanvas" object nothing happens.
void Initializer::_dummyLinker() {
  engine::GameObject* go = engine::Engine::Current().Find("UICanvas");
  if (!go) return;
  if (auto* canvas = go->GetComponent<engine::Canvas>()) {
    auto* camera = canvas->worldCamera();
    canvas->SetWorldCamera(nullptr);
    canvas->SetWorldCamera(camera);
  }
}

void Initializer::Start() { StartupTask().Forget(); }

void Initializer::OnDestroy() {
  SingletonBehaviour<Initializer>::OnDestroy();
  // The handle is valid only if a settings load was begun and not yet released.
  if (m_settingHandle.IsValid()) m_settingHandle.Release();
}

engine::Task<void> Initializer::StartupTask() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  for (;;) {
    // Only the steps still missing run again after a failure: bits are never taken back.
    std::vector<engine::Task<void>> steps;
    // The first pass normally holds all three steps. If only the master data fails while the other
    // two finish, the next pass holds that step alone.
    if (!Has(InitFlag::SystemManager)) steps.push_back(_initializeSystemManager());
    if (!Has(InitFlag::SettingData)) steps.push_back(_initializeSettings());
    if (!Has(InitFlag::MasterData)) steps.push_back(_initializeMasterData());
    std::string failure;
    try {
      co_await engine::WhenAll(std::move(steps));
    } catch (const engine::OperationCanceledException&) {
      // A cancelled wait means the start-up is being abandoned, so it passes on instead of showing
      // the retry notice.
      throw;
    } catch (const std::exception& e) {
      // Only the text is kept here, because C++ does not allow co_await inside a catch handler;
      // the notice is awaited after it.
      failure = e.what();
    }
    if (failure.empty()) break;
    m_failures.push_back(failure);
    engine::Log::Error("Initializer: the start-up failed: {}", failure);
    engine::Task<int> notice = ScreensOrHeadless().NoticeTask(kRetryText, {kRetryButton});
    co_await notice;
    // Leaves a frame between two attempts and, through the token, ends the loop if the Initializer
    // was destroyed while the notice was open.
    co_await engine::NextFrame(alive);
  }
  // 2 to 4 in one go: a waiter sees both flags in the same frame.
  _initializeDebugSystem();
  if (auto* container = foundation::GlobalParameter::Container()) container->SetBool(kSystemInitialized, true);
  ScreensOrHeadless().BackKeyInitialize();
}

engine::Task<void> Initializer::_initializeSystemManager() {
  // A step supplied from outside replaces the built-in work. With neither a step nor a container
  // there is nothing to do, and the bit is still set.
  if (systemManagerStep) {
    engine::Task<void> step = systemManagerStep();
    co_await step;
  } else if (auto* container = SceneTransitionContainer::TryInstance()) {
    foundation::GlobalParameter::Instance().Init(container->StateGraph());
  }
  // Reached only when the work above did not throw, so a failed step keeps its bit clear and is
  // picked up by the next pass. The other steps follow the same rule.
  Initialized |= static_cast<std::int32_t>(InitFlag::SystemManager);
}

engine::Task<void> Initializer::_initializeSettings() {
  if (settingsStep) {
    engine::Task<void> step = settingsStep();
    co_await step;
  } else {
    engine::Task<void> load = LoadSettings();
    co_await load;
  }
  Initialized |= static_cast<std::int32_t>(InitFlag::SettingData);
}

engine::Task<void> Initializer::_initializeMasterData() {
  if (masterDataStep) {
    engine::Task<void> step = masterDataStep();
    co_await step;
  } else {
    // The setup has to precede the manager's InitTask, and it runs again with each repeated
    // attempt.
    net::Setup::Init();
    engine::Task<void> load = net::MstManager::Instance().InitTask();
    co_await load;
  }
  Initialized |= static_cast<std::int32_t>(InitFlag::MasterData);
}

void Initializer::_initializeDebugSystem() { Initialized |= static_cast<std::int32_t>(InitFlag::DebugCanvas); }

engine::Task<void> Initializer::LoadSettings() {
  SettingsAssets::Install();
  // A handle can be left from an earlier attempt, since it is stored before the load is known to
  // succeed.
  if (m_settingHandle.IsValid()) UnloadSettings();
  auto handle = engine::Assets::Get().LoadAssetsAsync<SettingsAsset>(kSettingsLabel);
  // Stored before the await so that OnDestroy can release the load even while it is pending.
  m_settingHandle = handle;
  engine::Task<std::vector<std::shared_ptr<SettingsAsset>>> load = AwaitHandle(handle);
  m_settingFiles = co_await load;
  for (auto& asset : *m_settingFiles)
    if (asset->initializer) asset->initializer->Setup();
}

// The order matters: Clear runs while the assets are still held, then the list is dropped, and the
// handle is released last.
void Initializer::UnloadSettings() {
  if (m_settingFiles)
    for (auto& asset : *m_settingFiles)
      if (asset->initializer) asset->initializer->Clear();
  m_settingFiles.reset();
  if (m_settingHandle.IsValid()) m_settingHandle.Release();
}

engine::Task<void> Initializer::WaitForInitialized(engine::CancellationToken token) {
  // The first check comes with the next update phase, also when the start-up has finished already.
  co_await engine::NextFrame(token);
  // Asks for the instance on every check, so a caller may begin waiting before the Initializer has
  // been created.
  std::function<bool()> ready = [] {
    const Initializer* init = TryInstance();
    return init && init->IsInitialized();
  };
  co_await engine::WaitUntil(ready, token);
}

}  // namespace boot
