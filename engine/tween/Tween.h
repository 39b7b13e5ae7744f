#pragma once
// Tweens: values driven from a start to an end over time with an easing curve, and sequences of them.
//
// A Tween is a cheap copyable handle; the tween itself lives in the engine's TweenManager (a service driven
// once a frame in the Update phase) until it completes or is killed, and the handle stays safe to query after
// that. A tween starts on its first update after the delay: that is when it reads its start value, so a
// chain of tweens created at once on the same value picks up where the previous one ended. Settings are made
// before the first update (SetEase, SetLoops, ...) and chain: `tween::Move(t, to, 0.3f).SetEase(Ease::OutBack)`.
//
// A tween that drives a scene object is linked to its life (a Transform, a Component target, or SetLink):
// once the object dies the tween is dropped silently, without any callback, so nothing touches freed memory.
// `co_await tween` (or ToTask) resumes when the tween completes or is killed.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Disposable.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"
#include "engine/Task.h"
#include "engine/tween/AlphaTarget.h"
#include "engine/tween/Ease.h"
#include "engine/tween/PathCurve.h"

namespace engine {

class Engine;
class Transform;
class GameObject;
class Component;

enum class LoopType {
  Restart,      // each loop starts again from the start value
  Yoyo,         // every other loop runs backwards
  Incremental,  // each loop carries on from where the previous ended
};

enum class RotateMode {
  Fast,           // the shortest way between the two orientations
  FastBeyond360,  // Euler angles interpolated as given, so full turns are kept
};

namespace detail {

// The state of one tween. Sequences derive from it too.
struct TweenCore {
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0;
  float delay = 0;
  int loops = 1;  // -1 loops forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  EaseParams easeParams;
  std::function<float(float)> customEase;
  bool unscaled = false;
  bool relative = false;
  bool autoKill = true;
  float timeScale = 1;
  std::string id;
  const void* target = nullptr;
  std::shared_ptr<LifeToken> link;  // when set, the tween dies with it

  // Progress.
  float position = 0;      // seconds into the loops, delay excluded
  float delayElapsed = 0;
  int completedLoops = 0;
  bool started = false;
  bool playing = true;
  bool completed = false;
  bool killed = false;
  bool inSequence = false;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  float FullDuration() const {
    return loops < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
  }
  bool IsLinkDead() const { return link && !link->alive; }
  bool IsFinished() const { return killed || completed; }

  // Moves to `pos` seconds into the loops (clamped), starting the tween first if needed.
  void Goto(float pos);
  // One frame of a tween owned by the manager; false once it should be dropped.
  bool Advance(float scaledDelta, float unscaledDelta);
  void Finish();
  void Complete();
  void Kill(bool complete);
  void Rewind();

  // Reads start values. Called once, at the first update after the delay.
  virtual void Startup() {}
  // Shows the eased progress `e` of loop `loop`.
  virtual void Render(float e, int loop) = 0;
  // Swaps start and end: the tween runs from the given value to the current one (applied at once).
  virtual void MakeFrom() {}
  virtual void OnRewind() {}
  // Told once when the tween is killed (by a call, by completing with auto-kill, or with its link).
  virtual void OnKilled() {}

 private:
  void RenderLoop(int loop, float local);
};

template <typename T>
T AddValue(const T& a, const T& b) { return a + b; }
template <typename T>
T SubValue(const T& a, const T& b) { return a - b; }
template <typename T>
T ScaleValue(const T& a, float s) { return a * s; }
inline Color AddValue(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color SubValue(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color ScaleValue(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline int ScaleValue(const int& a, float s) { return static_cast<int>(std::lround(static_cast<float>(a) * s)); }
inline double ScaleValue(const double& a, float s) { return a * static_cast<double>(s); }

// How a value tween reads and writes its value: through a getter and a setter.
template <typename T>
struct FunctionAccess {
  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T Get() const { return getter(); }
  void Set(const T& v) const { setter(v); }
};

// A value the tween holds itself and hands to a callback at every step (tween::Value).
template <typename T>
struct CallbackAccess {
  T current{};
  std::function<void(T)> onValue;
  T Get() const { return current; }
  void Set(const T& v) {
    current = v;
    if (onValue) onValue(v);
  }
};

template <typename T, typename Access = FunctionAccess<T>>
struct ValueTween : TweenCore, Access {
  T start{}, end{}, change{};
  bool fromSet = false;

  void Startup() override {
    if (!fromSet) {
      start = this->Get();
      if (relative) end = AddValue(start, end);
    }
    change = SubValue(end, start);
  }
  void Render(float e, int loop) override {
    T base = loopType == LoopType::Incremental ? AddValue(start, ScaleValue(change, static_cast<float>(loop))) : start;
    this->Set(AddValue(base, ScaleValue(change, e)));
  }
  void MakeFrom() override {
    const T now = this->Get();
    start = relative ? AddValue(now, end) : end;
    end = now;
    fromSet = true;
    this->Set(start);
  }
};

}  // namespace detail

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  bool IsValid() const { return core_ != nullptr; }
  // Neither killed nor completed.
  bool IsActive() const { return core_ && !core_->IsFinished(); }
  bool IsPlaying() const { return IsActive() && core_->playing; }
  bool IsComplete() const { return core_ && core_->completed; }
  bool IsKilled() const { return !core_ || core_->killed; }
  float Duration(bool includeLoops = true) const;
  // Seconds into the loops, delay excluded.
  float Elapsed() const { return core_ ? core_->position : 0; }
  int CompletedLoops() const { return core_ ? core_->completedLoops : 0; }

  Tween& SetEase(Ease ease, EaseParams params = {});
  Tween& SetEase(std::function<float(float)> curve);
  Tween& SetDelay(float seconds);
  // `count` -1 loops forever.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Unscaled tweens ignore Time.timeScale (pause menus, transitions while the game is paused).
  Tween& SetUpdate(bool unscaledTime);
  Tween& SetTimeScale(float scale);
  // The end value is added to the start value.
  Tween& SetRelative(bool relative = true);
  // Kept (and restartable) after completing until killed.
  Tween& SetAutoKill(bool autoKill);
  Tween& SetId(std::string id);
  Tween& SetTarget(const void* target);
  // Dies silently with `object`.
  template <typename U>
  Tween& SetLink(U* object) {
    if (core_ && object) core_->link = object->Life();
    return *this;
  }
  // Swaps the ends: runs from the given end value to the current one, and the target jumps there now.
  Tween& From();

  Tween& OnStart(std::function<void()> f);
  Tween& OnUpdate(std::function<void()> f);
  Tween& OnStepComplete(std::function<void()> f);
  Tween& OnComplete(std::function<void()> f);
  Tween& OnKill(std::function<void()> f);

  void Pause();
  void Play();
  void TogglePause();
  // Back to the start and playing again (also after completion when auto-kill is off).
  void Restart();
  // Jumps to `seconds` into the loops.
  void Goto(float seconds, bool andPlay = false);
  // Jumps to the end and fires the completion; an endless tween ends its current loop.
  void Complete();
  // Stops; with `complete` jumps to the end and fires the completion first.
  void Kill(bool complete = false);

  // Resumes when the tween completes or is killed; cancelling `ct` kills it and throws.
  Task<void> ToTask(CancellationToken ct = {}) const;
  auto operator co_await() const;

  detail::TweenCore* core() const { return core_.get(); }
  const std::shared_ptr<detail::TweenCore>& shared() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

namespace detail {
struct TweenAwaiter : LoopAwaiter<TweenAwaiter, LoopPhase::Update> {
  std::shared_ptr<TweenCore> core;
  explicit TweenAwaiter(std::shared_ptr<TweenCore> c) : core(std::move(c)) {}
  bool await_ready() const noexcept { return !core || core->IsFinished(); }
  bool IsDue(const Scheduler&) const override { return !core || core->IsFinished(); }
};
}  // namespace detail

inline auto Tween::operator co_await() const { return detail::TweenAwaiter(core_); }

// A timeline of tweens and callbacks played as one tween. Append places after everything so far, Join at the
// start of the last appended item, Insert at a given time. Tweens added to a sequence belong to it and are
// no longer updated on their own; their loops (endless counts as one) and delays are part of their length.
class Sequence : public Tween {
 public:
  Sequence() = default;
  // A new sequence in the current engine.
  static Sequence Create();

  Sequence& Append(const Tween& t);
  Sequence& Join(const Tween& t);
  Sequence& Insert(float atSeconds, const Tween& t);
  Sequence& Prepend(const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> f);
  Sequence& JoinCallback(std::function<void()> f);
  Sequence& InsertCallback(float atSeconds, std::function<void()> f);

 private:
  explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
};

// The service that owns and updates every tween of an engine.
class TweenManager {
 public:
  explicit TweenManager(Engine& engine);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The engine's manager, made on first use.
  static TweenManager& Of(Engine& engine);
  static TweenManager& Current();

  void Add(std::shared_ptr<detail::TweenCore> core);
  // One frame: every live tween advances by its own clock.
  void Update(float scaledDelta, float unscaledDelta);

  // Kill the tweens whose target (or id) matches; returns how many.
  int Kill(const void* target, bool complete = false);
  int KillById(std::string_view id, bool complete = false);
  int KillAll(bool complete = false);
  int Complete(const void* target);
  bool IsTweening(const void* target) const;
  std::size_t ActiveCount() const;
  // Room for this many live tweens and sequences before the list grows (a busy screen allocates nothing).
  void SetCapacity(std::size_t tweens, std::size_t sequences) { active_.reserve(tweens + sequences); }
  std::size_t Capacity() const { return active_.capacity(); }

  // The curve of new tweens (sequences start linear).
  Ease defaultEase = Ease::OutQuad;

 private:
  template <typename Pred>
  int KillWhere(Pred pred, bool complete);

  Engine& engine_;
  Subscription hook_;
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
};

// Factory functions: each makes and registers a tween in the current engine.
namespace tween {

Tween Move(Transform* t, Vector3 to, float duration);
Tween LocalMove(Transform* t, Vector3 to, float duration);
Tween Rotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform* t, Vector3 eulerTo, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* t, Quaternion to, float duration);
Tween Scale(Transform* t, Vector3 to, float duration);
Tween Scale(Transform* t, float to, float duration);
Tween Fade(IAlphaTarget* target, float to, float duration);
Tween Fade(IColorTarget* target, float to, float duration);
Tween ColorTo(IColorTarget* target, Color to, float duration);
// Moves along `waypoints` from the current position (which is not repeated when it is the first point).
Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::CatmullRom,
           int resolution = 10);
Tween LocalPath(Transform* t, std::vector<Vector3> waypoints, float duration,
                PathType type = PathType::CatmullRom, int resolution = 10);
// A value from `from` to `to`, handed to `onValue` at every step.
Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
Tween Value(int from, int to, float duration, std::function<void(int)> onValue);
// `onDone` after `seconds` (a timer).
Tween DelayedCall(float seconds, std::function<void()> onDone, bool unscaledTime = false);

// Any value type with +, - and scaling (float, double, int, Vector2, Vector3, Color).
template <typename T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T endValue, float duration);

Sequence NewSequence();

int Kill(const void* target, bool complete = false);
int KillById(std::string_view id, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const void* target);

namespace detail {
Tween Register(std::shared_ptr<engine::detail::TweenCore> core, float duration);
}

template <typename T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T endValue, float duration) {
  auto core = std::make_shared<engine::detail::ValueTween<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = endValue;
  return detail::Register(std::move(core), duration);
}

}  // namespace tween
}  // namespace engine
