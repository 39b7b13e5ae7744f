#pragma once
// Moves the game between its stages (title, download, home, puzzle). A stage is a list of object
// templates: a change instantiates the templates the new stage has and the old one lacks, releases the
// instances only the old one has (telling their before-destroy handlers first), keeps the shared ones,
// applies the stage's modifications and fades the new stage in once its own code has reported it ready
// (SendInitialized). Requests made while a change runs collapse into the last one, taken up after it.
// At start-up the manager shows the corporate logo until the first stage is ready.
//
// A change that fails part-way does not leave the game stuck: the failure is logged, the busy flag is
// cleared, the screen is faded back in and the next request is taken up.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot/Fade.h"
#include "boot/StageSetting.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/core/Singleton.h"

namespace boot {

class CorporateLogo;

// Told on the root components of every stage instance once a stage change has activated them.
class ILoadedEventHandler {
 public:
  virtual ~ILoadedEventHandler() = default;
  virtual void OnLoaded() = 0;
};

class SceneTransitionManager : public foundation::SingletonDontDestroy<SceneTransitionManager> {
 public:
  static constexpr const char* kStageInitialized = "Stage Initialized";

  struct PrefabInformation {
    std::string Reference;
    engine::Handle<engine::GameObject> Instance;
  };
  // Equality of two template references: by the key the catalogue evaluates them to. The hash only
  // speeds up the lookup; two different keys are never taken for one, however their hashes fall.
  struct AssetReferenceComparer {
    std::function<std::size_t(std::string_view)> hasher = [](std::string_view k) {
      return std::hash<std::string_view>{}(k);
    };
    static std::string_view Key(const std::string& reference) { return reference; }
    bool Equals(const std::string& x, const std::string& y) const { return Key(x) == Key(y); }
    std::size_t GetHashCode(const std::string& r) const { return hasher(Key(r)); }
  };
  struct StageRequest {
    std::shared_ptr<const StageSetting> stage;
    Fade::Target fadeOut, fadeIn;
  };

  std::string m_logoAsset = "Boot/CorporateLogo";
  StageRequest NextStage;

  // Sets "Stage Initialized" to false and makes this the pending request (replacing one not taken up).
  void LoadStage(std::shared_ptr<const StageSetting> stageSetting, Fade::Target fadeOut, Fade::Target fadeIn);
  // Releases every live stage instance (no fade), but the one holding `keep`, when given: a procedure
  // that purges the stage it runs in goes on to its end.
  engine::Task<void> PurgeStageTask(const engine::GameObject* keep = nullptr);
  static void SendInitialized();
  // Ends once "Stage Initialized" is true or absent (at once without a parameter container).
  static engine::Task<void> WaitForInitializedTask();
  // The references of `a` not in `b`, then those of `b` not in `a`, each distinct one once.
  static std::vector<std::string> GetXOR(const std::vector<std::string>& a, const std::vector<std::string>& b);
  static std::vector<std::string> GetXOR(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                         const AssetReferenceComparer& comparer);

  bool IsLoadRunning() const { return m_loadRunning; }
  const std::vector<PrefabInformation>& LoadedPrefabInformations() const { return m_loadedPrefabInformations; }
  CorporateLogo* Logo() const;
  // The stage shown now (its name once it has been faded in; "" before the first).
  const std::string& CurrentStageName() const { return m_currentStage; }
  // The name of each stage once its change has ended (faded in, or failed and faded back).
  engine::Subject<std::string> StageChanged;
  const std::vector<std::string>& Failures() const { return m_failures; }

 protected:
  void AwakeChild() override { m_loadRunning = true; }
  void Start() override;
  void Update() override;

 private:
  engine::Task<void> StartupTask();
  engine::Task<void> LoadStageImpl(StageRequest request);
  engine::Task<void> ChangeStage(const StageRequest& request, bool& changed);
  static engine::Task<void> unloadPrefabTask(engine::Handle<engine::GameObject> instance);
  static void UnloadFamily(engine::GameObject* parent);

  engine::Handle<CorporateLogo> m_corporateLogo;
  engine::Handle<engine::GameObject> m_logoObject;
  std::vector<PrefabInformation> m_loadedPrefabInformations;
  bool m_loadRunning = false;
  std::string m_currentStage;
  std::vector<std::string> m_failures;
};

}  // namespace boot
