#pragma once
// The running game: the clock, the player loop, the objects of the scene, registered scene builders and
// object templates, and the service registry. One Engine is current at a time; tests make their own and
// step it by hand, the window and the headless runner step it from the wall clock or a fixed rate.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Stream.h"
#include "engine/Random.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {

// Points of the frame at which systems (tweens, animators, input) hook in.
enum class FramePhase { EarlyUpdate, FixedUpdate, Update, PreLateUpdate, LateUpdate, PostLateUpdate, Render };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current() {
    if (!current_) [[unlikely]] detail::NoEngineRunning();
    return *current_;
  }
  static bool HasCurrent() { return current_ != nullptr; }

  Time time;
  Random random;
  // False when no frame of this engine is ever drawn (a level designer's batch of automatic plays): work
  // that components mark as only making the picture is then left out. Set before the objects are made.
  bool framesDrawn = true;

  // Runs one frame that lasted `seconds` of real time: Start, fixed steps, Update, task resumption, LateUpdate,
  // end-of-frame tasks, then deferred destruction.
  void Step(double seconds);
  // Steps `count` frames of `seconds` each.
  void StepFrames(int count, double seconds = 1.0 / 60.0);
  // Steps frames of `seconds` until `predicate` is true or `maxFrames` ran; returns whether it became true.
  bool StepUntil(const std::function<bool()>& predicate, int maxFrames, double seconds = 1.0 / 60.0);

  Scheduler& scheduler() { return scheduler_; }

  // The clock with the fixed step's remainder: a later play of a level restarts from a fresh play's clock.
  struct Clock {
    Time time;
    double fixedAccumulator = 0;
  };
  Clock SaveClock() const { return {time, fixedAccumulator_}; }
  void RestoreClock(const Clock& clock) {
    time = clock.time;
    fixedAccumulator_ = clock.fixedAccumulator;
    scheduler_.scaledTime = time.time;
    scheduler_.unscaledTime = time.unscaledTime;
    scheduler_.frame = time.frameCount;
  }

  // A hook called once a frame at `phase`; disposing the subscription removes it.
  Subscription AddFrameHook(FramePhase phase, std::function<void()> hook);

  // Scenes: a builder makes the objects of a scene. Loading destroys every object not marked to survive,
  // then runs the builder.
  void RegisterScene(const std::string& name, std::function<void()> builder);
  bool HasScene(const std::string& name) const;
  bool LoadScene(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  Subject<std::string>* sceneLoaded() { return sceneLoaded_.get(); }

  // Templates: named factories for objects ("prefabs").
  using TemplateFactory = std::function<GameObject*(Transform* parent)>;
  void RegisterTemplate(const std::string& name, TemplateFactory factory);
  bool HasTemplate(const std::string& name) const;
  // The new object, or null (logged once per name) when no template has that name.
  GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
  // For callers that make many objects of one template (pools): the factory found once, or null. It stays
  // valid for the engine's life and follows a later registration under the same name.
  const TemplateFactory* FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
  }
  // An object of a template found by FindTemplate, dressed as Instantiate(name) dresses it.
  GameObject* Instantiate(const TemplateFactory& factory, const std::string& name, Transform* parent = nullptr);

  // Services: one instance per type, owned by the engine. Lookups go through a small index per type, so
  // code on hot paths may look a service up every call.
  template <typename T>
  T* GetService() const {
    const std::size_t id = ServiceSlot<T>();
    if (id < serviceIndex_.size()) [[likely]] return static_cast<T*>(serviceIndex_[id]);
    // While the table empties the index stays empty, and the table itself answers.
    if (servicesClearing_) [[unlikely]] {
      auto it = services_.find(std::type_index(typeid(T)));
      return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    return nullptr;
  }
  template <typename T>
  T* SetService(std::shared_ptr<T> service) {
    T* raw = service.get();
    IndexService(ServiceSlot<T>(), raw);  // first, so the replaced service's teardown already sees the new one
    services_[std::type_index(typeid(T))] = std::move(service);
    return raw;
  }
  template <typename T>
  void RemoveService() {
    IndexService(ServiceSlot<T>(), nullptr);
    services_.erase(std::type_index(typeid(T)));
  }

  // Live objects (not destroyed), in creation order.
  std::vector<GameObject*> AllObjects() const;
  std::vector<GameObject*> RootObjects() const;
  GameObject* Find(const std::string& name) const;
  // The first active object with `tag`, or null.
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go || go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
      if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
      if (!go || go->IsDestroyed() || (!includeInactive && !go->activeInHierarchy())) continue;
      for (auto* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  std::size_t ObjectCount() const;
  // Places a kept object and its children where newly made ones would stand: last in the run order (and in
  // the order of registries that keep one), a root, started anew at the next frame. A reset board hands out
  // what it kept this way, so its plays run as on a fresh build. The object list keeps its place: no play
  // reads its order.
  void Renew(GameObject* go);
  // Destroys every object now, survivors included (tests and shutdown).
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Component;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  void Adopt(std::unique_ptr<GameObject> go);
  void RegisterComponent(Component* c);
  void UnregisterComponent(Component* c);
  // Inline: resting and waking pieces call it many times a frame.
  void SyncRunnable(Component* c) {
    const std::uint64_t run = c->Runnable() ? 1 : 0;
    for (int k = 0; k < 3; ++k) {
      const int i = c->phaseIndex_[k];
      if (i < 0) continue;
      std::uint64_t& word = phaseLists_[k].run[static_cast<std::size_t>(i) / 64];
      const unsigned at = static_cast<unsigned>(i) % 64;
      word = (word & ~(std::uint64_t{1} << at)) | (run << at);
    }
  }
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void FlushDestroyed();
  // Most phases have no hook and the others mostly one: those two cases stay inline.
  void RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    if (list.size() == 1 && list.front()->alive) list.front()->fn();
    else if (!list.empty()) RunHookList(list);
  }
  struct Hook;
  void RunHookList(std::vector<std::shared_ptr<Hook>>& list);
  void RunStarts();
  static std::size_t NextServiceSlot();
  // A function-local static, so a lookup made while other statics are still being set up gets its id too.
  template <typename T>
  static std::size_t ServiceSlot() {
    static const std::size_t id = NextServiceSlot();
    return id;
  }
  void IndexService(std::size_t id, void* service) {
    if (servicesClearing_) return;  // the index is emptied for good
    if (id >= serviceIndex_.size()) serviceIndex_.resize(id + 1, nullptr);
    serviceIndex_[id] = service;
  }
  template <typename F>
  void ForEachActive(int phase, F&& f);

  Scheduler scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // Per phase (FixedUpdate, Update, LateUpdate) the components whose type overrides that hook, in
  // registration order; destroyed ones leave a null until the list is compacted at the end of a frame.
  // `run` mirrors which of them the loop calls now, one bit each, so the loop finds the few that run by
  // counting zeros and resting and inactive ones cost a bit.
  struct PhaseList {
    std::vector<Component*> items;
    std::vector<std::uint64_t> run;
    std::size_t dead = 0;
    void Push(Component* c, bool runs) {
      if (items.size() % 64 == 0) run.push_back(0);
      items.push_back(c);
      SetRun(items.size() - 1, runs);
    }
    void SetRun(std::size_t i, bool runs) {
      const std::uint64_t bit = std::uint64_t{1} << (i % 64);
      if (runs) run[i / 64] |= bit;
      else run[i / 64] &= ~bit;
    }
  };
  PhaseList phaseLists_[3];
  // Components waiting for their Start, in registration order. A renewed component is listed again at the
  // end; its earlier entry, whose ticket is no longer its own, is passed by (dropping it would be a search).
  struct PendingStart {
    Component* component;
    std::uint32_t ticket;
  };
  std::vector<PendingStart> pendingStart_;
  std::vector<PendingStart> startSpare_;  // RunStarts' second list, kept for its room
  // Something on the start list may start: a component came or one not yet started was enabled. Until then
  // the list only holds ones that wait for their first enable, and its walk would start nothing.
  bool startsDue_ = false;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  struct Hook {
    int id;
    std::function<void()> fn;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Hook>> hooks_[7];
  int nextHookId_ = 1;
  double fixedAccumulator_ = 0;
  std::map<std::string, std::function<void()>> scenes_;
  std::string activeScene_;
  std::unique_ptr<Subject<std::string>> sceneLoaded_;
  std::unordered_map<std::string, TemplateFactory> templates_;
  std::unordered_map<std::string, bool> missingTemplatesLogged_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<void*> serviceIndex_;  // by ServiceSlot<T>(), mirrors services_
  bool servicesClearing_ = false;
  Engine* previous_ = nullptr;
  static inline Engine* current_ = nullptr;
  bool destroyingAll_ = false;
  bool inFrame_ = false;
  std::string pendingScene_;
};

}  // namespace engine
