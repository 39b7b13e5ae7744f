/*
 * Assembles the running game from the content folder and flushes its records at the end. StartGame
 * reads the catalogue and the scene graph first, then creates the managers, the wipes, the
 * initializer and the transition manager, and starts the graph last, when everything it may call
 * on exists. On the way out, BeginQuitFlush starts the pending writes and IsQuitFlushDone is
 * polled until the upload has ended.
 */
#include "boot/GameBoot.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "boot/BootStage.h"
#include "boot/DynamicPrefabManager.h"
#include "boot/Fade.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/Services.h"
#include "foundation/appstate/UserDic.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/presentation/FramerateController.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"
#include "net/download/SoundLoader.h"
#include "net/purchase/PurchaseManager.h"
#include "net/purchase/WalletManager.h"

namespace boot {
namespace {

// Relative web pages of the game parameters live on the network manager's information host.
class NetInformationHost : public foundation::IInformationHost {
 public:
  std::string GetInformationHost() const override {
    auto* nm = net::NetManager::Instance();
    // Without a network manager the host is empty, so callers get a string in either case.
    return nm ? nm->GetInformationHost() : std::string();
  }
};

template <class T>
void EnsureService(std::shared_ptr<T> service) {
  auto& e = engine::Engine::Current();
  // A service registered earlier is kept and the new one dropped, so a caller can put its own
  // implementation in place before the start.
  if (!e.GetService<T>()) e.SetService<T>(std::move(service));
}

// StartGame lets this run detached, because AppData may start only in a later frame. The flag is
// set once the instance exists and has started, which also makes the unchecked pointer after the
// wait valid.
engine::Task<void> ApplyUpdatable(bool updatable) {
  std::function<bool()> started = [] {
    auto* app = foundation::AppData::TryInstance();
    return app && app->IsStarted();
  };
  co_await engine::WaitUntil(started);
  foundation::AppData::TryInstance()->SetIsUpdatable(updatable);
}

// The register of the screens loaded on demand, from its list; a list that cannot be read registers
// nothing (logged) and the screens are then made where they are asked for.
void AddDynamicPrefabRegister(engine::GameObject* owner, const std::filesystem::path& file) {
  auto text = engine::Files::ReadFile(file);
  // Parsing runs with exceptions off: malformed text gives a discarded value and a missing file a
  // null one. Neither is an object, so both end in the warning below.
  auto list = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!list.is_object() || !list.contains("prefabs") || !list["prefabs"].is_array()) {
    engine::Log::Warn("GameBoot: the dynamic templates {} cannot be read", file.string());
    return;
  }
  auto textAt = [](const nlohmann::json& object, const char* key) {
    // A missing key or a value of another type reads as an empty string, so a flawed entry does
    // not throw.
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto* reg = owner->AddComponent<DynamicPrefabRegister>();
  // When no object of that name is found, m_parent keeps its default.
  if (auto* parent = engine::Engine::Current().Find(textAt(list, "parent"))) reg->m_parent = parent->transform();
  for (const auto& entry : list["prefabs"])
    if (entry.is_object()) reg->m_prefabs.push_back({textAt(entry, "name"), textAt(entry, "asset")});
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void CreateSystemManagers() {
  auto& e = engine::Engine::Current();
  // The object itself is the marker that the managers exist: a second call finds it and changes
  // nothing.
  if (e.Find("SystemManagers")) return;
  net::WalletManager::RegisterServices();
  EnsureService<net::IPurchaseManager>(std::make_shared<net::PurchaseManager>());
  EnsureService<foundation::IInformationHost>(std::make_shared<NetInformationHost>());
  RegisterStageServices();
  (void)net::NetUtil::Instance();
  (void)foundation::SaveData::Instance();
  // Created after the services and the two singletons, so these are already there when the
  // components below are added.
  auto* go = engine::GameObject::Create("SystemManagers");
  engine::DontDestroyOnLoad(go);
  go->AddComponent<net::NetManager>();
  go->AddComponent<foundation::AppData>();
  go->AddComponent<foundation::Inventory>();
  go->AddComponent<foundation::UserDic>();
  go->AddComponent<net::SoundLoader>();
}

void BeginQuitFlush() {
  // Only records whose owner has started are written.
  if (auto* app = foundation::AppData::TryInstance(); app && app->IsStarted()) {
    // Releasing the held writes writes a pending request at once.
    app->SetLazyWriteBack(true);
    app->SetLazyWriteBack(false);
  }
  if (auto* inventory = foundation::Inventory::TryInstance(); inventory && inventory->IsStarted()) {
    auto& items = foundation::Inventory::Items();
    // The request is cleared and the save made here directly, so the same request does not stay
    // pending for a later frame.
    if (items.IsSaveRequested()) {
      items.ClearSaveRequest();
      items.Save(false);
    }
  }
  auto& save = foundation::SaveData::Instance();
  // Asks only when an upload is already pending; save data without changes to send causes none.
  if (save.IsLoaded && save.IsUploadRequested()) save.UploadRequest(true);
}

bool IsQuitFlushDone() {
  auto& save = foundation::SaveData::Instance();
  // Save data that was never loaded counts as done. Otherwise both states must be over: a request
  // that is pending but not yet running still gives false.
  return !save.IsLoaded || (!save.IsUploadRequested() && !save.IsUploadRunning());
}

// Each failure returns before the system managers are created, and a graph that does not load
// takes its container object with it. The caller may then try again; a catalogue that was read
// stays loaded and is not read twice. The error text is written only when the caller passed a
// string.
bool StartGame(const BootOptions& options, std::string* error) {
  auto& e = engine::Engine::Current();
  auto& assets = engine::Assets::Get();
  // A folder set earlier stays in force for the assets, while the catalogue, graph and screen list
  // paths below are still built from the options.
  if (assets.contentFolder().empty()) assets.SetContentFolder(options.contentFolder);
  if (!assets.LocalCatalog()) {
    const auto catalog = options.contentFolder / "catalog.json";
    if (!assets.LoadLocalCatalog(catalog)) {
      if (error) *error = "the asset catalogue " + catalog.string() + " cannot be read";
      return false;
    }
  }
  const auto graphPath = options.contentFolder / options.graphFile;
  auto text = engine::Files::ReadFile(graphPath);
  auto graphJson = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!graphJson.is_object()) {
    if (error) *error = "the scene graph " + graphPath.string() + " cannot be read";
    return false;
  }

  auto* containerGo = engine::GameObject::Create(SceneTransitionContainer::kGraphName);
  engine::DontDestroyOnLoad(containerGo);
  auto* container = containerGo->AddComponent<SceneTransitionContainer>();
  std::string graphError;
  if (!container->Load(graphJson, &graphError)) {
    if (error) *error = "the scene graph " + graphPath.string() + ": " + graphError;
    engine::Destroy(containerGo);
    return false;
  }
  // Has to stand between Load and Begin: the behaviours are added to the loaded graph, before it
  // starts.
  if (auto* behaviours = e.GetService<IStateBehaviours>()) behaviours->AddTo(*container);
  CreateSystemManagers();

  auto* fadeGo = engine::GameObject::Create("Fade");
  engine::DontDestroyOnLoad(fadeGo);
  fadeGo->AddComponent<Fade>();
  auto* dynamicGo = engine::GameObject::Create("DynamicPrefabManager");
  engine::DontDestroyOnLoad(dynamicGo);
  dynamicGo->AddComponent<DynamicPrefabManager>();
  // An empty file name skips the register altogether, without the warning an unreadable list
  // gives.
  if (!options.dynamicPrefabsFile.empty()) AddDynamicPrefabRegister(dynamicGo, options.contentFolder / options.dynamicPrefabsFile);
  auto* initGo = engine::GameObject::Create("Initializer");
  engine::DontDestroyOnLoad(initGo);
  initGo->AddComponent<Initializer>();
  // Half the display rate while nobody touches the screen (a window only: headless has no display).
  initGo->AddComponent<foundation::FramerateController>();
  auto* managerGo = engine::GameObject::Create("SceneTransitionManager");
  auto* manager = managerGo->AddComponent<SceneTransitionManager>();

  ApplyUpdatable(options.updatable).Forget();
  if (options.printSceneChanges) {
    const auto start = options.processStart;
    // Allocated before the hook exists, so the lambda can hold a pointer to its own subscription.
    // The assignment below fills it, and the first call disposes of it, which makes the hook run
    // once.
    auto firstFrame = std::make_shared<engine::Subscription>();
    *firstFrame = e.AddFrameHook(engine::FramePhase::PostLateUpdate, [start, firstFrame] {
      std::printf("start-up: first frame %.0f ms\n", MillisecondsSince(start));
      std::fflush(stdout);
      firstFrame->Dispose();
    });
    // Shared by the copies of the lambda, so a later return to the title prints its scene line but
    // no second timing.
    auto titleShown = std::make_shared<bool>(false);
    manager->StageChanged.Subscribe([start, titleShown](const std::string& stage) {
      std::printf("scene: %s\n", stage.c_str());
      if (stage == "Title" && !*titleShown) {
        *titleShown = true;
        std::printf("start-up: title ready %.0f ms\n", MillisecondsSince(start));
      }
      // Flushed for each change, so that the lines also appear promptly when the output goes to a
      // pipe or a file.
      std::fflush(stdout);
    }).AddTo(managerGo->disposables());
  }
  // Last, because the stages that start here may use the managers and objects created above.
  container->Begin();
  return true;
}

}  // namespace boot
