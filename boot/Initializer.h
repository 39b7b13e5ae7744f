#pragma once
// The entry into the game's own logic: one scene object of the first scene. Its creation seeds the random
// source, takes the device's culture and resets the "UICanvas" camera link; its start-up task then brings
// up the global parameters, the settings assets (label "Settings") and the master data at once, and when
// all three stand sets "System Initialized" and starts the back-key handling. Every component that needs
// a ready game awaits WaitForInitialized first.
//
// A start-up step that fails does not leave the game waiting without end: the failure is logged, a retry
// notice is shown, and the steps whose bit is still missing run again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/SettingsAssets.h"
#include "engine/Task.h"
#include "engine/assets/AsyncOperationHandle.h"
#include "foundation/core/Singleton.h"

namespace boot {

// Bits of the start-up; there is no member with value 1.
enum class InitFlag : std::int32_t { DebugCanvas = 2, SystemManager = 4, MasterData = 8, SettingData = 16 };

class Initializer : public foundation::SingletonBehaviour<Initializer> {
 public:
  static constexpr std::int32_t kInitializedMask = 30;
  static constexpr const char* kSettingsLabel = "Settings";
  static constexpr const char* kSystemInitialized = "System Initialized";
  static constexpr const char* kRetryText = "起動に失敗しました。\n通信環境の良い所で再度お試しください。";
  static constexpr const char* kRetryButton = "リトライ";

  std::int32_t Initialized = 0;
  bool IsInitialized() const { return (Initialized & kInitializedMask) == kInitializedMask; }
  bool Has(InitFlag flag) const { return (Initialized & static_cast<std::int32_t>(flag)) != 0; }

  // Loads the "Settings" assets and sets up each that implements the settings-initializer contract.
  engine::Task<void> LoadSettings();
  // Clears each loaded settings asset (in list order) and releases the list.
  void UnloadSettings();
  const std::vector<std::shared_ptr<SettingsAsset>>* SettingFiles() const {
    return m_settingFiles ? &*m_settingFiles : nullptr;
  }

  // Ends at the first per-frame check (never in the calling frame) at which an initializer exists and is
  // initialised.
  static engine::Task<void> WaitForInitialized(engine::CancellationToken token = {});
  // The culture whose English name is `language` among the known ones ("Japanese" -> "ja-JP"); none
  // for a name the list lacks.
  static std::optional<std::string> GetCulterDefault(const std::string& language);
  // The culture of the main thread as the start-up set it ("" until then).
  static const std::string& CurrentCulture();

  // The start-up's failures (one per failed attempt), for the developer tools and tests.
  const std::vector<std::string>& Failures() const { return m_failures; }
  // Hooks the steps (tests); an empty one keeps the real step.
  std::function<engine::Task<void>()> systemManagerStep, settingsStep, masterDataStep;
  // The device's language as the engine spells it (English by default).
  static inline std::string SystemLanguage = "English";

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> StartupTask();
  engine::Task<void> _initializeSystemManager();
  engine::Task<void> _initializeSettings();
  engine::Task<void> _initializeMasterData();
  void _initializeDebugSystem();
  void _dummyLinker();

  std::optional<std::vector<std::shared_ptr<SettingsAsset>>> m_settingFiles;
  engine::AsyncOperationHandle<std::vector<std::shared_ptr<SettingsAsset>>> m_settingHandle;
  std::vector<std::string> m_failures;
};

}  // namespace boot
