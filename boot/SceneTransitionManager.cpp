/*
 * Carries out stage changes as coroutines spread over frames. LoadStage only stores a request;
 * Update takes it up when no change runs, and LoadStageImpl compares the templates, runs
 * ChangeStage, handles its failure and finally dismisses the logo. m_loadRunning is the gate: it
 * is set from AwakeChild until StartupTask has seen the game initialised, and again while
 * templates are swapped. The parameter kStageInitialized runs beside it: LoadStage clears it, the
 * new stage's code sets it through SendInitialized, and ChangeStage waits for it before fading in.
 */
#include "boot/SceneTransitionManager.h"

#include <algorithm>
#include <unordered_set>

#include "boot/AssetAwait.h"
#include "boot/CorporateLogo.h"
#include "boot/Initializer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/GlobalParameter.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace boot {
namespace {

void SetStageInitialized(bool value) {
  if (auto* container = foundation::GlobalParameter::Container())
    container->SetBool(SceneTransitionManager::kStageInitialized, value);
}

// Takes the key by value so that the coroutine owns it across the suspension, when a caller's
// string might be gone; the error text still needs it.
engine::Task<engine::Handle<engine::GameObject>> InstantiateStripped(std::string key) {
  auto handle = engine::Assets::Get().InstantiateAsync(key, nullptr, false, true);
  engine::Task<engine::Handle<engine::GameObject>> load = AwaitHandle(handle);
  engine::Handle<engine::GameObject> go = co_await load;
  if (!go) throw std::runtime_error("the template '" + key + "' made no instance");
  StripClone(go.Get());
  co_return go;
}

}  // namespace

CorporateLogo* SceneTransitionManager::Logo() const { return m_corporateLogo.Get(); }

void SceneTransitionManager::Start() { StartupTask().Forget(); }

engine::Task<void> SceneTransitionManager::StartupTask() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  if (!m_logoAsset.empty()) {
    try {
      engine::Task<engine::Handle<engine::GameObject>> logo = InstantiateStripped(m_logoAsset);
      m_logoObject = co_await logo;
      m_logoObject->SetActive(true);
      m_corporateLogo = m_logoObject->GetComponent<CorporateLogo>();
    } catch (const engine::OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      // Without its logo the game still starts.
      engine::Log::Error("SceneTransitionManager: the logo cannot be shown: {}", e.what());
    }
  }
  engine::Task<void> ready = Initializer::WaitForInitialized(alive);
  co_await ready;
  m_loadRunning = false;
}

void SceneTransitionManager::Update() {
  if (m_loadRunning || !NextStage.stage) return;
  StageRequest request = std::move(NextStage);
  // Emptied before the change starts, so a request made by code that the change runs is kept for
  // the next round.
  NextStage = {};
  LoadStageImpl(std::move(request)).Forget();
}

void SceneTransitionManager::LoadStage(std::shared_ptr<const StageSetting> stageSetting, Fade::Target fadeOut,
                                       Fade::Target fadeIn) {
  SetStageInitialized(false);
  NextStage = {std::move(stageSetting), std::move(fadeOut), std::move(fadeIn)};
}

std::vector<std::string> SceneTransitionManager::GetXOR(const std::vector<std::string>& a,
                                                        const std::vector<std::string>& b) {
  return GetXOR(a, b, AssetReferenceComparer{});
}

// For a = {A, B, B} and b = {B, C} the result is {A, C}: B is in both, and `seen` drops repeats.
// An empty result means that both lists name the same templates, whatever their order or counts.
std::vector<std::string> SceneTransitionManager::GetXOR(const std::vector<std::string>& a,
                                                        const std::vector<std::string>& b,
                                                        const AssetReferenceComparer& comparer) {
  auto hash = [&comparer](const std::string& r) { return comparer.GetHashCode(r); };
  auto equal = [&comparer](const std::string& x, const std::string& y) { return comparer.Equals(x, y); };
  using Set = std::unordered_set<std::string, decltype(hash), decltype(equal)>;
  Set inA(a.begin(), a.end(), 8, hash, equal), inB(b.begin(), b.end(), 8, hash, equal);
  std::vector<std::string> out;
  Set seen(8, hash, equal);
  for (const auto& r : a)
    if (!inB.count(r) && seen.insert(r).second) out.push_back(r);
  for (const auto& r : b)
    if (!inA.count(r) && seen.insert(r).second) out.push_back(r);
  return out;
}

// The request is taken by value because ChangeStage holds references to it, and to `changed`,
// across its suspensions; both live in this coroutine's frame until the awaited change has ended.
engine::Task<void> SceneTransitionManager::LoadStageImpl(StageRequest request) {
  std::vector<std::string> wanted, current;
  for (const auto& p : request.stage->PrefabInformations) wanted.push_back(p.PrefabAssetReference());
  for (const auto& p : m_loadedPrefabInformations) current.push_back(p.Reference);
  // With the same templates the stage counts as ready at once: no fade, no modifications and no
  // OnLoaded calls, and m_loadRunning stays clear.
  if (GetXOR(current, wanted).empty()) {
    SetStageInitialized(true);
    m_currentStage = request.stage->name;
    StageChanged.OnNext(m_currentStage);
    co_return;
  }
  m_loadRunning = true;
  bool changed = false;
  std::string failure;
  try {
    engine::Task<void> change = ChangeStage(request, changed);
    co_await change;
  } catch (const engine::OperationCanceledException&) {
    m_loadRunning = false;
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (!failure.empty()) {
    // Fade back in over whatever stands, so the game answers again.
    engine::Log::Error("SceneTransitionManager: the change to {} failed: {}", request.stage->name, failure);
    m_failures.push_back(failure);
    // Set by hand, since the failed stage's own code may never report; whoever waits in
    // WaitForInitializedTask can then go on.
    SetStageInitialized(true);
    Fade::FadeIn(request.fadeIn).Forget();
    m_loadRunning = false;
    StageChanged.OnNext(m_currentStage);
    co_return;
  }
  // Cleared before the logo leaves, so Update may take up the next request while this coroutine
  // still waits for the exit.
  m_loadRunning = false;
  m_currentStage = request.stage->name;
  StageChanged.OnNext(m_currentStage);
  if (auto* logo = m_corporateLogo.Get()) {
    try {
      engine::Task<void> exit = logo->WaitForExit();
      co_await exit;
    } catch (const engine::OperationCanceledException&) {
      throw;  // the game is going: the manager may be gone with it
    } catch (const std::exception& e) {
      engine::Log::Error("SceneTransitionManager: the logo did not end: {}", e.what());
    }
    if (auto* go = m_logoObject.Get()) {
      if (engine::Assets::Get().IsTrackedInstance(go)) engine::Assets::Get().ReleaseInstance(go);
      else engine::Destroy(go);
    }
    m_corporateLogo = {};
    m_logoObject = {};
  }
}

engine::Task<void> SceneTransitionManager::ChangeStage(const StageRequest& request, bool& changed) {
  const StageSetting& stage = *request.stage;
  std::vector<std::string> wanted, current;
  for (const auto& p : stage.PrefabInformations) wanted.push_back(p.PrefabAssetReference());
  for (const auto& p : m_loadedPrefabInformations) current.push_back(p.Reference);
  const AssetReferenceComparer comparer;
  auto contains = [&comparer](const std::vector<std::string>& list, const std::string& r) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& x) { return comparer.Equals(x, r); });
  };
  if (request.fadeOut.m_duration > 0) {
    engine::Task<void> fade = Fade::FadeOut(request.fadeOut);
    co_await fade;
  }
  // Release what only the old stage has.
  std::vector<std::string> released;
  std::vector<engine::Task<void>> releases;
  for (const auto& r : current) {
    // With current {A, B} and wanted {B, C}, A is released here, B stays untouched and C is
    // created below.
    if (contains(wanted, r) || contains(released, r)) continue;
    released.push_back(r);
    auto it = std::find_if(m_loadedPrefabInformations.begin(), m_loadedPrefabInformations.end(),
                           [&](const PrefabInformation& p) { return p.Reference == r; });
    if (it != m_loadedPrefabInformations.end()) releases.push_back(unloadPrefabTask(it->Instance));
  }
  changed = true;
  co_await engine::WhenAll(std::move(releases));
  // Erased only after the releases have ended; a failure before this line leaves the records in
  // the list.
  std::erase_if(m_loadedPrefabInformations, [&](const PrefabInformation& p) { return contains(released, p.Reference); });
  co_await engine::NextFrame();
  // Create what only the new stage has.
  std::vector<std::string> loadList;
  for (const auto& r : wanted)
    if (!contains(current, r) && !contains(loadList, r)) loadList.push_back(r);
  std::vector<engine::Task<engine::Handle<engine::GameObject>>> loads;
  for (const auto& r : loadList) loads.push_back(InstantiateStripped(r));
  std::vector<engine::Handle<engine::GameObject>> created = co_await engine::WhenAll(std::move(loads));
  // The templates stand inactive until the stage is shown.
  for (auto& go : created)
    if (go) go->SetActive(false);
  // created[i] belongs to loadList[i], so the two must keep the same order. The instances are
  // recorded before the modifications run, so after a failure there the next change still knows
  // them and can release them.
  for (std::size_t i = 0; i < created.size(); ++i) m_loadedPrefabInformations.push_back({loadList[i], created[i]});
  co_await engine::NextFrame();
  // Every template of the stage exists now, so modifications may connect objects of different ones.
  stage.ApplyModifications();
  if (auto* logo = m_corporateLogo.Get()) {
    engine::Task<void> fade = logo->WaitForFade();
    co_await fade;
  }
  for (auto& go : created)
    if (go) go->SetActive(true);
  // Kept instances are told as well as new ones. Roots that are inactive in the hierarchy and
  // disabled components are passed over; a handler that is no component counts as enabled.
  for (const auto& loaded : m_loadedPrefabInformations) {
    engine::GameObject* root = loaded.Instance.Get();
    if (!root || !root->activeInHierarchy()) continue;
    for (auto* handler : root->GetComponents<ILoadedEventHandler>())
      if (auto* c = dynamic_cast<engine::Component*>(handler); !c || c->enabled()) handler->OnLoaded();
  }
  engine::Task<void> ready = WaitForInitializedTask();
  co_await ready;
  Fade::FadeIn(request.fadeIn).Forget();
}

// The handle is tested again after each wait, because the instance may be destroyed by others in
// the meantime. Deactivation, the notice to the handlers and the unloading are kept apart by a
// frame each.
engine::Task<void> SceneTransitionManager::unloadPrefabTask(engine::Handle<engine::GameObject> instance) {
  if (!instance) co_return;
  instance->SetActive(false);
  co_await engine::NextFrame();
  if (instance) {
    auto handlers = instance->GetComponentsInChildren<foundation::IBeforeDestroyEventHandler>(true);
    // Handlers are told in the reverse of the order found, and one that throws is logged so that
    // the rest are still told.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
      try {
        (*it)->OnBeforeDestroy();
      } catch (const std::exception& e) {
        engine::Log::Error("{}", e.what());
      }
    }
  }
  co_await engine::NextFrame();
  if (instance) UnloadFamily(instance.Get());
  co_await engine::NextFrame();
}

// Works from the leaves up, so nested tracked instances are released one by one before the object
// that holds them. An untracked child is left alone here and goes with its parent; only an
// untracked root is destroyed directly.
void SceneTransitionManager::UnloadFamily(engine::GameObject* parent) {
  // Handles are collected first because releasing one child can change the child list and may
  // destroy others.
  std::vector<engine::Handle<engine::GameObject>> children;
  for (auto* child : parent->transform()->children()) children.emplace_back(child->gameObject());
  for (auto& child : children)
    if (child) UnloadFamily(child.Get());
  auto& assets = engine::Assets::Get();
  if (assets.IsTrackedInstance(parent)) assets.ReleaseInstance(parent);
  else if (!parent->transform()->parent()) engine::Destroy(parent);
}

engine::Task<void> SceneTransitionManager::PurgeStageTask(const engine::GameObject* keep) {
  auto holdsKeep = [keep](const PrefabInformation& info) {
    // Walks from `keep` up through its parents, so an object anywhere inside an instance protects
    // that instance. With a null `keep` the loop never runs and every instance is released.
    for (const engine::GameObject* go = keep; go;
         go = go->transform()->parent() ? go->transform()->parent()->gameObject() : nullptr)
      if (go == info.Instance.Get()) return true;
    return false;
  };
  std::vector<engine::Task<void>> releases;
  for (auto& info : m_loadedPrefabInformations)
    if (!holdsKeep(info)) releases.push_back(unloadPrefabTask(info.Instance));
  co_await engine::WhenAll(std::move(releases));
  std::erase_if(m_loadedPrefabInformations, [&](const PrefabInformation& info) { return !holdsKeep(info); });
  co_await engine::DelayFrame(2);
}

void SceneTransitionManager::SendInitialized() { SetStageInitialized(true); }

engine::Task<void> SceneTransitionManager::WaitForInitializedTask() {
  if (!foundation::GlobalParameter::Container()) co_return;
  // The container is fetched anew each frame since it may vanish during the wait. A flag that was
  // never set counts as ready, so only an explicit false holds the caller.
  for (;;) {
    auto* container = foundation::GlobalParameter::Container();
    if (!container || !container->Has(kStageInitialized) || container->GetBool(kStageInitialized)) co_return;
    co_await engine::NextFrame();
  }
}

}  // namespace boot
