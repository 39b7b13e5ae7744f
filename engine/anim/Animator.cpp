/*
 * Plays a controller's layered states on a game object: it advances clip times, raises clip
 * events, takes transitions, blends fades and writes curves to transforms and alpha targets. Once
 * a frame the system hands each listed animator a time step; Tick tries a cheap step per layer and
 * falls to TickFrom for whatever may call out. A table built per controller or override set holds
 * what each state needs and must be refreshed after callbacks. An animator whose states merely
 * count time leaves the list and gets its time back from the system's clock on waking. One about
 * to exit into such a state can be deferred, its frames replayed from a log when they matter.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/tween/AlphaTarget.h"

namespace engine {

// cache_ starts at the shared empty table and is not left null by the code here, so WakeUp and
// PosesApplied read through it without a test.
Animator::Animator() : cache_(EmptyCache()) {}
// The system and an override set hold plain pointers to this animator, so both have to drop them
// here. Remove clears deferred_, so after OnDestroy the deferred entry is not given up a second
// time.
Animator::~Animator() {
  MarkEnded();
  LeaveSleepers();
  if (deferred_ && Engine::HasCurrent())
    if (auto* s = Engine::Current().GetService<AnimatorSystem>()) s->ForgetDeferred(this);
}

void Animator::Awake() {
  if (Engine::HasCurrent()) AnimatorSystem::Of(Engine::Current()).Add(this);
}

// Update parks an animator it finds inactive. Unpark puts it back at its old place in the order,
// not at the end as Add would.
void Animator::OnEnable() {
  if (parked_ && Engine::HasCurrent())
    if (auto* s = Engine::Current().GetService<AnimatorSystem>()) s->Unpark(this);
}

// Time slept so far is credited now. The next Update finds the animator inactive and parks it, so
// the time it stays disabled is not counted.
void Animator::OnDisable() { Wake(); }

void Animator::OnDestroy() {
  MarkEnded();
  LeaveSleepers();
  if (Engine::HasCurrent())
    if (auto* s = Engine::Current().GetService<AnimatorSystem>()) s->Remove(this);
}

// Remove followed by Add hands out a new order number, so a renewed animator is visited after the
// ones already listed, like one that has just awoken.
void Animator::OnRenew() {
  if (!Engine::HasCurrent()) return;
  auto& system = AnimatorSystem::Of(Engine::Current());
  LeaveSleepers();
  system.Remove(this);
  system.Add(this);
}

// A null controller is allowed: Rebind then leaves the animator with no layers and no parameters.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  if (deferred_) Settle();  // with the states' own clips, before they go
  LeaveSleepers();  // the overrides go; Rebind wakes it
  controller_ = std::move(controller);
  override_.reset();
  cache_ = EmptyCache();
  Rebind();
}

// Null is ignored. Waking comes first because a sleeper is registered with the set it fell asleep
// under, and override_ must still be that set when it leaves.
void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrides> overrides) {
  if (!overrides) return;
  Wake();
  // With the same base controller the states, times and parameters carry on and merely the clips
  // change. A different base starts over through Rebind.
  const bool same = overrides->base() == controller_;
  override_ = std::move(overrides);
  cache_ = EmptyCache();  // a new set may sit where a freed one was, with the same version
  if (!same) {
    controller_ = override_->base();
    Rebind();
  }
}

// Starts everything over: parameters return to their defaults and each layer to its default state
// at time 0. Exits of the running states are emitted before the layers are dropped, while their
// slots still exist.
void Animator::Rebind() {
  Wake();
  for (int l = 0; l < layerCount(); ++l) {
    if (layers_[static_cast<std::size_t>(l)].current.state >= 0) Emit(stateExited_, l, layers_[static_cast<std::size_t>(l)].current);
  }
  layers_.Reset(0);
  params_.clear();
  if (!controller_) return;
  for (auto& p : controller_->parameters) {
    Param v{p.type};
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    v.b = p.defaultBool;
    params_[p.name] = v;
  }
  layers_.Reset(controller_->layers.size());
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const auto& def = controller_->layers[l];
    // The base layer has full weight whatever the data says; SetLayerWeight and ApplyCurves treat
    // layer 0 the same way.
    layers_[l].weight = l == 0 ? 1.0f : def.defaultWeight;
    const int s = def.FindState(def.defaultState);
    if (s >= 0) SwitchTo(static_cast<int>(l), s, 0);
  }
}

// ---- parameters

Animator::Param* Animator::FindParam(std::string_view name) {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}
const Animator::Param* Animator::FindParam(std::string_view name) const {
  auto it = params_.find(name);
  return it == params_.end() ? nullptr : &it->second;
}

namespace {
void WarnMissing(const Animator* a, std::string_view what, std::string_view name) {
  Log::Warn("Animator on '{}': no {} '{}'", a->gameObject() ? a->name() : std::string("?"), what, name);
}
}  // namespace

// The trigger stays set until a transition that lists it among its conditions is taken
// (TryTransitions clears it) or ResetTrigger is called.
void Animator::SetTrigger(std::string_view name) {
  if (auto* p = FindParam(name)) p->b = true;
  else WarnMissing(this, "parameter", name);
}
// Unlike the setters, an unknown name is passed over without a warning.
void Animator::ResetTrigger(std::string_view name) {
  if (auto* p = FindParam(name)) p->b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (auto* p = FindParam(name)) p->b = value;
  else WarnMissing(this, "parameter", name);
}
bool Animator::GetBool(std::string_view name) const {
  auto* p = FindParam(name);
  return p && p->b;
}
// Both number fields are written, so GetFloat also answers for a value set as an integer.
void Animator::SetInteger(std::string_view name, int value) {
  if (auto* p = FindParam(name)) p->i = value, p->f = static_cast<float>(value);
  else WarnMissing(this, "parameter", name);
}
int Animator::GetInteger(std::string_view name) const {
  auto* p = FindParam(name);
  return p ? p->i : 0;
}
// The integer copy is cut toward zero: 2.7 is kept as 2 and -2.7 as -2.
void Animator::SetFloat(std::string_view name, float value) {
  if (auto* p = FindParam(name)) p->f = value, p->i = static_cast<int>(value);
  else WarnMissing(this, "parameter", name);
}
float Animator::GetFloat(std::string_view name) const {
  auto* p = FindParam(name);
  return p ? p->f : 0;
}
bool Animator::HasParameter(std::string_view name) const { return FindParam(name) != nullptr; }

// ---- states

const AnimatorStateDef* Animator::StateDef(int layer, int state) const {
  // Answers null for any index out of range, including the negative state of an empty slot, so
  // callers can pass a slot's state unchecked.
  if (!controller_ || layer < 0 || layer >= layerCount() || state < 0) return nullptr;
  const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
  return state < static_cast<int>(states.size()) ? &states[static_cast<std::size_t>(state)] : nullptr;
}

const std::shared_ptr<const Animator::ClipCache>& Animator::EmptyCache() {
  static const std::shared_ptr<const ClipCache> empty = std::make_shared<const ClipCache>();
  return empty;
}

// With overrides the table is this animator's own, since the clips depend on the set. Without
// them, animators of one controller share a table through the system. With no system to ask, a
// private one is built.
void Animator::RebuildCache() const {
  if (!controller_) {
    cache_ = EmptyCache();
  } else if (override_) {
    cache_ = BuildCache(*controller_, override_.get());
  } else if (AnimatorSystem* system = Engine::HasCurrent() ? Engine::Current().GetService<AnimatorSystem>() : nullptr) {
    cache_ = system->SharedCache(controller_);
  } else {
    cache_ = BuildCache(*controller_, nullptr);
  }
}

namespace {
// The property a curve drives, as ApplyCurves writes it; false for one it does not know.
bool BindCurveProperty(const std::string& p, unsigned char& target, unsigned char& axis) {
  // The axis comes from the last letter: "localPosition.y" gives target 0 and axis 1. Any letter
  // but x and y gives 2, which rotation and alpha do not read. BuildCache casts the target number
  // to CurveTarget, so the numbers here must follow that enum.
  const char a = p.empty() ? ' ' : p.back();
  axis = a == 'x' ? 0 : (a == 'y' ? 1 : 2);
  if (p.rfind("localPosition.", 0) == 0) target = 0;
  else if (p.rfind("position.", 0) == 0) target = 1;
  else if (p.rfind("scale.", 0) == 0) target = 2;
  else if (p == "rotation.z") target = 3;
  else if (p == "alpha") target = 4;
  else return false;
  return true;
}
}  // namespace

// Works out once per state what each frame would otherwise look up or test. The table points into
// the controller (speed parameter names) and into clips (curves); clipOwner keeps each clip alive,
// while the controller has to outlive the table's use.
std::shared_ptr<const Animator::ClipCache> Animator::BuildCache(const AnimatorController& controller,
                                                                const AnimatorOverrides* overrides) {
  auto built = std::make_shared<ClipCache>();
  ClipCache& cache = *built;
  cache.controller = &controller;
  cache.overrides = overrides;
  // The set's address and version are recorded so the table can be told apart from one built for
  // another set or before a change to it.
  cache.version = overrides ? overrides->version() : 0;
  cache.states.resize(controller.layers.size());
  for (std::size_t l = 0; l < cache.states.size(); ++l) {
    const auto& def = controller.layers[l];
    auto& row = cache.states[l];
    row.resize(def.states.size());
    for (std::size_t i = 0; i < def.states.size(); ++i) {
      auto& sc = row[i];
      const auto& state = def.states[i];
      if (overrides) {
        // The state names its clip by key. A key the controller does not have leaves the clip
        // null, and later code then counts its length as 0, or as 1 where it divides by it.
        sc.clipOwner = overrides->Get(state.clip);
      } else if (auto it = controller.clips.find(state.clip); it != controller.clips.end()) {
        sc.clipOwner = it->second;
      }
      sc.clip = sc.clipOwner.get();
      sc.speed = state.speed;
      sc.speedParameter = state.speedParameter.empty() ? nullptr : &state.speedParameter;
      // Any-state transitions first, then the state's own, each in data order.
      const int self = static_cast<int>(i);
      // Example for state 2 with transitions 0 (from 2), 1 (any state) and 2 (from 2): the first
      // pass adds 1, the second adds 0 and 2, so the list is 1, 0, 2. TryTransitions takes the
      // first that fits, so this order is the priority.
      for (int pass = 0; pass < 2; ++pass)
        for (std::size_t k = 0; k < def.transitions.size(); ++k) {
          const auto& t = def.transitions[k];
          const bool any = t.fromIndex < 0;
          // A transition without a target is dropped for good here, so later code can index the
          // row with toIndex. The rest of the test picks any-state transitions in pass 0 and this
          // state's own in pass 1.
          if (t.toIndex < 0 || (pass == 0 ? !any : (any || t.fromIndex != self))) continue;
          if (any && !t.canTransitionToSelf && t.toIndex == self) continue;
          if (!t.hasExitTime && t.conditions.empty()) continue;  // would fire every frame
          sc.transitions.push_back(static_cast<int>(k));
        }
      sc.hasEvents = sc.clip && !sc.clip->events.empty();
      if (sc.hasEvents && !sc.clip->loop) {
        // The earliest event time lets Advance skip FireEvents until the clip gets there. A
        // looping clip gets no such bound, because its events come round again each loop.
        sc.firstEvent = std::numeric_limits<float>::infinity();
        for (const auto& e : sc.clip->events) sc.firstEvent = std::min(sc.firstEvent, e.time);
      }
      // Passive: no events, no way out and a fixed speed, so playing the state does nothing but
      // count time and perhaps move curves.
      sc.passive = !sc.hasEvents && sc.transitions.empty() && state.speedParameter.empty();
      // The bounds hold what Advance and TryTransitions test, so a frame short of them does nothing else.
      const bool loops = sc.clip && sc.clip->loop;
      // Quiet: one upper bound on time tells whether a frame can do anything. A looping clip meets
      // its events and exit points again each loop, which a single bound cannot express, and a
      // speed parameter can change between frames.
      sc.quiet = state.speedParameter.empty() && !(sc.hasEvents && loops) && (sc.transitions.empty() || !loops);
      if (sc.hasEvents) sc.eventBound = sc.firstEvent;
      // Falls back to 1 so that dividing by it is defined with no clip or an empty one.
      // TryTransitions uses the same fallback, and the two must agree for the bound to hold.
      sc.exitLength = sc.clip && sc.clip->length > 0 ? sc.clip->length : 1;
      for (int k : sc.transitions) {
        const auto& t = def.transitions[static_cast<std::size_t>(k)];
        // Without an exit time, the conditions may come true in any frame. A NaN exit time would
        // pass the test in TryTransitions at once, while std::min below ignores it, so such a
        // state must take the full path.
        if (!t.hasExitTime || std::isnan(t.exitTime)) sc.quiet = false;
        // The earliest exit counts: with exit times 0.8 and 0.5 the bound is 0.5. From there on
        // the full path runs each frame, even while conditions still hold the transition back.
        sc.exitBound = std::min(sc.exitBound, t.exitTime);
      }
      sc.timedExit = !sc.transitions.empty();
      const bool curves = sc.clip && !sc.clip->curves.empty();
      // Restful adds "no curves" to passive. Time is then all that changes, and it can be worked
      // out later from a clock, which is what lets an animator sleep.
      sc.restful = sc.passive && !curves;
      if (curves) {
        cache.anyCurves = true;
        // A curve whose property is not known is left out of the bound list and so is never
        // written.
        for (const auto& curve : sc.clip->curves) {
          unsigned char target = 0, axis = 0;
          if (BindCurveProperty(curve.property, target, axis))
            sc.curves.push_back({&curve, static_cast<CurveTarget>(target), axis});
        }
      }
    }
  }
  // A state that only counts time to an immediate exit into a restful state.
  for (std::size_t l = 0; l < cache.states.size(); ++l) {
    const auto& def = controller.layers[l];
    auto& row = cache.states[l];
    for (auto& sc : row) {
      // The state must have exactly one exit and nothing to raise on the way, so that its whole
      // run follows from the frame steps alone.
      if (!sc.quiet || sc.hasEvents || sc.transitions.size() != 1 || !sc.clip || sc.clip->loop) continue;
      const auto& t = def.transitions[static_cast<std::size_t>(sc.transitions.front())];
      const float seconds = t.fixedDuration ? t.duration : t.duration * sc.exitLength;
      // The exit must depend on time only, switch at once and lead to a restful state. Writing the
      // test as !(seconds <= 0) also turns away a NaN duration.
      if (!t.hasExitTime || !t.conditions.empty() || !(seconds <= 0) || t.toIndex < 0 ||
          static_cast<std::size_t>(t.toIndex) >= row.size() || !row[static_cast<std::size_t>(t.toIndex)].restful)
        continue;
      const AnimationClip* toClip = row[static_cast<std::size_t>(t.toIndex)].clip;
      sc.deferTo = t.toIndex;
      // The offset is a fraction of the target clip: 0.25 of a 2 second clip starts at 0.5
      // seconds. TryTransitions computes the start the same way, so a deferred exit lands on the
      // same time.
      sc.deferToSeconds = t.offset * (toClip ? toClip->length : 0);
    }
  }
  // Where each state hash first appears.
  std::size_t count = 0;
  // Two hashes per state, and a table more than twice that size, rounded up to a power of two for
  // the mask. Three states give 6 hashes, need 13 entries and get 16. Some entry stays empty, so a
  // probe for an unknown hash ends.
  for (const auto& layer : controller.layers) count += 2 * layer.states.size();
  std::size_t size = 1;
  while (size < 2 * count + 1) size *= 2;
  cache.stateIndex.assign(size, StateIndexEntry{});
  const std::size_t mask = size - 1;
  auto insert = [&](int hash, int layer, int state) {
    // Linear probing: start at the masked hash and step on, wrapping at the end. Layers and states
    // are inserted in order, so the first holder of a hash keeps it.
    for (std::size_t i = static_cast<unsigned>(hash) & mask;; i = (i + 1) & mask) {
      StateIndexEntry& e = cache.stateIndex[i];
      if (e.layer >= 0 && e.hash == hash) return;  // an earlier state has it
      if (e.layer < 0) {
        e = {hash, layer, state};
        return;
      }
    }
  };
  for (std::size_t l = 0; l < controller.layers.size(); ++l) {
    const auto& states = controller.layers[l].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
      // A state can be found by its short name or by its full path; both entries lead to the same
      // layer and index.
      insert(states[i].nameHash, static_cast<int>(l), static_cast<int>(i));
      insert(states[i].fullPathHash, static_cast<int>(l), static_cast<int>(i));
    }
  }
  return built;
}

const AnimationClip* Animator::ClipOf(int layer, int state) const {
  const StateCache* sc = CachedState(layer, state);
  return sc ? sc->clip : nullptr;
}

float Animator::StateSpeed(int layer, int state) const {
  const StateCache* sc = CachedState(layer, state);
  return sc ? SpeedOf(*sc) : 0;
}

// slept is time since falling asleep, already multiplied by the animator's speed but not by the
// state's. With slot time 1, slept 2 and state speed 0.5 the time is 2. The result stays invalid
// when the slot holds no state.
AnimatorStateInfo Animator::InfoOf(int layer, const Slot& slot, float slept) const {
  AnimatorStateInfo info;
  const auto* def = StateDef(layer, slot.state);
  if (!def) return info;
  auto clip = ClipOf(layer, slot.state);
  info.valid = true;
  info.name = def->name;
  info.shortNameHash = def->nameHash;
  info.fullPathHash = def->fullPathHash;
  info.tagHash = def->tagHash;
  info.length = clip ? clip->length : 0;
  info.loop = clip && clip->loop;
  info.speed = StateSpeed(layer, slot.state);
  float time = slot.time;
  if (slept != 0) time = std::max(0.0f, time + slept * info.speed);
  // Not wrapped at the clip's end: 3 seconds into a 2 second clip gives 1.5, so the whole part
  // counts finished loops.
  info.normalizedTime = info.length > 0 ? time / info.length : 0;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  if (deferred_) {
    // Played back without settling: asking changes nothing.
    if (const AnimatorSystem* system = Engine::HasCurrent() ? Engine::Current().GetService<AnimatorSystem>() : nullptr) {
      // If the replay has already left the deferred state, its target has been resting since
      // sleepClock, so the clock time passed since then is added. Otherwise the replayed slot is
      // up to date as it is.
      const Settled s = PlayBack(*system);
      return InfoOf(layer, s.slot, s.exited ? static_cast<float>(system->Clock(updateMode_) - s.sleepClock) * speed_ : 0);
    }
  }
  return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
  return controller_ && layer >= 0 && layer < layerCount() &&
         controller_->layers[static_cast<std::size_t>(layer)].FindStateByHash(stateHash) >= 0;
}

std::string Animator::GetLayerName(int layer) const {
  return controller_ && layer >= 0 && layer < layerCount() ? controller_->layers[static_cast<std::size_t>(layer)].name
                                                           : std::string();
}
int Animator::GetLayerIndex(std::string_view name) const {
  for (int l = 0; l < layerCount(); ++l)
    if (controller_->layers[static_cast<std::size_t>(l)].name == name) return l;
  return -1;
}
float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight : 0;
}
// Calls for layer 0 are ignored, since the base layer keeps full weight; other weights are held to
// 0..1.
void Animator::SetLayerWeight(int layer, float weight) {
  if (layer > 0 && layer < layerCount()) layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Looks in the one given layer, which must not be negative. A layer in range implies a controller,
// so controller_ is not tested. *state is left untouched when the layer is out of range.
int Animator::ResolveOneLayer(int layer, int stateHash, int* state) const {
  if (layer >= layerCount()) return -1;
  *state = controller_->layers[static_cast<std::size_t>(layer)].FindStateByHash(stateHash);
  return *state >= 0 ? layer : -1;
}

void Animator::EmitInfo(Subject<AnimatorStateEvent>& subject, int layer, const Slot& slot) {
  AnimatorStateEvent e{layer, InfoOf(layer, slot)};
  subject.OnNext(e);
}

// Hard switch. The layer is complete before the first event goes out, so a handler asking for the
// current state gets the new one. During a fade both states exit, the incoming one first, and then
// the new one enters.
void Animator::SwitchTo(int layer, int state, float clipSeconds) {
  if (asleep_ && MayDefer(layer, state)) return Defer(state, clipSeconds);
  Wake();
  Layer& L = layers_[static_cast<std::size_t>(layer)];
  // TickFrom compares this count around its callbacks to learn that a state was switched under it.
  ++L.generation;
  const Slot oldCurrent = L.current, oldNext = L.next;
  // The last field marks the slot as fresh, so the first Advance also fires an event lying exactly
  // at the start time. Later steps leave their start out.
  L.current = Slot{state, std::max(0.0f, clipSeconds), std::max(0.0f, clipSeconds), true};
  L.next = Slot{};
  L.fadeElapsed = L.fadeDuration = 0;
  if (oldNext.state >= 0) Emit(stateExited_, layer, oldNext);
  if (oldCurrent.state >= 0) Emit(stateExited_, layer, oldCurrent);
  Emit(stateEntered_, layer, L.current);
}

// The old state keeps playing beside the new one until the fade ends. The new one is reported as
// entered at the start of the fade, the old one as exited in EndFade.
void Animator::BeginFade(int layer, int state, float seconds, float clipOffset) {
  Wake();
  Layer& L = layers_[static_cast<std::size_t>(layer)];
  // With no duration, or nothing to fade from, this is a plain switch.
  if (seconds <= 0 || L.current.state < 0) {
    SwitchTo(layer, state, clipOffset);
    return;
  }
  // Example: while A fades to B, a fade to C makes B current and reports A's exit; the new fade
  // then runs from B to C.
  if (L.next.state >= 0) EndFade(layer);  // a fade over a fade: the first one finishes now
  ++L.generation;
  L.next = Slot{state, std::max(0.0f, clipOffset), std::max(0.0f, clipOffset), true};
  L.fadeElapsed = 0;
  L.fadeDuration = seconds;
  Emit(stateEntered_, layer, L.next);
}

void Animator::EndFade(int layer) {
  Layer& L = layers_[static_cast<std::size_t>(layer)];
  if (L.next.state < 0) return;
  ++L.generation;
  const Slot old = L.current;
  // The incoming state keeps the time it gathered during the fade and does not start again.
  L.current = L.next;
  L.next = Slot{};
  L.fadeElapsed = L.fadeDuration = 0;
  Emit(stateExited_, layer, old);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  int s = -1;
  const int l = ResolveLayer(layer, StringToHash(state), &s);
  if (l < 0) {
    WarnMissing(this, "state", state);
    return;
  }
  PlayState(l, s, normalizedTime);
}

// An unknown hash is dropped in silence, whereas the overload taking a name warns.
void Animator::Play(int stateHash, int layer, float normalizedTime) {
  int s = -1;
  const int l = ResolveLayer(layer, stateHash, &s);
  if (l >= 0) PlayState(l, s, normalizedTime);
}

void Animator::PlayState(int l, int s, float normalizedTime) {
  if (deferred_) Settle();  // whether the state still plays
  Layer& L = layers_[static_cast<std::size_t>(l)];
  // kKeepTime leaves a state alone if it is playing with no fade under way; otherwise it starts
  // from 0. Any other time restarts the state even if it is already playing.
  if (normalizedTime == kKeepTime) {
    if (L.current.state == s && L.next.state < 0) return;  // already playing: carry on
    normalizedTime = 0;
  }
  const AnimationClip* clip = FreshState(static_cast<std::size_t>(l), s).clip;
  // A fraction turned into seconds: 0.5 of a 4 second clip starts at 2. Without a clip the start
  // is 0.
  SwitchTo(l, s, normalizedTime * (clip ? clip->length : 0));
}

// The start is given in seconds, so no clip length is needed and SwitchTo gets it as it is. A
// state that is already playing starts again.
void Animator::PlayInFixedTime(std::string_view state, int layer, float fixedSeconds) {
  int s = -1;
  const int l = ResolveLayer(layer, StringToHash(state), &s);
  if (l < 0) return WarnMissing(this, "state", state);
  SwitchTo(l, s, fixedSeconds);
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedOffset) {
  int s = -1;
  const int l = ResolveLayer(layer, StringToHash(state), &s);
  if (l < 0) return WarnMissing(this, "state", state);
  if (deferred_) Settle();  // the state faded from
  const Layer& L = layers_[static_cast<std::size_t>(l)];
  auto from = ClipOf(l, L.current.state);
  auto to = ClipOf(l, s);
  // The duration is a fraction of the state being left, the offset one of the state entered.
  // Leaving a 2 second clip with 0.25 for a 1 second clip with offset 0.5 fades for 0.5 seconds
  // from 0.5. With no clip to leave, the duration is 0 and BeginFade switches at once.
  BeginFade(l, s, normalizedDuration * (from ? from->length : 0), normalizedOffset * (to ? to->length : 0));
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedOffset) {
  CrossFadeInFixedTime(state, StringToHash(state), seconds, layer, fixedOffset);
}

// For callers that already have the hash; the name serves for the warning.
void Animator::CrossFadeInFixedTime(std::string_view state, int stateHash, float seconds, int layer, float fixedOffset) {
  int s = -1;
  const int l = ResolveLayer(layer, stateHash, &s);
  if (l < 0) return WarnMissing(this, "state", state);
  BeginFade(l, s, seconds, fixedOffset);
}

// ---- time

bool Animator::ConditionsHold(const AnimatorTransition& t) {
  // All conditions must hold, and one naming an unknown parameter fails the whole transition.
  for (auto& c : t.conditions) {
    const Param* p = FindParam(c.parameter);
    if (!p) return false;
    const float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::If: ok = p->b; break;
      case ConditionMode::IfNot: ok = !p->b; break;
      case ConditionMode::Greater: ok = v > c.threshold; break;
      case ConditionMode::Less: ok = v < c.threshold; break;
      // Exact comparison with no tolerance, so a float parameter has to match the threshold bit
      // for bit or nearly always misses.
      case ConditionMode::Equals: ok = v == c.threshold; break;
      case ConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// The layer rests in its current state (no fade) and `sc` is that state's, fresh.
bool Animator::TryTransitions(int layer, const StateCache& sc) {
  if (sc.transitions.empty()) return false;
  Layer& L = layers_[static_cast<std::size_t>(layer)];
  const auto& def = controller_->layers[static_cast<std::size_t>(layer)];
  const AnimationClip* clip = sc.clip;
  const float length = clip && clip->length > 0 ? clip->length : 1;
  const float nt = L.current.time / length;
  for (int index : sc.transitions) {
    const auto& t = def.transitions[static_cast<std::size_t>(index)];
    if (t.hasExitTime) {
      if (clip && clip->loop) {
        // A looping state passes its exit point once a loop: only a frame that crossed it may leave.
        const float prev = L.current.lastTime / length;
        // Picks the first exit point after the previous frame's time, counted in loops. With exit
        // time 0.75 and prev 1.6, k is 1 and the point is 1.75: nt 1.8 leaves, nt 1.7 waits. The
        // floor at 0 keeps an exit time of 2.5 from being taken loops too early.
        const float k = std::max(0.0f, std::floor(prev - t.exitTime) + 1);
        if (t.exitTime + k > nt + 1e-5f) continue;
      } else if (nt + 1e-5f < t.exitTime) {
        // A clip that does not loop may leave in any frame at or past the exit point, so a
        // condition that comes true late still works.
        continue;
      }
    }
    if (!t.conditions.empty() && !ConditionsHold(t)) continue;
    // Triggers are used up after the whole transition is known to fit, so one that fails on
    // another condition leaves them set. It happens before BeginFade, whose handlers then already
    // see them cleared. Plain bools stay as they are.
    for (auto& c : t.conditions)
      if (auto* p = FindParam(c.parameter); p && p->type == AnimatorParameterType::Trigger) p->b = false;
    const int to = t.toIndex;
    const AnimationClip* toClip = FreshState(static_cast<std::size_t>(layer), to).clip;
    const float seconds = t.fixedDuration ? t.duration : t.duration * length;
    // Last use of t and def: handlers called from here may install another controller, so the loop
    // ends right after.
    BeginFade(layer, to, seconds, t.offset * (toClip ? toClip->length : 0));
    return true;
  }
  return false;
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
  // Nothing fires when time stands still, except at a fresh start, or when it runs backwards. Due
  // events are collected in pendingEvents_ and called later by DispatchPending, once the times are
  // written.
  if (clip.events.empty() || to < from || (to == from && !includeFrom)) return;
  // Both ends carry the same tolerance, so an event caught early by rounding is not caught again.
  constexpr float eps = kEventTolerance;
  // The window leaves out its start and includes its end. An event at 0.6 fires on the step from
  // 0.5 to 0.6 and not again on the step from 0.6.
  auto due = [&](float at) { return (includeFrom ? at >= from - eps : at > from + eps) && at <= to + eps; };
  if (!clip.loop) {
    for (auto& e : clip.events)
      if (due(e.time)) pendingEvents_.push_back(&e);
    return;
  }
  const float L = clip.length;
  const int first = static_cast<int>(std::floor((from - eps) / L));
  // Slot time is not wrapped, so each loop k shifts the events by k clip lengths. With length 1
  // and a step from 1.9 to 2.1, an event at 0.05 is due for k = 2, at 2.05. The cap bounds the
  // work when a step spans a great many loops.
  const int last = std::min(static_cast<int>(std::floor((to + eps) / L)), first + 1000);
  // Starting from time 0 the tolerance makes first -1; that loop does not exist and is skipped.
  for (int k = std::max(0, first); k <= last; ++k)
    for (auto& e : clip.events)
      if (due(static_cast<float>(k) * L + e.time)) pendingEvents_.push_back(&e);
}

void Animator::Dispatch(const AnimationEvent& e) {
  // A handler may add or remove handlers: the ones present now are called (a few without a heap copy).
  if (handlers_.empty()) {
    // Only the components hear it.
  } else if (handlers_.size() <= 4) {
    // Copied pointers keep the handler records alive while the list changes. One removed by an
    // earlier handler has its fn emptied, so the test on fn passes over it.
    std::shared_ptr<Handler> handlers[4];
    const std::size_t n = handlers_.size();
    std::copy(handlers_.begin(), handlers_.end(), handlers);
    for (std::size_t i = 0; i < n; ++i)
      if (handlers[i]->fn && handlers[i]->function == e.functionName) handlers[i]->fn(e);
  } else {
    auto handlers = handlers_;
    for (auto& h : handlers)
      if (h->fn && h->function == e.functionName) h->fn(e);
  }
  if (!gameObject()) return;
  for (auto& c : gameObject()->components())
    if (auto* r = CachedCast<IAnimationEventReceiver>(c.get()); r && !c->IsDestroyed()) r->OnAnimationEvent(e);
}

inline void Animator::Advance(const StateCache& sc, Slot& slot, float dt) {
  const float before = slot.time;
  // The previous time is what TryTransitions needs to tell whether a looping clip crossed its exit
  // point in this step.
  slot.lastTime = before;
  // Time runs on past the clip's length, and a negative speed stops at 0.
  slot.time = std::max(0.0f, slot.time + dt * SpeedOf(sc));
  const bool include = slot.fresh;
  slot.fresh = false;
  // Short of the first event nothing can be due (the same test FireEvents makes of each event).
  if (sc.hasEvents && !(sc.firstEvent > slot.time + kEventTolerance)) FireEvents(*sc.clip, before, slot.time, include);
}

Subscription Animator::AddEventHandler(std::string functionName, std::function<void(const AnimationEvent&)> handler) {
  auto h = std::make_shared<Handler>(Handler{nextHandlerId_++, std::move(functionName), std::move(handler)});
  handlers_.push_back(h);
  // The subscription may outlive the animator. The flag is checked before the captured this is
  // used, so ending it late does nothing.
  std::weak_ptr<bool> alive = AliveFlag();
  const int id = h->id;
  return Subscription([this, alive, id] {
    auto a = alive.lock();
    if (!a || !*a) return;
    std::erase_if(handlers_, [id](const std::shared_ptr<Handler>& x) {
      if (x->id != id) return false;
      // Emptied as well as erased, because Dispatch may be walking a copy of the list that still
      // holds this record.
      x->fn = nullptr;
      return true;
    });
  });
}

// The cache is fresh (Tick keeps it so).
inline bool Animator::CanSleep() const {
  // In Manual mode time comes from Evaluate and not from the system's clock, so slept time could
  // not be worked out.
  if (!controller_ || updateMode_ == AnimatorUpdateMode::Manual) return false;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    const Layer& L = layers_[l];
    if (L.next.state >= 0) return false;
    if (L.current.state >= 0 && !FreshState(l, L.current.state).restful) return false;
  }
  return true;
}

// Holds the animator's own speed but not the state's, which differs per layer.
float Animator::SleptSeconds() const {
  if (!asleep_ || !Engine::HasCurrent()) return 0;
  const auto* system = Engine::Current().GetService<AnimatorSystem>();
  return system ? static_cast<float>(system->Clock(updateMode_) - sleepClock_) * speed_ : 0;
}

void Animator::FallAsleep(double clock) {
  asleep_ = true;
  sleepClock_ = clock;
  // Sleepers with overrides go back to their old place in the update order on waking, the others
  // to its end. The choice is stored here because override_ may be replaced before then.
  sleepsInPlace_ = override_ != nullptr;
  if (override_) override_->sleepers_.push_back(this);
}

// Works only while asleep_ is still true and override_ is still the set joined in FallAsleep, so
// it must run before either changes.
void Animator::LeaveSleepers() {
  if (asleep_ && override_) std::erase(override_->sleepers_, this);
}

void Animator::WakeUp() {
  LeaveSleepers();
  AnimatorSystem* system = Engine::HasCurrent() ? Engine::Current().GetService<AnimatorSystem>() : nullptr;
  // Example: asleep since clock 10, now 13, animator speed 2 and state speed 0.5: slept is 6 and
  // the slot moves on by 3 seconds.
  const float slept = system ? static_cast<float>(system->Clock(updateMode_) - sleepClock_) * speed_ : 0;
  asleep_ = false;
  // Layers exist only with a controller; the cache is brought up to date once for all of them.
  if (!layers_.empty()) RefreshCache();
  const auto& rows = cache_->states;
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    Slot& slot = layers_[l].current;
    if (slot.state < 0) continue;
    const StateCache* sc = l < rows.size() && static_cast<std::size_t>(slot.state) < rows[l].size()
                               ? &rows[l][static_cast<std::size_t>(slot.state)]
                               : nullptr;
    slot.lastTime = slot.time;
    // The state's fixed speed is enough, since a state with a speed parameter is not restful and
    // so does not sleep. If the table no longer has the state, speed 1 is used.
    slot.time = std::max(0.0f, slot.time + slept * (sc ? sc->speed : 1));
  }
  if (!system) return;
  if (sleepsInPlace_) system->Unpark(this);
  else system->Add(this);
}

// The result is dropped: putting an animator to sleep is left to the system's Update.
void Animator::Evaluate(float deltaSeconds) { Tick(deltaSeconds); }

// Asleep, so the system is there and no fade runs; the state was just resolved, so the cache is fresh.
bool Animator::MayDefer(int layer, int state) const {
  // Enter and exit observers rule deferral out, because they have to be called in the frame where
  // the exit happens and a deferred animator is not visited. Replay also covers just one layer
  // with shared clips and a clock-driven mode.
  if (layer != 0 || layers_.size() != 1 || override_ || updateMode_ == AnimatorUpdateMode::Manual ||
      stateEntered_.HasObservers() || stateExited_.HasObservers() || !isActiveAndEnabled())
    return false;
  return FreshState(0, state).deferTo >= 0 && !PosesApplied();
}

// What SwitchTo does, but for the waking: the state starts where it would, and the animator takes its place
// in the system's order without being listed.
void Animator::Defer(int state, float clipSeconds) {
  Layer& L = layers_[0];
  ++L.generation;
  L.current = Slot{state, std::max(0.0f, clipSeconds), std::max(0.0f, clipSeconds), true};
  // The slept time is not worked out: the slot it would be added to has just been replaced.
  asleep_ = false;
  Engine::Current().GetService<AnimatorSystem>()->Defer(this);
}

Animator::Settled Animator::PlayBack(const AnimatorSystem& system) const {
  Settled out{layers_[0].current};
  Slot& slot = out.slot;
  const StateCache& sc = FreshState(0, slot.state);
  // While the system goes through its list, the frame has visited the places before the current one.
  std::uint64_t last = system.frame_;
  // Example: with the cursor at order 5, an animator of order 3 has had its turn and this frame
  // counts; one of order 7 has not, so the frame is left out.
  if (system.updating_ && deferFrame_ <= last && !(systemOrder_ < system.animators_[system.cursor_].order)) --last;
  for (std::uint64_t f = deferFrame_; f <= last; ++f) {
    // The log is a ring indexed by frame number. Update settles an animator before the first step
    // it needs is overwritten, so every step read here is still there.
    const AnimatorSystem::FrameStep& step = system.log_[f % AnimatorSystem::kLoggedFrames];
    const bool unscaled = updateMode_ == AnimatorUpdateMode::UnscaledTime;
    const float dt = (unscaled ? step.unscaled : step.scaled) * speed_;
    // The quiet step and, on the frame of the exit, the same advance and test as the full work's.
    slot.lastTime = slot.time;
    // Steps are added one by one, as QuietStep does, not as one sum. Rounding, and with it the
    // frame of the exit, then match those of a listed animator.
    slot.time = std::max(0.0f, slot.time + dt * sc.speed);
    slot.fresh = false;
    if (!(slot.time / sc.exitLength + 1e-5f < sc.exitBound)) {
      const float start = std::max(0.0f, sc.deferToSeconds);
      // What the last step ran past the exit point is not carried over; the target starts at its
      // offset, as it does through TryTransitions. From that frame's clock on it counts as asleep.
      out.slot = Slot{sc.deferTo, start, start, true};
      out.exited = true;
      out.sleepClock = unscaled ? step.unscaledClock : step.scaledClock;
      break;
    }
  }
  return out;
}

// Ends the deferral in one of two ways: still before the exit, the animator is listed at the place
// reserved for it; past the exit, it is asleep in the target state without ever having been
// listed.
void Animator::Settle() {
  deferred_ = false;
  AnimatorSystem* system = Engine::HasCurrent() ? Engine::Current().GetService<AnimatorSystem>() : nullptr;
  if (!system) return;
  system->ForgetDeferred(this);
  const Settled s = PlayBack(*system);
  Layer& L = layers_[0];
  L.current = s.slot;
  if (!s.exited) {
    system->Unpark(this);
    return;
  }
  ++L.generation;
  asleep_ = true;
  sleepClock_ = s.sleepClock;
  sleepsInPlace_ = false;
}

// False means that the animator has ended or the layer is gone. The caller must then return
// without touching the layer.
bool Animator::DispatchPending(std::size_t layer) {
  std::weak_ptr<bool> alive = AliveFlag();  // a handler may destroy this animator
  // The events came from the clips of the layer's states (the cache is fresh, nothing has run since).
  const Layer& L = layers_[layer];
  // The pending events point into these clips. Holding the clips keeps the pointers valid when a
  // handler swaps the controller.
  std::shared_ptr<const AnimationClip> keepCurrent, keepNext;
  if (L.current.state >= 0) keepCurrent = FreshState(layer, L.current.state).clipOwner;
  if (L.next.state >= 0) keepNext = FreshState(layer, L.next.state).clipOwner;
  // The list is moved out first, since a handler that calls Evaluate fills pendingEvents_ anew
  // while this one is still being walked.
  auto events = std::move(pendingEvents_);
  pendingEvents_.clear();
  for (const AnimationEvent* e : events) {
    Dispatch(*e);
    if (alive.expired() || !*alive.lock()) return false;
    if (layers_.size() <= layer) return false;
  }
  events.clear();
  if (pendingEvents_.capacity() == 0) pendingEvents_ = std::move(events);  // keep the buffer
  RefreshCache();  // a handler may have changed the controller or its clips
  return true;
}

// Curves are left out just when they are marked as look only and the current engine has
// framesDrawn off. Without an engine they are applied.
inline bool Animator::PosesApplied() const {
  return cache_->anyCurves && !(curvesOnlyLook && Engine::HasCurrent() && !Engine::Current().framesDrawn);
}

// The cache is fresh.
inline bool Animator::QuietStep(std::size_t l, float dt, bool& restful) {
  // Every false return comes before anything is written, so TickFrom can repeat the layer with the
  // same dt from an untouched slot.
  Layer& L = layers_[l];
  if (L.next.state >= 0) return false;
  if (L.current.state < 0) return true;  // nothing plays: no time to count, no way out
  const StateCache& sc = FreshState(l, L.current.state);
  if (!sc.quiet) return false;
  Slot& slot = L.current;
  const float time = std::max(0.0f, slot.time + dt * sc.speed);
  // The step stays quiet while it ends short of both the first event and the earliest exit. With
  // exit bound 0.9 and length 2, that is up to just under 1.8 seconds. Margins equal those of
  // Advance and TryTransitions, so no frame that should act is missed.
  if (!(sc.eventBound > time + kEventTolerance && (!sc.timedExit || time / sc.exitLength + 1e-5f < sc.exitBound)))
    return false;
  slot.lastTime = slot.time;
  slot.time = time;
  slot.fresh = false;
  restful &= sc.restful;
  return true;
}

// Returns whether the animator may sleep. Layers before the first one that needs full work have
// already been advanced, so TickFrom is told where to go on.
inline bool Animator::Tick(float deltaSeconds) {
  if (!controller_) return false;
  Wake();
  const float dt = deltaSeconds * speed_;
  // Fresh from here on: whatever may call out (events, switches, curves) refreshes it after, since a
  // callback may change the controller or its clips.
  RefreshCache();
  // While every layer takes the quiet step nothing calls out, so whether it may sleep is known on the way.
  bool restful = true;
  for (std::size_t l = 0; l < layers_.size(); ++l)
    if (!QuietStep(l, dt, restful)) return TickFrom(l, dt);
  // With every layer done, TickFrom's loop has nothing left and it just writes the curves and
  // answers whether the animator may sleep.
  if (PosesApplied()) return TickFrom(layers_.size(), dt);
  return restful && updateMode_ != AnimatorUpdateMode::Manual;
}

bool Animator::TickFrom(std::size_t first, float dt) {
  bool restful = true;  // not read: what the callouts did is read from every layer at the end
  for (std::size_t l = first; l < layers_.size(); ++l) {
    // The first layer is known to have failed the quiet step in Tick, so it is not tried again.
    if (l != first && QuietStep(l, dt, restful)) continue;
    Layer& L = layers_[l];
    // Taken before the events run; a different count afterwards shows that a handler switched this
    // layer's state.
    const unsigned gen = L.generation;
    pendingEvents_.clear();
    if (L.current.state >= 0) Advance(FreshState(l, L.current.state), L.current, dt);
    if (L.next.state >= 0) Advance(FreshState(l, L.next.state), L.next, dt);
    if (!pendingEvents_.empty() && !DispatchPending(l)) return false;
    Layer& L2 = layers_[l];
    if (L2.generation != gen) continue;  // a callback switched the state: leave the rest to the next frame
    if (L2.next.state >= 0) {
      // The fade moves on by the size of the step, so it also finishes when the animator plays
      // backwards.
      L2.fadeElapsed += std::fabs(dt);
      // The small tolerance keeps rounding in the summed steps from holding the fade for an extra
      // frame.
      if (L2.fadeElapsed >= L2.fadeDuration - 1e-6f) {
        EndFade(static_cast<int>(l));
        RefreshCache();
      }
    } else if (L2.current.state >= 0) {
      // Transitions are tried only with no fade running, so a fade started by data is not cut
      // short by the next transition.
      if (const StateCache& sc = FreshState(l, L2.current.state); !sc.transitions.empty())
        if (TryTransitions(static_cast<int>(l), sc)) RefreshCache();
    }
  }
  if (PosesApplied()) {
    ApplyCurves();
    RefreshCache();
  }
  return CanSleep();
}

// The cache is fresh and has curves.
void Animator::ApplyCurves() {
  Transform* root = gameObject() ? gameObject()->transform() : nullptr;
  if (!root) return;
  // Held while the curves write: a written object's callback may install another controller, which ends
  // the frame's curves (it starts from its own pose next frame).
  const std::shared_ptr<const ClipCache> cache = cache_;
  for (int l = 0; l < layerCount(); ++l) {
    const Layer& L = layers_[static_cast<std::size_t>(l)];
    const float layerWeight = l == 0 ? 1.0f : L.weight;
    if (layerWeight <= 0) continue;
    const float fade = L.next.state >= 0 && L.fadeDuration > 0 ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 0;
    for (int which = 0; which < 2; ++which) {
      const Slot& slot = which == 0 ? L.current : L.next;
      if (slot.state < 0) continue;
      const StateCache& sc = FreshState(static_cast<std::size_t>(l), slot.state);
      const AnimationClip* clip = sc.clip;
      if (!clip || sc.curves.empty()) continue;
      // The two states are written in turn, each blending from what is there. From 0, with fade
      // 0.25, a current target of 10 gives 7.5; an incoming target of 20 then moves that by a
      // quarter of the way, to 10.625.
      const float w = layerWeight * (which == 0 ? 1 - fade : fade);
      if (w <= 0) continue;
      // A looping clip wraps its running time; any other holds its last pose.
      const float t = clip->loop ? std::fmod(slot.time, clip->length) : std::min(slot.time, clip->length);
      for (const BoundCurve& bound : sc.curves) {
        const AnimationCurve& curve = *bound.curve;
        // An empty path means the animator's own object. A path with no match is skipped without a
        // warning.
        Transform* tr = curve.path.empty() ? root : root->Find(curve.path);
        if (!tr) continue;
        const float target = curve.Evaluate(t);
        auto blend = [&](float current) { return current + (target - current) * w; };
        auto set = [&](Vector3 v, auto write) {
          // One component is changed and the whole vector written back, so curves for x, y and z
          // of one property add up.
          float& c = bound.axis == 0 ? v.x : (bound.axis == 1 ? v.y : v.z);
          c = blend(c);
          write(v);
        };
        switch (bound.target) {
          case CurveTarget::LocalPosition: set(tr->localPosition(), [&](Vector3 v) { tr->SetLocalPosition(v); }); break;
          case CurveTarget::Position: set(tr->position(), [&](Vector3 v) { tr->SetPosition(v); }); break;
          case CurveTarget::Scale: set(tr->localScale(), [&](Vector3 v) { tr->SetLocalScale(v); }); break;
          case CurveTarget::RotationZ: {
            Vector3 e = tr->localEulerAngles();
            e.z = e.z + Mathf::DeltaAngle(e.z, target) * w;
            tr->SetLocalEulerAngles(e);
            break;
          }
          case CurveTarget::Alpha:
            // Each component of the object that takes an alpha is blended from its own value, so
            // they may differ until the weight reaches 1.
            for (auto& c : tr->gameObject()->components())
              if (auto* at = CachedCast<IAlphaTarget>(c.get())) at->SetAlpha(blend(at->alpha()));
            break;
        }
        // Compares with the table held above: after a swap, the remaining layers and curves belong
        // to another controller, so the walk stops.
        if (cache_ != cache || layers_.size() <= static_cast<std::size_t>(l)) return;
      }
    }
  }
}

// ---- the system

AnimatorSystem::AnimatorSystem(Engine& engine) {
  Engine* e = &engine;
  hook_ = engine.AddFrameHook(FramePhase::PreLateUpdate, [this, e] {
    Update(e->time.deltaTime, e->time.unscaledDeltaTime);
  });
}

AnimatorSystem::~AnimatorSystem() {
  hook_.Dispose();
  // An animator that outlives the system must not look for its place in deferred_, which goes with
  // the system.
  for (Animator* a : deferred_)
    if (a) a->deferred_ = false;
}

// Creates the system on first use. Code that must not bring it to life, such as destructors, asks
// GetService instead.
AnimatorSystem& AnimatorSystem::Of(Engine& engine) {
  if (auto* s = engine.GetService<AnimatorSystem>()) return *s;
  return *engine.SetService(std::make_shared<AnimatorSystem>(engine));
}

std::shared_ptr<const Animator::ClipCache> AnimatorSystem::SharedCache(
    const std::shared_ptr<const AnimatorController>& controller) {
  SharedEntry* vacant = nullptr;
  for (auto& e : sharedCaches_) {
    // The address alone is not enough, since a new controller may sit where a freed one was; the
    // weak pointer tells them apart.
    if (e.cache->controller == controller.get() && e.controller.lock() == controller) return e.cache;
    if (!vacant && e.controller.expired()) vacant = &e;
  }
  auto cache = Animator::BuildCache(*controller, nullptr);
  // An entry whose controller has gone is used again, so the list does not grow as controllers
  // come and go.
  if (vacant) *vacant = {controller, cache};
  else sharedCaches_.push_back({controller, cache});
  return cache;
}

void AnimatorSystem::Add(Animator* a) {
  // Orders only grow, so appending keeps the list sorted, as the binary searches in Remove and
  // Unpark need. An entry added during Update lies past end_ and waits for the next frame.
  a->systemOrder_ = ++nextOrder_;
  a->parked_ = false;
  animators_.push_back({a, a->systemOrder_});
}

void AnimatorSystem::Defer(Animator* a) {
  a->systemOrder_ = ++nextOrder_;
  a->parked_ = false;
  a->deferred_ = true;
  a->deferFrame_ = frame_ + 1;  // as for one listed now: the next frame
  // The ticket counts from the first deferral ever, so popping the front does not shift it. With 5
  // already popped and 3 held, the ticket is 8 and the index 8 - 5 = 3.
  a->deferTicket_ = deferredFront_ + deferred_.size();
  deferred_.push_back(a);
  ++deferredCount_;
}

void AnimatorSystem::ForgetDeferred(Animator* a) {
  // Cleared and not erased, so the other tickets still point at their own entries. Empty ones are
  // then popped from the front, which leaves the front either live or absent, as Update relies on.
  deferred_[a->deferTicket_ - deferredFront_] = nullptr;
  --deferredCount_;
  while (!deferred_.empty() && !deferred_.front()) {
    deferred_.pop_front();
    ++deferredFront_;
  }
}

void AnimatorSystem::Remove(Animator* a) {
  if (a->deferred_) {
    a->deferred_ = false;
    ForgetDeferred(a);
    return;
  }
  const bool listed = !a->parked_ && !a->asleep_;  // a parked or sleeping one has left the list
  a->parked_ = false;
  if (!listed) return;
  // The list stays in listing order, and a listed animator's entry carries its order: found by halving
  // (every animator of a level goes at its end). The walk is for an entry not where it should be.
  const auto at = std::lower_bound(animators_.begin(), animators_.end(), a->systemOrder_,
                                   [](const Entry& e, std::uint64_t order) { return e.order < order; });
  if (at != animators_.end() && at->animator == a) {
    // The entry is emptied in place because Update may be walking the list; it sweeps the holes at
    // its end.
    at->animator = nullptr;
    ++holes_;
    return;
  }
  for (auto& e : animators_)
    if (e.animator == a) {
      e.animator = nullptr;
      ++holes_;
    }
}

void AnimatorSystem::Unpark(Animator* a) {
  a->parked_ = false;
  const auto at = std::lower_bound(animators_.begin(), animators_.end(), a->systemOrder_,
                                   [](const Entry& e, std::uint64_t order) { return e.order < order; });
  const auto i = static_cast<std::size_t>(at - animators_.begin());
  // Inserted at its own order number, so the list stays sorted and the animator gets back its old
  // turn.
  animators_.insert(at, {a, a->systemOrder_});
  if (!updating_) return;
  // It had stayed within this frame's entries: visited now if it comes after the current one.
  if (i <= cursor_) ++cursor_;
  // Example with cursor 4 and end 10: an insert at 2 moves them to 5 and 11, so the current entry
  // is not visited twice; an insert at 7 moves just the end, and the animator still gets its turn
  // this frame.
  ++end_;
}

// Frame F's step is overwritten by frame F + kLoggedFrames, which sets the limit tested below.
// Deferrals are queued in frame order, so checking the front is enough, and Settle takes the
// animator off the queue, which moves the loop on.
void AnimatorSystem::Update(float scaledDelta, float unscaledDelta) {
  // This frame's step takes the place of the oldest one logged: who still needs that one settles now.
  while (!deferred_.empty() && deferred_.front()->deferFrame_ + kLoggedFrames <= frame_ + 1) deferred_.front()->Settle();
  ++frame_;
  // The clocks move before anyone is ticked, so an animator falling asleep in this frame notes a
  // clock that already includes the step it has just taken.
  scaledClock_ += scaledDelta;
  unscaledClock_ += unscaledDelta;
  log_[frame_ % kLoggedFrames] = {scaledDelta, unscaledDelta, scaledClock_, unscaledClock_};
  // Animators listed during the frame wait for the next; one unparked by a callback moves the bounds.
  updating_ = true;
  end_ = animators_.size();
  // Walked by index, since callbacks may insert entries and move the storage; Unpark corrects
  // cursor_ and end_ when that happens.
  for (cursor_ = 0; cursor_ < end_; ++cursor_) {
    Animator* a = animators_[cursor_].animator;
    // Manual animators keep their place in the list and are merely passed over.
    if (!a || a->updateMode_ == AnimatorUpdateMode::Manual) continue;
    if (!a->isActiveAndEnabled()) {
      a->parked_ = true;
      animators_[cursor_].animator = nullptr;
      ++holes_;
      continue;
    }
    const bool restful = a->Tick(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? unscaledDelta : scaledDelta);
    // An event handler may have destroyed or disabled it; a resting one leaves the list until it wakes.
    if (!restful || animators_[cursor_].animator != a || !a->isActiveAndEnabled()) continue;
    // The entry still holding this animator shows that it was not removed during its Tick, so it
    // can be used here.
    a->FallAsleep(Clock(a->updateMode_));
    animators_[cursor_].animator = nullptr;
    ++holes_;
  }
  updating_ = false;
  if (holes_ > 0) {
    // Erasing keeps the order of the remaining entries, which the binary searches depend on. It
    // waits until the walk is over, so no index shifts under the cursor.
    std::erase_if(animators_, [](const Entry& e) { return e.animator == nullptr; });
    holes_ = 0;
  }
}

}  // namespace engine
