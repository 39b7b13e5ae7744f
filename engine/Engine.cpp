/*
 * Runs the game frame by frame. Step advances the clock, then takes components, hooks and
 * scheduler tasks through the phases in a fixed order, flushes destroyed objects and last switches
 * scene if one was asked for. Components enter the phase lists and the start list through
 * RegisterComponent; RunStarts sets their run bit, and ForEachActive calls those whose bit is set.
 * Destruction is deferred: objects and components are queued, and FlushDestroyed runs their
 * callbacks and frees them, so pointers held during a phase stay valid. Scenes and templates are
 * builders stored by name, and the searches at the end walk the object list.
 */
#include "engine/Engine.h"
#include "engine/TemplateDecorations.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <stdexcept>

#include "engine/Log.h"

namespace engine {

namespace detail {
void NoEngineRunning() { throw std::logic_error("no engine is running"); }
}  // namespace detail

// Engines nest: the new one becomes current and remembers the one before, which the destructor
// puts back. They must therefore end in the reverse order of their making.
Engine::Engine() : sceneLoaded_(std::make_unique<Subject<std::string>>()) {
  previous_ = current_;
  current_ = this;
  detail::currentTime = &time;
}

Engine::~Engine() {
  // Tasks first, so their unwinding still finds the objects they refer to; then objects; then whatever
  // OnDestroy or the services started.
  scheduler_.CancelAll();
  DestroyAll();
  // Cancels what OnDestroy started, before the services such tasks might use are gone.
  scheduler_.CancelAll();
  servicesClearing_ = true;  // teardown may look services up while the table empties
  serviceIndex_.clear();
  services_.clear();
  servicesClearing_ = false;
  scheduler_.CancelAll();
  // Current() names this engine until here, so OnDestroy and the services' destructors can still
  // reach it.
  current_ = previous_;
  detail::currentTime = previous_ ? &previous_->time : nullptr;
}

// ServiceSlot calls this once per type, so a type has the same slot in every engine of the
// process. Atomic, because the statics of two types may be set up on different threads.
std::size_t Engine::NextServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void Engine::Adopt(std::unique_ptr<GameObject> go) { objects_.push_back(std::move(go)); }

// Bit k of phases_ puts the component on phase list k: 5 (binary 101) means FixedUpdate and
// LateUpdate, but not Update. A component with no bit set still gets its Start.
void Engine::RegisterComponent(Component* c) {
  bool listed = false;
  for (int k = 0; k < 3; ++k) {
    if (!(c->phases_ & (1u << k))) continue;
    c->phaseIndex_[k] = static_cast<int>(phaseLists_[k].items.size());
    phaseLists_[k].Push(c, c->Runnable());
    listed = true;
  }
  if (listed) c->engine_ = this;
  c->startsIn_ = this;
  // Raising the ticket makes an entry left from an earlier registration stale, and RunStarts
  // passes it by.
  pendingStart_.push_back({c, ++c->startTicket_});
  startsDue_ = true;
}

// Leaves a null instead of erasing: a phase may be walking the list, and the phaseIndex_ of later
// components must stay right. The cleared run bit keeps the loop off the null. An index of -1
// makes a second call do nothing, so dead is not counted twice.
void Engine::UnregisterComponent(Component* c) {
  c->engine_ = nullptr;
  for (int k = 0; k < 3; ++k) {
    if (c->phaseIndex_[k] < 0) continue;
    phaseLists_[k].items[static_cast<std::size_t>(c->phaseIndex_[k])] = nullptr;
    phaseLists_[k].SetRun(static_cast<std::size_t>(c->phaseIndex_[k]), false);
    ++phaseLists_[k].dead;
    c->phaseIndex_[k] = -1;
  }
}

void Engine::QueueDestroy(GameObject* go) { destroyQueue_.push_back(go); }
void Engine::QueueDestroy(Component* c) { componentDestroyQueue_.push_back(c); }

// The list owns the hook and the subscription holds it weakly, so disposing after the engine is
// gone does nothing. Disposing clears a flag, and the entry is erased on a later run of its phase,
// so a hook may dispose itself while running.
Subscription Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  auto h = std::make_shared<Hook>(Hook{nextHookId_++, std::move(hook), true});
  hooks_[static_cast<int>(phase)].push_back(h);
  std::weak_ptr<Hook> weak = h;
  return Subscription([weak] {
    if (auto p = weak.lock()) p->alive = false;
  });
}

void Engine::RunHookList(std::vector<std::shared_ptr<Hook>>& list) {
  // The count is fixed first, so a hook added by a hook waits for the phase's next run. Such an
  // addition may move the list's storage but not the Hook that h points to.
  const std::size_t n = list.size();
  bool dead = false;
  for (std::size_t i = 0; i < n; ++i) {
    Hook* h = list[i].get();
    if (h->alive) h->fn();
    else dead = true;
  }
  if (dead) std::erase_if(list, [](auto& h) { return !h->alive; });
}

template <typename F>
void Engine::ForEachActive(int phase, F&& f) {
  PhaseList& list = phaseLists_[phase];
  const std::size_t n = list.items.size();  // components registered during the phase wait for the next one
  const std::size_t words = (n + 63) / 64;
  for (std::size_t w = 0; w < words; ++w) {
    // With n = 70 there are two words: the first has 64 entries and takes every bit, the second
    // has 6 and takes the mask 63. The full word is a case of its own because shifting by 64 is
    // undefined.
    const std::uint64_t inRange = n - w * 64 >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - w * 64)) - 1;
    // Rereads the word after every call: a call may rest, wake or remove later entries (or grow the lists).
    // Resting entries are jumped; only the bits above the one just run are looked at again.
    std::uint64_t above = inRange;
    for (std::uint64_t bits = list.run[w] & above; bits != 0; bits = list.run[w] & above) {
      // With bits 3 and 5 set, b is 3 and bits 4 to 63 stay open, so 5 comes next. An entry woken
      // at or below b waits for the next pass.
      const unsigned b = static_cast<unsigned>(std::countr_zero(bits));
      above &= ~std::uint64_t{1} << b;  // the bits above b (none above the last one)
      // A set bit is a started, enabled, live component: every change of those flags updates it.
      f(list.items[w * 64 + b]);
    }
  }
}

void Engine::RunStarts() {
  // The list is taken whole while its Starts run (they may register more); the ones waiting for their first
  // enable keep their order before what was registered meanwhile. The two lists trade their room, so a frame
  // whose pending components all wait allocates nothing.
  startsDue_ = false;  // what the starts below register or enable makes it due again
  std::vector<PendingStart> pending = std::move(startSpare_);
  pending.swap(pendingStart_);
  std::size_t kept = 0;
  for (const PendingStart entry : pending) {
    Component* c = entry.component;
    // Reads the component itself, so FlushDestroyed must strip an entry from the list before it
    // frees the component.
    if (entry.ticket != c->startTicket_ || !c->life_.alive() || c->destroying_ || c->started_) continue;
    if (!c->enabledCalled_) {
      // kept never passes the reading position, so this overwrites only entries already read.
      pending[kept++] = entry;  // starts once it is first enabled
      continue;
    }
    // Set before SyncRunnable, as the run bit depends on it. The component can then take part in
    // this same frame's fixed steps and Update.
    c->started_ = true;
    c->SyncRunnable();
    c->Start();
  }
  // If A, B and C were pending, B still waits for its enable and A's Start registered D, the list
  // becomes B, D.
  pending.resize(kept);
  pending.insert(pending.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.clear();
  pendingStart_.swap(pending);
  startSpare_ = std::move(pending);
}

void Engine::Step(double seconds) {
  // A negative duration counts as a frame of no length, so the clock never runs backwards.
  if (seconds < 0) seconds = 0;
  time.unscaledDeltaTime = static_cast<float>(seconds);
  // The cap and the scale touch only the scaled clock. With a maximum of 0.1 and a scale of 0.5, a
  // frame of 2 seconds gives a deltaTime of 0.05, while unscaledTime grows by 2.
  time.deltaTime = std::min(static_cast<float>(seconds), time.maximumDeltaTime) * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += seconds;
  time.realtimeSinceStartup += seconds;
  ++time.frameCount;
  scheduler_.scaledTime = time.time;
  scheduler_.unscaledTime = time.unscaledTime;
  scheduler_.frame = time.frameCount;

  inFrame_ = true;
  // Runs before the starts, so enabled components that these hooks make are started in this frame.
  RunHooks(FramePhase::EarlyUpdate);
  if (startsDue_ && !pendingStart_.empty()) RunStarts();

  fixedAccumulator_ += time.deltaTime;
  const float frameDelta = time.deltaTime;
  int fixedSteps = 0;
  // With a step of 0.02, a deltaTime of 0.05 runs two steps and leaves 0.01 for the next frame.
  // The small tolerance keeps rounding from delaying a step that is due. After 64 steps the rest
  // stays in the accumulator, and a step length of zero turns fixed steps off.
  while (time.fixedDeltaTime > 0 && fixedAccumulator_ + 1e-7 >= time.fixedDeltaTime && fixedSteps < 64) {
    fixedAccumulator_ -= time.fixedDeltaTime;
    time.fixedTime += time.fixedDeltaTime;
    time.inFixedTimeStep = true;
    // Code run inside the step reads the step's length as deltaTime; the frame's own value is put
    // back afterwards.
    time.deltaTime = time.fixedDeltaTime;
    ForEachActive(0, [](Component* c) { c->FixedUpdate(); });
    RunHooks(FramePhase::FixedUpdate);
    scheduler_.Run(LoopPhase::FixedUpdate);
    time.inFixedTimeStep = false;
    time.deltaTime = frameDelta;
    ++fixedSteps;
  }

  ForEachActive(1, [](Component* c) { c->Update(); });
  RunHooks(FramePhase::Update);
  scheduler_.Run(LoopPhase::Update);
  RunHooks(FramePhase::PreLateUpdate);
  ForEachActive(2, [](Component* c) { c->LateUpdate(); });
  RunHooks(FramePhase::LateUpdate);
  scheduler_.Run(LoopPhase::LateUpdate);
  RunHooks(FramePhase::PostLateUpdate);
  scheduler_.Run(LoopPhase::EndOfFrame);
  RunHooks(FramePhase::Render);
  // Lists are compacted only after removals, which only a flush of the queues makes.
  if (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) FlushDestroyed();
  // Cleared before the pending load, or LoadScene would only queue the name again.
  inFrame_ = false;
  if (!pendingScene_.empty()) LoadScene(std::exchange(pendingScene_, std::string()));
}

void Engine::StepFrames(int count, double seconds) {
  for (int i = 0; i < count; ++i) Step(seconds);
}

// Tests before each frame and once after the last, so a predicate that already holds runs no
// frame, and maxFrames of 0 still tests once.
bool Engine::StepUntil(const std::function<bool()>& predicate, int maxFrames, double seconds) {
  for (int i = 0; i < maxFrames; ++i) {
    if (predicate()) return true;
    Step(seconds);
  }
  return predicate();
}

// Works in rounds because OnDisable and OnDestroy may queue more. After 16 rounds the remainder
// stays queued for the next flush.
void Engine::FlushDestroyed() {
  for (int round = 0; round < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    // Taken out of the member first, so callbacks can queue more without disturbing this walk.
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : comps) {
      GameObject* go = c->gameObject_;
      if (!c->life_.alive() || go->destroying_) continue;  // goes with its object
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      c->life_.End();
      UnregisterComponent(c);
      std::erase_if(pendingStart_, [c](const PendingStart& p) { return p.component == c; });
      for (auto it = go->components_.begin(); it != go->components_.end(); ++it)
        if (it->get() == c) {
          // Moved out before the erase, so the component's destructor runs when the object's list
          // no longer holds it.
          auto owned = std::move(*it);
          go->components_.erase(it);
          break;
        }
    }

    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    bool doomed = false;
    std::vector<GameObject*> stack, order;  // for every root in turn: a scene's teardown has many
    for (GameObject* root : queue) {
      // Already ended with an ancestor queued earlier. The pointer can still be read because
      // objects are freed only after the whole queue is done.
      if (!root->life_.alive()) continue;
      // Post-order: children before their parent.
      stack.assign(1, root);
      order.clear();
      while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // For A with children B and C, the order comes out as A, C, B; walked backwards it gives
        // B, C, A.
        order.push_back(g);
        for (auto* t : g->transform_->children()) stack.push_back(t->gameObject());
      }
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* g = *it;
        if (!g->life_.alive()) continue;
        // Every component of the object gets its OnDisable before the first OnDestroy, so none is
        // torn down while a sibling still counts as enabled.
        for (auto& c : g->components_) {
          if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
          }
        }
        for (auto& c : g->components_)
          if (c->awoken_) c->OnDestroy();
        // After OnDestroy, so those callbacks still find the object's subscriptions in place.
        g->disposables_.Dispose();
        g->life_.End();
        for (auto& c : g->components_) {
          c->life_.End();
          UnregisterComponent(c.get());
        }
        doomed = true;
      }
      // Only the root needs unlinking: its parent may live on and would keep a dangling child.
      if (Transform* p = root->transform_->parent()) std::erase(p->children_, root->transform_);
      root->transform_->parent_ = nullptr;
    }
    if (doomed) {
      // Must come before the objects are freed, as the test reads the components they own.
      std::erase_if(pendingStart_, [](const PendingStart& p) { return !p.component->life_.alive(); });
      std::erase_if(objects_, [](const std::unique_ptr<GameObject>& g) { return !g->life_.alive(); });
    }
  }
  for (int k = 0; k < 3; ++k) {
    auto& list = phaseLists_[k];
    // Compacts when more than 256 entries, and more than half the list, are dead: 300 of 500
    // qualifies, 300 of 700 does not.
    if (list.dead <= 256 || list.dead * 2 <= list.items.size()) continue;
    std::erase(list.items, nullptr);
    // Erasing shifts the entries, so each phaseIndex_ and run bit is set anew.
    list.run.assign((list.items.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < list.items.size(); ++i) {
      list.items[i]->phaseIndex_[k] = static_cast<int>(i);
      list.SetRun(i, list.items[i]->Runnable());
    }
    list.dead = 0;
  }
}

void Engine::Renew(GameObject* go) {
  if (!go || go->IsDestroyed()) return;
  go->transform_->SetParent(nullptr, false);
  std::vector<GameObject*> tree{go};
  // The vector grows while it is walked, hence the index: parents come before their children.
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (auto* t : tree[i]->transform_->children()) tree.push_back(t->gameObject());
  for (GameObject* g : tree)
    for (auto& c : g->components_) {
      // The transform is made with its object and never listed.
      if (!c->life_.alive() || c->destroying_ || c.get() == g->transform_) continue;
      UnregisterComponent(c.get());
      // Cleared before registering, which reads Runnable() for the new run bit; the component then
      // rests until RunStarts reaches it.
      c->started_ = false;
      RegisterComponent(c.get());  // listed to start again at the end
      c->OnRenew();
    }
}

void Engine::DestroyAll() {
  destroyingAll_ = true;
  // OnDestroy may make new objects, so this repeats, up to 16 times.
  for (int round = 0; round < 16 && !objects_.empty(); ++round) {
    for (auto* go : RootObjects()) Destroy(go);
    FlushDestroyed();
  }
  destroyingAll_ = false;
}

void Engine::RegisterScene(const std::string& name, std::function<void()> builder) {
  scenes_[name] = std::move(builder);
}

bool Engine::HasScene(const std::string& name) const { return scenes_.count(name) > 0; }

// An unknown name fails before anything is destroyed. During a frame, true means only that the
// switch is queued, and a later request in that frame replaces this one.
bool Engine::LoadScene(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log::Error("LoadScene: no scene named '{}'", name);
    return false;
  }
  if (inFrame_) {
    // The caller may be an object of the old scene: switch once the frame is over.
    pendingScene_ = name;
    return true;
  }
  // Only roots are asked, so a marked child goes with its unmarked root.
  for (auto* go : RootObjects())
    if (!go->dontDestroyOnLoad_) Destroy(go);
  // The old scene's OnDestroy calls run before the builder makes anything. `it` survives
  // registrations they make, since inserting into a std::map moves no entry.
  FlushDestroyed();
  // Set before the builder runs, so it can read its own scene's name; subscribers hear of the
  // scene once its objects exist.
  activeScene_ = name;
  it->second();
  sceneLoaded_->OnNext(name);
  return true;
}

void Engine::RegisterTemplate(const std::string& name, TemplateFactory factory) {
  templates_[name] = std::move(factory);
}

bool Engine::HasTemplate(const std::string& name) const { return templates_.count(name) > 0; }

GameObject* Engine::Instantiate(const std::string& name, Transform* parent) {
  auto it = templates_.find(name);
  if (it == templates_.end()) {
    if (!missingTemplatesLogged_[name]) {
      missingTemplatesLogged_[name] = true;
      Log::Error("Instantiate: no template named '{}'", name);
    }
    return nullptr;
  }
  return Instantiate(it->second, name, parent);
}

GameObject* Engine::Instantiate(const TemplateFactory& factory, const std::string& name, Transform* parent) {
  // Both Instantiate forms end here, so decorations apply either way. A factory may return null,
  // which is passed on undecorated.
  GameObject* made = factory(parent);
  if (made)
    if (auto* decorations = GetService<TemplateDecorations>()) decorations->Apply(name, made);
  return made;
}

std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyed()) out.push_back(go.get());
  return out;
}

// A separate list, so callers can destroy or make objects while walking it, as LoadScene and
// DestroyAll do.
std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyed() && !go->transform_->parent()) out.push_back(go.get());
  return out;
}

// Walks the whole list in its order until an active object matches, so inactive ones are not found
// and the cost grows with the scene.
GameObject* Engine::Find(const std::string& name) const {
  for (auto& go : objects_)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->name() == name) return go.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  for (auto& go : objects_)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag() == tag) return go.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& go : objects_)
    if (!go->IsDestroyed() && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
  return out;
}

// Not the list's size: destroyed objects stay listed until the next flush.
std::size_t Engine::ObjectCount() const {
  std::size_t n = 0;
  for (auto& go : objects_)
    if (!go->IsDestroyed()) ++n;
  return n;
}

}  // namespace engine
