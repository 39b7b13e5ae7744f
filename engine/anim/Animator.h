#pragma once
// Plays the states of an AnimatorController on a scene object: per layer one current state (and, during a
// cross-fade, the next one), driven by parameters through the controller's transitions, or directly by Play
// and CrossFade. Time advances once a frame after the Update phase (or by Evaluate in manual mode); the
// clips' timed events go to handlers registered by function name and to every component of the object that
// implements IAnimationEventReceiver, so a clip's end event (say, a destroy animation's) fires after the clip's
// length with or without a window. Curves of the clips move the object's transforms and opacity.
//
// Normalised time runs from 0 at a state's start to 1 at the end of its clip and keeps counting past 1 (loops,
// or a clip that holds its last pose). Play and CrossFade take effect at once.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Disposable.h"
#include "engine/Stream.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class Transform;
class AnimatorSystem;

struct AnimatorStateInfo {
  std::string name;
  int shortNameHash = 0;
  int fullPathHash = 0;
  int tagHash = 0;
  float normalizedTime = 0;
  float length = 0;  // seconds of the state's clip
  float speed = 1;
  bool loop = false;
  bool valid = false;
  // Matches the short name or "Layer.State".
  bool IsName(std::string_view n) const {
    const int h = StringToHash(n);
    return valid && (h == shortNameHash || h == fullPathHash);
  }
  bool IsTag(std::string_view tag) const { return valid && StringToHash(tag) == tagHash; }
};

struct AnimatorStateEvent {
  int layer = 0;
  AnimatorStateInfo state;
};

// A component that wants every animation event of the animators on its object.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime, Manual };

class Animator : public Component {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  Animator();
  ~Animator() override;

  // Installs a controller: every layer goes to its default state, parameters to their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Installs a clip-override wrapper (and its base controller), keeping the states playing.
  void SetOverrideController(std::shared_ptr<AnimatorOverrides> overrides);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
  AnimatorOverrides* overrideController() const { return override_.get(); }
  bool HasController() const { return controller_ != nullptr; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Switches at once. `layer` -1 finds the first layer with the state; with kKeepTime a state already
  // playing keeps its time and any other starts at 0. An unknown state is logged and ignored.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  void PlayInFixedTime(std::string_view state, int layer = -1, float fixedSeconds = 0);
  // Blends from the current state into `state` over a fraction of the current state's length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  // The same over `seconds`, starting the new state `fixedOffset` seconds in.
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedOffset = 0);
  // The same with the name's hash (StringToHash(state)) worked out once by the caller; the name is for the log.
  void CrossFadeInFixedTime(std::string_view state, int stateHash, float seconds, int layer = -1, float fixedOffset = 0);

  bool HasState(int layer, int stateHash) const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  int layerCount() const { return static_cast<int>(layers_.size()); }
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Advances every layer by `deltaSeconds` (0 applies the current pose). The loop calls it unless manual.
  void Evaluate(float deltaSeconds);
  // Back to the default states and parameter values.
  void Rebind();

  Subscription AddEventHandler(std::string functionName, std::function<void(const AnimationEvent&)> handler);
  // A follower may come at any time, so a held-back exit (see Defer) is worked out first.
  Subject<AnimatorStateEvent>& stateEntered() {
    if (deferred_) Settle();
    return stateEntered_;
  }
  Subject<AnimatorStateEvent>& stateExited() {
    if (deferred_) Settle();
    return stateExited_;
  }

  // Multiplies every state's speed; read on each frame the animator is visited.
  float speed() const { return speed_; }
  void SetSpeed(float speed) {
    if (deferred_) Settle();
    speed_ = speed;
  }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) {
    if (deferred_) Settle();
    updateMode_ = mode;
  }
  // The clips' curves only change how the object looks, nothing the game reads: in an engine whose frames
  // are never drawn they are not applied, and the animator's time, events and transitions run as before.
  bool curvesOnlyLook = false;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnRenew() override;

 private:
  struct StateCache;
  struct Slot {
    int state = -1;
    float time = 0;      // seconds into the clip
    float lastTime = 0;  // `time` before the last advance
    bool fresh = true;  // events at the start time are still due
  };
  struct Layer {
    Slot current, next;
    float fadeElapsed = 0, fadeDuration = 0;
    float weight = 1;
    unsigned generation = 0;  // bumped by every switch, so a switch made by a callback ends the frame's work
  };
  // A controller mostly has one layer: that one is kept inline, so such an animator allocates nothing for its
  // layers; more live on the heap.
  class LayerList {
   public:
    LayerList() = default;
    LayerList(const LayerList&) = delete;
    LayerList& operator=(const LayerList&) = delete;
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Layer& operator[](std::size_t i) { return data_[i]; }
    const Layer& operator[](std::size_t i) const { return data_[i]; }
    // `n` fresh layers in place of the old ones.
    void Reset(std::size_t n) {
      one_ = Layer{};
      more_.assign(n > 1 ? n : 0, Layer{});
      data_ = n > 1 ? more_.data() : &one_;
      size_ = n;
    }

   private:
    Layer one_;
    std::vector<Layer> more_;
    Layer* data_ = &one_;
    std::size_t size_ = 0;
  };
  struct Param {
    AnimatorParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };

  const AnimatorStateDef* StateDef(int layer, int state) const;
  // Borrowed: valid until the controller or an override changes.
  const AnimationClip* ClipOf(int layer, int state) const;
  float StateSpeed(int layer, int state) const;
  AnimatorStateInfo InfoOf(int layer, const Slot& slot) const {
    return InfoOf(layer, slot, asleep_ && &slot == &layers_[static_cast<std::size_t>(layer)].current ? SleptSeconds() : 0);
  }
  // With `slept` animator seconds owed to the current state (an asleep animator's).
  AnimatorStateInfo InfoOf(int layer, const Slot& slot, float slept) const;
  // The layer that has the state (`layer` itself, or the first one when -1) and the state's index there.
  // The cache is fresh after it.
  int ResolveLayer(int layer, int stateHash, int* state) const {
    if (!controller_) return -1;
    RefreshCache();
    return layer < 0 ? FindAnyLayer(stateHash, state) : ResolveOneLayer(layer, stateHash, state);
  }
  int ResolveOneLayer(int layer, int stateHash, int* state) const;
  // `layer` and `state` come from ResolveLayer.
  void PlayState(int layer, int state, float normalizedTime);
  void SwitchTo(int layer, int state, float clipSeconds);
  void BeginFade(int layer, int state, float seconds, float clipOffset);
  void EndFade(int layer);
  void Advance(const StateCache& sc, Slot& slot, float dt);
  bool TryTransitions(int layer, const StateCache& sc);
  bool ConditionsHold(const AnimatorTransition& t);
  // Events within this of an advance's ends count as inside it.
  static constexpr float kEventTolerance = 1e-5f;
  void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);
  void Dispatch(const AnimationEvent& e);
  void ApplyCurves();
  // Most animators have no listener: the info is built only for one.
  void Emit(Subject<AnimatorStateEvent>& subject, int layer, const Slot& slot) {
    if (subject.HasObservers()) EmitInfo(subject, layer, slot);
  }
  void EmitInfo(Subject<AnimatorStateEvent>& subject, int layer, const Slot& slot);
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<AnimatorOverrides> override_;
  // A curve of a state's clip with its property read once: a frame writes it without parsing names.
  enum class CurveTarget : unsigned char { LocalPosition, Position, Scale, RotationZ, Alpha };
  struct BoundCurve {
    const AnimationCurve* curve = nullptr;
    CurveTarget target = CurveTarget::LocalPosition;
    unsigned char axis = 0;  // 0 x, 1 y, 2 z
  };
  // Per layer and state: the resolved clip and the transitions that may leave it, in the order they are
  // tried. Rebuilt only when the controller or the overrides change, so a frame looks nothing up by name.
  struct StateCache {
    const AnimationClip* clip = nullptr;
    // Holds the clip while its events are being sent: a handler may let go of the clip (an override set anew).
    std::shared_ptr<const AnimationClip> clipOwner;
    std::vector<int> transitions;
    std::vector<BoundCurve> curves;  // the clip's curves of known properties, in the clip's order
    float speed = 1;
    const std::string* speedParameter = nullptr;  // the controller's, when the state has one
    // Only its time moves: no events, no way out, no speed parameter (curves are applied apart).
    bool passive = false;
    bool restful = false;  // passive and without curves: an animator resting in it may sleep
    bool hasEvents = false;
    // No speed parameter, and the only ways out are exit times of a clip that does not loop: while a frame's
    // new time stays short of the bounds below, the frame only moves the time.
    bool quiet = false;
    bool timedExit = false;  // quiet with transitions: the exit bound is read
    // A clip that does not loop has nothing due while its time is short of this (its earliest event).
    float firstEvent = -std::numeric_limits<float>::infinity();
    float eventBound = std::numeric_limits<float>::infinity();  // firstEvent, when there are events
    float exitBound = std::numeric_limits<float>::infinity();   // the earliest exit time (normalised)
    float exitLength = 1;  // what normalised time divides by
    // Quiet, without events, leaving by its one transition at `exitBound` at once (no fade, no condition)
    // for a restful state: the state to leave for (-1 when the state is not like that), and its start.
    int deferTo = -1;
    float deferToSeconds = 0;
  };
  // Where a state hash first appears (layer by layer, state by state), for Play and CrossFade on any layer.
  struct StateIndexEntry {
    int hash = 0;
    int layer = -1;  // -1: an empty entry
    int state = -1;
  };
  // What a controller (with an override set at one version) plays, worked out once. It never changes after
  // it is built, so every animator of an engine playing the same controller without overrides shares one.
  struct ClipCache {
    const AnimatorController* controller = nullptr;
    const AnimatorOverrides* overrides = nullptr;
    unsigned version = 0;
    bool anyCurves = false;
    std::vector<std::vector<StateCache>> states;
    std::vector<StateIndexEntry> stateIndex;  // open addressing, a power of two long
  };
  static std::shared_ptr<const ClipCache> BuildCache(const AnimatorController& controller,
                                                     const AnimatorOverrides* overrides);
  static const std::shared_ptr<const ClipCache>& EmptyCache();
  // The first layer having the state (and the state's index there), or -1; the cache is fresh.
  int FindAnyLayer(int stateHash, int* state) const {
    const auto& index = cache_->stateIndex;
    const std::size_t mask = index.size() - 1;
    for (std::size_t i = static_cast<unsigned>(stateHash) & mask;; i = (i + 1) & mask) {
      const StateIndexEntry& e = index[i];
      if (e.layer < 0) return -1;
      if (e.hash == stateHash) {
        *state = e.state;
        return e.layer;
      }
    }
  }
  // Asked on every cached read, so the check is inline and only a change rebuilds.
  void RefreshCache() const {
    const ClipCache& c = *cache_;
    // Without an override the cache was built with version 0.
    if (c.controller != controller_.get() || c.overrides != override_.get() ||
        (override_ && c.version != override_->version()))
      RebuildCache();
  }
  void RebuildCache() const;
  const StateCache* CachedState(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= layerCount() || state < 0) return nullptr;
    RefreshCache();
    if (static_cast<std::size_t>(layer) >= cache_->states.size()) return nullptr;
    const auto& row = cache_->states[static_cast<std::size_t>(layer)];
    return static_cast<std::size_t>(state) < row.size() ? &row[static_cast<std::size_t>(state)] : nullptr;
  }
  // Unchecked: the cache is fresh and the slot's state belongs to the current controller (as a layer's
  // states always do between changes of the controller).
  const StateCache& FreshState(std::size_t layer, int state) const {
    return cache_->states[layer][static_cast<std::size_t>(state)];
  }
  float SpeedOf(const StateCache& sc) const {
    float s = sc.speed;
    if (sc.speedParameter)
      if (auto* p = FindParam(*sc.speedParameter)) s *= p->f;
    return s;
  }

  // Asleep: every layer rests in a passive state without curves, so there is nothing to do but count time.
  // The system then stops visiting the animator; the time it slept is read from the system's clock and added
  // when it wakes (at any switch, controller change, manual Evaluate, disable, or a clip set anew in its
  // overrides). `speed` is read on waking.
  friend class AnimatorSystem;
  friend class AnimatorOverrides;
  bool CanSleep() const;
  // Whether a frame writes the curves' poses (the cache is fresh).
  bool PosesApplied() const;
  // Evaluate's work; true when the animator may sleep after it. False too when a handler destroyed it.
  bool Tick(float deltaSeconds);
  // Moves the time of layer `l` when that is all its frame does (no event due, no exit reached, no fade);
  // false, having changed nothing, when the layer needs the full work. Keeps `restful` while it rests.
  bool QuietStep(std::size_t l, float dt, bool& restful);
  // Tick's full work from layer `first` on (which did not take the quiet step); the cache is fresh.
  [[gnu::noinline]] bool TickFrom(std::size_t first, float dt);
  // Sends the events a layer's advance collected; false when a handler destroyed the animator or took the
  // layer away, which ends the frame's work.
  bool DispatchPending(std::size_t layer);
  float SleptSeconds() const;  // animator seconds since it fell asleep; 0 while awake
  void Wake() {
    if (deferred_) Settle();
    if (asleep_) WakeUp();
  }
  void WakeUp();
  // Leaves the system's visits from `clock` on, and joins its overrides' sleepers.
  void FallAsleep(double clock);
  // Off the sleeper list of its overrides (while asleep it is on it).
  void LeaveSleepers();
  bool asleep_ = false;

  // Deferred: an asleep animator switched into a state that only counts time up to its exit into a restful
  // state (a landing clip) is not visited at all. It takes the place in the system's order a waking one would,
  // and the frames that would have visited it are played back from the system's log of frame steps when
  // anything asks or changes it, or before the log forgets them: then it is either in the middle of the
  // clip, back in its place among the visited animators, or past the exit and asleep since the frame of the
  // exit. Nothing else can see a visit of such a state, so every time and order stays as if it was visited.
  // Only a single layer, without overrides, with no follower of its state changes and no curves written.
  bool MayDefer(int layer, int state) const;
  void Defer(int state, float clipSeconds);
  // What the frames played so far made of a deferred animator; its cache is fresh.
  struct Settled {
    Slot slot;
    bool exited = false;  // the exit was taken and the animator fell asleep on the same frame
    double sleepClock = 0;
  };
  Settled PlayBack(const AnimatorSystem& system) const;
  void Settle();
  bool deferred_ = false;
  std::uint64_t deferFrame_ = 0;   // the first frame that would have visited it
  std::uint64_t deferTicket_ = 0;  // its place in the system's queue of deferred animators

  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  // Asleep with overrides: it wakes into the place it had among the others (the place it kept while such
  // animators never slept), where any other wakes at the end.
  bool sleepsInPlace_ = false;
  double sleepClock_ = 0;
  // Set by the system: the order it was listed in, and whether it left the list for being disabled (it
  // returns to the same place among the others when enabled again).
  std::uint64_t systemOrder_ = 0;
  bool parked_ = false;
  mutable std::shared_ptr<const ClipCache> cache_;  // never null
  LayerList layers_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, Param, NameHash, std::equal_to<>> params_;
  struct Handler {
    int id;
    std::string function;
    std::function<void(const AnimationEvent&)> fn;
  };
  std::vector<std::shared_ptr<Handler>> handlers_;
  int nextHandlerId_ = 1;
  // Point into the clips of the layer being advanced (DispatchPending holds those while it sends them).
  std::vector<const AnimationEvent*> pendingEvents_;
  Subject<AnimatorStateEvent> stateEntered_;
  Subject<AnimatorStateEvent> stateExited_;
  // Watched by what may outlive the animator while it runs (an event's handlers, a handler's subscription);
  // made on first need, since most animators never send an event nor take a handler.
  const std::shared_ptr<bool>& AliveFlag() {
    if (!alive_) alive_ = std::make_shared<bool>(!ended_);
    return alive_;
  }
  void MarkEnded() {
    ended_ = true;
    if (alive_) *alive_ = false;
  }
  std::shared_ptr<bool> alive_;
  bool ended_ = false;
};

// Advances every enabled animator of an engine once a frame, after the Update phase.
class AnimatorSystem {
 public:
  explicit AnimatorSystem(Engine& engine);
  ~AnimatorSystem();
  static AnimatorSystem& Of(Engine& engine);
  void Add(Animator* a);
  void Remove(Animator* a);
  // A disabled animator (a pooled object's) leaves the list until it is enabled again, then goes back to
  // the place it had, so the frames visit the animators in the same order as if it had stayed. The same for
  // one that slept in its place.
  void Unpark(Animator* a);
  void Update(float scaledDelta, float unscaledDelta);
  // The animators visited every frame (the asleep ones are not).
  std::size_t Count() const { return animators_.size() - holes_; }
  // Seconds of the deltas passed to Update, scaled and unscaled.
  double Clock(AnimatorUpdateMode mode) const { return mode == AnimatorUpdateMode::UnscaledTime ? unscaledClock_ : scaledClock_; }
  // Deferred animators (see Animator::Defer), not visited.
  std::size_t DeferredCount() const { return deferredCount_; }

 private:
  friend class Animator;
  // The cache of a controller played without overrides, built on first use and shared by every animator
  // of the engine. Controllers are immutable once installed, so it stays right while the controller lives.
  std::shared_ptr<const Animator::ClipCache> SharedCache(const std::shared_ptr<const AnimatorController>& controller);
  struct SharedEntry {
    std::weak_ptr<const AnimatorController> controller;
    std::shared_ptr<const Animator::ClipCache> cache;
  };
  std::vector<SharedEntry> sharedCaches_;
  double scaledClock_ = 0, unscaledClock_ = 0;
  Subscription hook_;
  struct Entry {
    Animator* animator;    // null: a hole, left by one that slept, parked or went
    std::uint64_t order;   // its animator's systemOrder_, ascending along the list (holes too)
  };
  std::vector<Entry> animators_;
  std::uint64_t nextOrder_ = 0;
  // The steps of the last frames, for the deferred animators to play back: frame f at log_[f % size].
  struct FrameStep {
    float scaled = 0, unscaled = 0;
    double scaledClock = 0, unscaledClock = 0;  // after the frame's step
  };
  static constexpr std::uint64_t kLoggedFrames = 16;
  std::array<FrameStep, kLoggedFrames> log_{};
  std::uint64_t frame_ = 0;  // frames updated
  // The deferred animators by the frame they were deferred (null: settled since), the first one with the
  // ticket `deferredFront_`.
  std::deque<Animator*> deferred_;
  std::uint64_t deferredFront_ = 0;
  std::size_t deferredCount_ = 0;
  void Defer(Animator* a);
  void ForgetDeferred(Animator* a);
  std::size_t holes_ = 0;
  // While Update runs: the entry it is at and the end of the entries it visits this frame.
  bool updating_ = false;
  std::size_t cursor_ = 0, end_ = 0;
};

}  // namespace engine
