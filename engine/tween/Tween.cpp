/*
 * Runs tweens from creation to removal. Factory functions fill in a core, register it with the
 * current TweenManager and return a handle whose setters change that shared core. Each frame the
 * manager advances its cores; Advance handles delay and time scale, Goto turns a position into
 * loop and local progress, and Render writes the value. A sequence is itself a core whose Render
 * moves its members, which the manager then leaves alone. User callbacks may kill tweens or
 * destroy their objects, so the killed flag and the life link are checked again after many
 * callbacks.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace engine {
namespace detail {

// Odd Yoyo loops run mirrored: local 0.25 in loop 1 is eased as 0.75. A custom curve takes
// precedence over the named ease, and its result is passed on without clamping.
void TweenCore::RenderLoop(int loop, float local) {
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  const float t = backward ? 1 - local : local;
  Render(customEase ? customEase(t) : EaseValue(ease, t, easeParams), loop);
}

void TweenCore::Goto(float pos) {
  if (killed || IsLinkDead()) return;
  if (!started) {
    started = true;
    // Start values are read on the first move, not at creation, so a delayed tween begins from
    // wherever its target is by then. The flag is set first so that a Goto made from onStart does
    // not start it again.
    Startup();
    if (onStart) onStart();
    if (killed) return;
  }
  pos = std::clamp(pos, 0.0f, FullDuration());
  int loop = 0;
  // A zero duration leaves local at 1, so the first move goes straight to the end value without a
  // division by zero.
  float local = 1;
  if (duration > 0) {
    loop = static_cast<int>(std::floor(pos / duration));
    local = (pos - static_cast<float>(loop) * duration) / duration;
    // With duration 2 and 3 loops, position 5 is loop 2 at 0.5. Position 6 would be loop 3 at 0,
    // the start of a loop that does not exist, so it becomes loop 2 at 1.
    if (loops >= 0 && loop >= loops) {
      loop = loops - 1;
      local = 1;
    }
  } else if (loops > 0) {
    loop = loops - 1;
  }
  if (loop < completedLoops) completedLoops = loop;  // moved back
  // A large step may pass several loops. Each one passed is rendered at its end and reported, so
  // going from loop 0 to loop 2 calls onStepComplete twice. The step of the final loop is reported
  // by Finish.
  while (completedLoops < loop) {
    RenderLoop(completedLoops, 1);
    ++completedLoops;
    if (onStepComplete) onStepComplete();
    if (killed || IsLinkDead()) return;
  }
  RenderLoop(loop, local);
  position = pos;
  if (onUpdate) onUpdate();
}

void TweenCore::Finish() {
  if (completed || killed) return;
  // Set before the callbacks run, so a Complete or Finish made from inside one of them returns at
  // once. The order is step, complete, kill, and a callback that kills the tween suppresses those
  // that follow.
  completed = true;
  ++completedLoops;
  if (onStepComplete) onStepComplete();
  if (onComplete && !killed) onComplete();
  if (autoKill && !killed) {
    killed = true;
    OnKilled();
    if (onKill) onKill();
  }
}

// Returns whether the manager should keep the tween. Members of a sequence answer false because
// the sequence moves them, and would otherwise advance them a second time.
bool TweenCore::Advance(float scaledDelta, float unscaledDelta) {
  if (killed || inSequence) return false;
  if (IsLinkDead()) {
    killed = true;  // silently: the callbacks may refer to the dead object
    OnKilled();
    return false;
  }
  // A paused tween is kept. A completed one is kept only without autoKill, so that it can be
  // restarted later.
  if (!playing || completed) return !completed || !autoKill;
  float dt = (unscaled ? unscaledDelta : scaledDelta) * timeScale;
  if (delayElapsed < delay) {
    delayElapsed += dt;
    if (delayElapsed < delay) return true;
    // Time beyond the delay is passed on to the tween: a delay of 1 with 0.9 elapsed and a step of
    // 0.3 leaves 0.2 to play in this frame.
    dt = delayElapsed - delay;
    delayElapsed = delay;
  }
  const float next = position + dt;
  // Going to the exact full duration renders the end value even when the step overshoots it.
  // Finish is skipped if a callback killed the tween or its object died on the way.
  if (loops >= 0 && next >= FullDuration()) {
    Goto(FullDuration());
    if (!killed && !IsLinkDead()) Finish();
    return !killed;
  }
  Goto(next);
  return !killed;
}

void TweenCore::Complete() {
  if (killed || completed) return;
  if (loops < 0) {
    // An endless tween ends its current loop; the loop count becomes what it has played.
    loops = completedLoops + 1;
  }
  Goto(FullDuration());
  if (!killed && !IsLinkDead()) Finish();
}

void TweenCore::Kill(bool complete) {
  if (killed) return;
  if (complete) Complete();
  // Completing may already have killed the tween through autoKill or a callback; this second check
  // keeps onKill from running twice.
  if (killed) return;
  killed = true;
  OnKilled();
  if (onKill && !IsLinkDead()) onKill();
}

void TweenCore::Rewind() {
  position = 0;
  delayElapsed = 0;
  completedLoops = 0;
  completed = false;
  // Must come before Goto(0): a sequence first puts its members back and forgets its last time,
  // then renders from the start. A tween that never started has changed nothing and needs no
  // render.
  OnRewind();
  if (started) Goto(0);
}

namespace {

struct RotateTween : TweenCore {
  Transform* transform = nullptr;
  bool local = false;
  Quaternion start, end;
  bool fromSet = false;
  Quaternion Read() const { return local ? transform->localRotation() : transform->rotation(); }
  void Write(Quaternion q) const { local ? transform->SetLocalRotation(q) : transform->SetRotation(q); }
  void Startup() override {
    if (!fromSet) {
      start = Read();
      // A relative target is a rotation composed onto the one found at the start. This happens
      // once, as Startup does, so restarts reuse the same end.
      if (relative) end = start * end;
    }
  }
  // Unclamped, so that curves which overshoot carry the rotation past its end and back.
  void Render(float e, int) override { Write(Quaternion::SlerpUnclamped(start, end, e)); }
  // Swaps the direction: the given value becomes the start and the present rotation the end, and
  // the start is written at once. The relative flag is read here, so it has to be set before From;
  // fromSet stops Startup from replacing these ends.
  void MakeFrom() override {
    const Quaternion current = Read();
    start = relative ? current * end : end;
    end = current;
    fromSet = true;
    Write(start);
  }
};

struct PathTween : TweenCore {
  Transform* transform = nullptr;
  bool local = false;
  std::vector<Vector3> waypoints;
  PathType type = PathType::CatmullRom;
  int resolution = 10;
  PathCurve curve;
  Vector3 Read() const { return local ? transform->localPosition() : transform->position(); }
  void Startup() override {
    // A tween starts once: the curve takes the waypoints over.
    const Vector3 here = Read();
    const bool fromHere = waypoints.empty() || !(waypoints.front() == here);
    std::vector<Vector3> points = std::move(waypoints);
    if (relative)
      for (auto& w : points) w = here + w;
    // The path begins at the object's present position. When the first waypoint is already that
    // position, adding it again would make a segment of no length.
    if (fromHere) points.insert(points.begin(), here);
    curve = PathCurve(std::move(points), type, resolution);
  }
  void Render(float e, int) override {
    const Vector3 p = curve.Evaluate(e);
    local ? transform->SetLocalPosition(p) : transform->SetPosition(p);
  }
};

// Callbacks and tweens placed on the sequence's own time line.
struct SequenceCore : TweenCore {
  struct Item {
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    float at = 0;
    // The room an item takes on the time line, its delay included: delay 0.5 and two loops of 1
    // second take 2.5. An endless member counts as one loop, as Place makes it.
    float Length() const {
      if (!tween) return 0;
      const int n = tween->loops < 0 ? 1 : tween->loops;
      return tween->delay + tween->duration * static_cast<float>(n);
    }
  };
  std::vector<Item> items;
  float lastStart = 0;
  // Lies before every valid time, so a callback placed at 0 counts as crossed by the first render.
  float lastTime = -1;
  int lastLoop = 0;

  void Place(Item item) {
    if (item.tween) {
      // Hands control to the sequence: Advance now refuses this tween and the manager drops it
      // from its list. Its loops must be finite, or items after it would have no start time.
      item.tween->inSequence = true;
      if (item.tween->loops < 0) item.tween->loops = 1;
    }
    // Join places the next item at this start, so callers that should not move that anchor restore
    // it after Place.
    lastStart = item.at;
    duration = std::max(duration, item.at + item.Length());
    items.push_back(std::move(item));
  }

  void OnKilled() override {
    // Members die with their sequence, so nothing waits on them for ever.
    for (auto& item : items)
      if (item.tween && !item.tween->IsFinished()) item.tween->Kill(false);
  }

  void OnRewind() override {
    // Last to first, so that where several members drive the same value the earliest writes last
    // and its start value remains. Members that never started are skipped, since Goto would start
    // them.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (!it->tween || !it->tween->started) continue;
      it->tween->completed = false;
      it->tween->Goto(0);
    }
    lastTime = -1;
    lastLoop = 0;
  }

  void MoveChild(Item& item, float time) {
    TweenCore& c = *item.tween;
    if (c.killed) return;
    // Sequence time 3 for a member placed at 1 with a delay of 0.5 is member time 1.5. The
    // member's own timeScale plays no part here.
    const float local = time - item.at - c.delay;
    const float full = c.FullDuration();
    if (local >= full && c.completed) return;  // done: leave the value to whatever follows
    if (local < 0) {
      // Before its turn, a started member goes back to its start value. One not yet started is
      // left untouched, because starting it now would read its start value too early.
      if (c.started) {
        c.completed = false;
        c.Goto(0);
      }
      return;
    }
    c.Goto(std::min(local, full));
    if (local >= full && !c.completed) {
      // Completion is marked here and not through Finish, so autoKill does not kill a member and
      // the sequence can play it again. Moving back inside the member clears the mark, and its
      // onComplete can then run again.
      c.completed = true;
      if (c.onComplete && !c.IsLinkDead()) c.onComplete();
    } else if (local < full) {
      c.completed = false;
    }
  }

  void Render(float e, int loop) override {
    const float time = e * duration;
    // Yoyo loops simply turn round at the end, so their members need no reset.
    if (loop != lastLoop && loopType != LoopType::Yoyo) {
      // A restarted loop: rewind the children quietly, then play forward from the start.
      for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween && it->tween->started) MoveChild(*it, -1);
      // Makes callbacks from time 0 onwards count as crossed again in the new loop.
      lastTime = -1;
    }
    lastLoop = loop;
    const bool forward = time >= lastTime;
    const float from = lastTime;
    const std::size_t n = items.size();
    for (std::size_t k = 0; k < n; ++k) {
      // Backward play visits the items in reverse, so the earlier of two members on the same value
      // has the last word.
      Item& item = items[forward ? k : n - 1 - k];
      if (item.tween) {
        MoveChild(item, time);
      } else if (item.callback) {
        // The interval excludes the previous time and includes the new one. A callback at 1 runs
        // on the step from 0.9 to 1 and not again from 1 to 1.1; going back from 1.1 to 0.9 runs
        // it once more.
        const bool crossed = forward ? (from < item.at && item.at <= time) : (time <= item.at && item.at < from);
        if (crossed) item.callback();
      }
      if (killed) return;
    }
    lastTime = time;
  }
};

}  // namespace
}  // namespace detail

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return includeLoops ? core_->FullDuration() : core_->duration;
}

Tween& Tween::SetEase(Ease ease, EaseParams params) {
  // A custom curve wins in RenderLoop, so it has to be cleared for the named ease to take effect.
  if (core_) core_->ease = ease, core_->easeParams = params, core_->customEase = nullptr;
  return *this;
}
Tween& Tween::SetEase(std::function<float(float)> curve) {
  if (core_) core_->customEase = std::move(curve);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int count, LoopType type) {
  // Any negative count means endless, and 0 is raised to 1.
  if (core_) core_->loops = count < 0 ? -1 : std::max(1, count), core_->loopType = type;
  return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
  if (core_) core_->unscaled = unscaledTime;
  return *this;
}
Tween& Tween::SetTimeScale(float scale) {
  if (core_) core_->timeScale = scale;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (core_) core_->relative = relative;
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (core_) core_->id = std::move(id);
  return *this;
}
Tween& Tween::SetTarget(const void* target) {
  if (core_) core_->target = target;
  return *this;
}
Tween& Tween::From() {
  // Ignored once the tween has started, because its start and end values are settled by then.
  if (core_ && !core_->started && !core_->IsLinkDead()) core_->MakeFrom();
  return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
  if (core_) core_->onStart = std::move(f);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
  if (core_) core_->onUpdate = std::move(f);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> f) {
  if (core_) core_->onStepComplete = std::move(f);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
  if (core_) core_->onComplete = std::move(f);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> f) {
  if (core_) core_->onKill = std::move(f);
  return *this;
}

void Tween::Pause() {
  if (core_) core_->playing = false;
}
void Tween::Play() {
  if (core_) core_->playing = true;
}
void Tween::TogglePause() {
  if (core_) core_->playing = !core_->playing;
}
void Tween::Restart() {
  // A killed tween cannot be revived. One that should be replayed after its end needs
  // SetAutoKill(false).
  if (!core_ || core_->killed) return;
  core_->Rewind();
  core_->playing = true;
}
void Tween::Goto(float seconds, bool andPlay) {
  if (!core_ || core_->killed) return;
  // An explicit jump counts the delay as served; otherwise the next Advance would still wait for
  // it.
  core_->delayElapsed = core_->delay;
  core_->Goto(seconds);
  core_->playing = andPlay;
}
void Tween::Complete() {
  if (core_) core_->Complete();
}
void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}

Task<void> Tween::ToTask(CancellationToken ct) const {
  detail::TweenAwaiter wait(core_);
  wait.token = ct;
  // The handler runs after a suspension, when this Tween handle may be gone, so it uses its own
  // copy of the core. Cancellation kills the tween without completing it, and the exception goes
  // on to the awaiting code.
  auto core = core_;
  try {
    co_await wait;
  } catch (const OperationCanceledException&) {
    if (core) core->Kill(false);
    throw;
  }
}

Sequence Sequence::Create() {
  auto core = std::make_shared<detail::SequenceCore>();
  // Sequences do not pass through Register and so do not take the manager's default ease. Linear
  // keeps the members running at their own pace.
  core->ease = Ease::Linear;
  TweenManager::Current().Add(core);
  return Sequence(std::move(core));
}

namespace {
// The cast is unchecked and relies on a Sequence holding the kind of core that Create makes.
detail::SequenceCore* AsSequence(const std::shared_ptr<detail::TweenCore>& core) {
  return static_cast<detail::SequenceCore*>(core.get());
}
}  // namespace

Sequence& Sequence::Append(const Tween& t) {
  if (core_ && t.shared()) AsSequence(core_)->Place({t.shared(), nullptr, core_->duration});
  return *this;
}
Sequence& Sequence::Join(const Tween& t) {
  // Starts together with the most recently placed item, or at 0 in an empty sequence.
  if (core_ && t.shared()) AsSequence(core_)->Place({t.shared(), nullptr, AsSequence(core_)->lastStart});
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& t) {
  if (core_ && t.shared()) AsSequence(core_)->Place({t.shared(), nullptr, std::max(0.0f, atSeconds)});
  return *this;
}
Sequence& Sequence::Prepend(const Tween& t) {
  if (!core_ || !t.shared()) return *this;
  auto* s = AsSequence(core_);
  detail::SequenceCore::Item item{t.shared(), nullptr, 0};
  const float shift = item.Length();
  // Everything already placed moves back by the new item's length: starts 0 and 1 become 2 and 3
  // for an item of 2 seconds. The anchor for Join moves along and is restored after Place, so Join
  // still pairs with the same item as before.
  for (auto& i : s->items) i.at += shift;
  s->duration += shift;
  const float keepLast = s->lastStart + shift;
  s->Place(std::move(item));
  s->lastStart = keepLast;
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  // Only the end moves, so the next Append starts later while Join still uses the last item's
  // start.
  if (core_) core_->duration += std::max(0.0f, seconds);
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (!core_) return *this;
  auto* s = AsSequence(core_);
  seconds = std::max(0.0f, seconds);
  for (auto& i : s->items) i.at += seconds;
  s->lastStart += seconds;
  s->duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> f) {
  if (core_) AsSequence(core_)->Place({nullptr, std::move(f), core_->duration});
  return *this;
}
Sequence& Sequence::JoinCallback(std::function<void()> f) {
  if (core_) {
    auto* s = AsSequence(core_);
    const float at = s->lastStart;
    s->Place({nullptr, std::move(f), at});
  }
  return *this;
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> f) {
  if (core_) {
    auto* s = AsSequence(core_);
    // Unlike Insert, an inserted callback does not become the anchor for a following Join.
    const float keep = s->lastStart;
    s->Place({nullptr, std::move(f), std::max(0.0f, atSeconds)});
    s->lastStart = keep;
  }
  return *this;
}

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
  // The hook captures this, so the destructor has to dispose of it before the manager goes away.
  hook_ = engine_.AddFrameHook(FramePhase::Update, [this] {
    Update(engine_.time.deltaTime, engine_.time.unscaledDeltaTime);
  });
}

TweenManager::~TweenManager() { hook_.Dispose(); }

// Creates the manager on first use and registers it as a service, so later calls for the same
// engine find the same one.
TweenManager& TweenManager::Of(Engine& engine) {
  if (auto* m = engine.GetService<TweenManager>()) return *m;
  return *engine.SetService(std::make_shared<TweenManager>(engine));
}

TweenManager& TweenManager::Current() { return Of(Engine::Current()); }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> core) {
  if (core) active_.push_back(std::move(core));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
  if (active_.empty()) return;
  // Tweens made by callbacks during this pass wait for the next frame.
  const std::size_t n = active_.size();
  bool dropped = false;
  // Walks by index because callbacks may add tweens and make the vector reallocate. Removal waits
  // until the pass is over, so indices stay valid and no core is freed while it advances.
  for (std::size_t i = 0; i < n; ++i) {
    detail::TweenCore* t = active_[i].get();
    if (!t->Advance(scaledDelta, unscaledDelta)) dropped = true;
  }
  if (dropped)
    std::erase_if(active_, [](const std::shared_ptr<detail::TweenCore>& t) {
      return t->killed || t->inSequence || (t->completed && t->autoKill);
    });
}

template <typename Pred>
int TweenManager::KillWhere(Pred pred, bool complete) {
  // Collect first: completion callbacks may add or kill tweens.
  std::vector<std::shared_ptr<detail::TweenCore>> doomed;
  // Members are skipped, since they end with their sequence. The copied pointers keep the cores
  // alive while the callbacks run.
  for (auto& t : active_)
    if (!t->killed && !t->inSequence && pred(*t)) doomed.push_back(t);
  for (auto& t : doomed) t->Kill(complete);
  return static_cast<int>(doomed.size());
}

int TweenManager::Kill(const void* target, bool complete) {
  // A null target would otherwise match the tweens that have no target.
  if (!target) return 0;
  return KillWhere([target](const detail::TweenCore& t) { return t.target == target; }, complete);
}

int TweenManager::KillById(std::string_view id, bool complete) {
  return KillWhere([id](const detail::TweenCore& t) { return !t.id.empty() && t.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
  return KillWhere([](const detail::TweenCore&) { return true; }, complete);
}

int TweenManager::Complete(const void* target) {
  int count = 0;
  for (std::size_t i = 0; i < active_.size(); ++i) {
    // Copied, not referenced, because Complete may run callbacks that grow the list. The size is
    // read afresh each round, so a tween they add for this target is completed too.
    auto t = active_[i];
    if (t->target == target && !t->IsFinished() && !t->inSequence) {
      t->Complete();
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const void* target) const {
  for (auto& t : active_)
    if (t->target == target && !t->IsFinished() && !t->inSequence && !t->IsLinkDead()) return true;
  return false;
}

std::size_t TweenManager::ActiveCount() const {
  std::size_t n = 0;
  for (auto& t : active_)
    if (!t->IsFinished() && !t->inSequence && !t->IsLinkDead()) ++n;
  return n;
}

namespace tween {
namespace detail {

Tween Register(std::shared_ptr<engine::detail::TweenCore> core, float duration) {
  auto& manager = TweenManager::Current();
  core->duration = std::max(0.0f, duration);
  // Applied at registration, so a later SetEase on the returned handle overrides it, and changing
  // the default leaves existing tweens as they are.
  core->ease = manager.defaultEase;
  manager.Add(core);
  return Tween(std::move(core));
}

template <typename T>
Tween BindTo(std::shared_ptr<engine::detail::ValueTween<T>> core, const void* target,
             std::shared_ptr<LifeToken> life, float duration) {
  core->target = target;
  core->link = std::move(life);
  return Register(std::move(core), duration);
}

template <typename T>
Tween ValueOf(Transform* t, T (Transform::*get)() const, void (Transform::*set)(T), T to, float duration) {
  auto core = std::make_shared<engine::detail::ValueTween<T>>();
  // Holds the bare pointer. The life link given to BindTo is what stops the tween from using it
  // once the transform is gone.
  core->getter = [t, get] { return (t->*get)(); };
  core->setter = [t, set](const T& v) { (t->*set)(v); };
  core->end = to;
  return BindTo(std::move(core), t, t->Life(), duration);
}

template <typename I>
std::shared_ptr<LifeToken> LifeOf(I* target) {
  // Casts across from the interface to the component side of the object. A target that is no
  // Component has no link, so its owner must kill the tween before the target goes.
  auto* c = dynamic_cast<Component*>(target);
  return c ? c->Life() : nullptr;
}

template <typename I>
const void* KeyOf(I* target) {
  // Gives the address of the whole object, so a fade through IAlphaTarget and a tint through
  // IColorTarget share one key. An interface pointer may hold a different address, so a lookup by
  // target needs the whole object's.
  return dynamic_cast<const void*>(target);
}

Tween RotateEuler(Transform* t, Vector3 eulerTo, float duration, RotateMode mode, bool local) {
  // Interpolates the angles as numbers, so 0 to 720 makes two full turns. The quaternion route
  // below knows only the final orientation: 370 degrees ends as 10, and a full turn does not move
  // at all.
  if (mode == RotateMode::FastBeyond360) {
    return local ? ValueOf<Vector3>(t, &Transform::localEulerAngles, &Transform::SetLocalEulerAngles, eulerTo,
                                    duration)
                 : ValueOf<Vector3>(t, &Transform::eulerAngles, &Transform::SetEulerAngles, eulerTo, duration);
  }
  auto core = std::make_shared<engine::detail::RotateTween>();
  core->transform = t;
  core->local = local;
  core->end = Quaternion::Euler(eulerTo);
  core->target = t;
  core->link = t->Life();
  return Register(std::move(core), duration);
}

Tween PathOf(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
             bool local) {
  auto core = std::make_shared<engine::detail::PathTween>();
  core->transform = t;
  core->local = local;
  core->waypoints = std::move(waypoints);
  core->type = type;
  core->resolution = resolution;
  core->target = t;
  core->link = t->Life();
  return Register(std::move(core), duration);
}

}  // namespace detail

Tween Move(Transform* t, Vector3 to, float duration) {
  return detail::ValueOf<Vector3>(t, &Transform::position, &Transform::SetPosition, to, duration);
}
Tween LocalMove(Transform* t, Vector3 to, float duration) {
  return detail::ValueOf<Vector3>(t, &Transform::localPosition, &Transform::SetLocalPosition, to, duration);
}
Tween Rotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode) {
  return detail::RotateEuler(t, eulerTo, duration, mode, false);
}
Tween LocalRotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode) {
  return detail::RotateEuler(t, eulerTo, duration, mode, true);
}
Tween Rotate(Transform* t, Quaternion to, float duration) {
  auto core = std::make_shared<engine::detail::RotateTween>();
  core->transform = t;
  core->end = to;
  core->target = t;
  core->link = t->Life();
  return detail::Register(std::move(core), duration);
}
Tween Scale(Transform* t, Vector3 to, float duration) {
  return detail::ValueOf<Vector3>(t, &Transform::localScale, &Transform::SetLocalScale, to, duration);
}
Tween Scale(Transform* t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

Tween Fade(IAlphaTarget* target, float to, float duration) {
  auto core = std::make_shared<engine::detail::ValueTween<float>>();
  core->getter = [target] { return target->alpha(); };
  core->setter = [target](const float& v) { target->SetAlpha(v); };
  core->end = to;
  return detail::BindTo(std::move(core), detail::KeyOf(target), detail::LifeOf(target), duration);
}
Tween Fade(IColorTarget* target, float to, float duration) {
  auto core = std::make_shared<engine::detail::ValueTween<float>>();
  core->getter = [target] { return target->color().a; };
  core->setter = [target](const float& v) {
    // The colour is read again on each write, so changes to red, green and blue made while the
    // fade runs are kept.
    Color c = target->color();
    c.a = v;
    target->SetColor(c);
  };
  core->end = to;
  return detail::BindTo(std::move(core), detail::KeyOf(target), detail::LifeOf(target), duration);
}
Tween ColorTo(IColorTarget* target, Color to, float duration) {
  auto core = std::make_shared<engine::detail::ValueTween<Color>>();
  core->getter = [target] { return target->color(); };
  core->setter = [target](const Color& v) { target->SetColor(v); };
  core->end = to;
  return detail::BindTo(std::move(core), detail::KeyOf(target), detail::LifeOf(target), duration);
}
Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
  return detail::PathOf(t, std::move(waypoints), duration, type, resolution, false);
}
Tween LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type, int resolution) {
  return detail::PathOf(t, std::move(waypoints), duration, type, resolution, true);
}

namespace detail {
template <typename T>
Tween CallbackValue(T from, T to, float duration, std::function<void(T)> onValue) {
  auto core = std::make_shared<engine::detail::ValueTween<T, engine::detail::CallbackAccess<T>>>();
  // The start value is stored in the core itself. There is no target or life link, so onValue must
  // stay valid until the tween ends or is killed through its handle or id.
  core->current = from;
  core->onValue = std::move(onValue);
  core->end = to;
  return Register(std::move(core), duration);
}
}  // namespace detail

Tween Value(float from, float to, float duration, std::function<void(float)> onValue) {
  return detail::CallbackValue(from, to, duration, std::move(onValue));
}
Tween Value(int from, int to, float duration, std::function<void(int)> onValue) {
  return detail::CallbackValue(from, to, duration, std::move(onValue));
}

namespace {
// Draws nothing; it exists for its delay and its completion callback.
struct TimerTween : engine::detail::TweenCore {
  void Render(float, int) override {}
};
}  // namespace

Tween DelayedCall(float seconds, std::function<void()> onDone, bool unscaledTime) {
  auto core = std::make_shared<TimerTween>();
  // The wait is a delay before a tween of zero duration: once it has passed, the first Advance
  // reaches the end and runs onDone. Even 0 seconds waits for a manager update, so onDone does not
  // run inside this call.
  core->delay = std::max(0.0f, seconds);
  core->unscaled = unscaledTime;
  core->onComplete = std::move(onDone);
  auto t = detail::Register(std::move(core), 0);
  t.SetEase(Ease::Linear);
  return t;
}

Sequence NewSequence() { return Sequence::Create(); }

int Kill(const void* target, bool complete) { return TweenManager::Current().Kill(target, complete); }
int KillById(std::string_view id, bool complete) { return TweenManager::Current().KillById(id, complete); }
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
bool IsTweening(const void* target) { return TweenManager::Current().IsTweening(target); }

}  // namespace tween
}  // namespace engine
