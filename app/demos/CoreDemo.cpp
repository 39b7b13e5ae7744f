/*
 * Sets up a scene of small moving objects, each driven by a different part of the engine, and
 * prints their state as text. BuildScene hangs everything under one root, whose DemoDirector holds
 * the flow graph and the counters. The DriveDemo task and the callbacks of the walker and jumper
 * raise those counters, and DumpCoreDemo finds the root by name to read them back.
 */
#include "app/demos/CoreDemo.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateGraph.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Timeline.h"
#include "engine/tween/Tween.h"

namespace app {
namespace {

using namespace engine;

// The names here are shared with the code: "Jump" is the trigger DriveDemo sets and "Land" the
// event BuildScene handles. The jump rises to 1.5 at 0.25 seconds, where "Land" fires, and is back
// at 0 at 0.5; exitTime 1 lets the clip play through once before Idle returns.
constexpr const char* kJumperController = R"({
  "name": "Jumper",
  "parameters": [ {"name": "Jump", "type": "trigger"} ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "curves": [ {"property": "localPosition.y", "keys": [[0, 0]]} ]},
    {"name": "Jump", "length": 0.5, "events": [ {"time": 0.25, "function": "Land"} ],
     "curves": [ {"property": "localPosition.y", "keys": [[0, 0], [0.25, 1.5], [0.5, 0]]} ]}
  ],
  "layers": [ {"name": "Base Layer", "default": "Idle",
    "states": [ {"name": "Idle"}, {"name": "Jump"} ],
    "transitions": [ {"from": "Idle", "to": "Jump", "duration": 0.05, "conditions": [ {"parameter": "Jump"} ]},
                     {"from": "Jump", "to": "Idle", "exitTime": 1} ] } ]
})";

// The demo's root: owns the flow graph and the counters the dump shows.
class DemoDirector : public Component {
 public:
  StateGraph flow;
  int jumps = 0;
  int landings = 0;
  int loops = 0;
  Task<void> driver;
};

// Leaves Intro at once, then asks for a jump every second. The loop has no end of its own; the
// token passed to Delay ends it when the demo's object is destroyed.
Task<void> DriveDemo(DemoDirector* demo, Animator* jumper, CancellationToken ct) {
  demo->flow.Fire("begin");
  for (int i = 0;; ++i) {
    co_await Delay(1.0, ct);
    jumper->SetTrigger("Jump");
    ++demo->jumps;
    // Fires once, with the third jump at about 3 seconds, and moves the flow from Playing to Busy,
    // where it stays.
    if (i == 2) demo->flow.Fire("warm");
  }
}

void BuildScene() {
  auto* root = GameObject::Create("CoreDemo");
  auto* demo = root->AddComponent<DemoDirector>();
  demo->flow.AddState("Intro").AddState("Playing").AddState("Busy");
  demo->flow.AddTransition("Intro", "begin", "Playing");
  demo->flow.AddTransition("Playing", "warm", "Busy");
  demo->flow.parameters().SetString("scene", "CoreDemo");
  demo->flow.Start("Intro");

  auto* spinner = GameObject::Create("Spinner", root->transform());
  // One full turn in 2 seconds. Linear easing and incremental loops carry each turn on from the
  // last, so the speed stays at 180 degrees per second with no pause at the seam.
  tween::Rotate(spinner->transform(), {0, 0, 360}, 2, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Incremental);

  auto* pulse = GameObject::Create("Pulse", root->transform());
  pulse->transform()->SetLocalPosition({3, 0, 0});
  tween::Scale(pulse->transform(), 1.5f, 0.75f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);

  auto* walker = GameObject::Create("Walker", root->transform());
  auto walk = Sequence::Create();
  // Each Join runs alongside the Append before it, so a round is three steps of 0.5 seconds, 1.5
  // in all. The walker ends where it began, at the origin and full scale, so the next round starts
  // without a jump; the callback then counts the round.
  walk.Append(tween::LocalMove(walker->transform(), {2, 0, 0}, 0.5f).SetEase(Ease::OutQuad))
      .Append(tween::LocalMove(walker->transform(), {2, 2, 0}, 0.5f).SetEase(Ease::OutBack))
      .Join(tween::Scale(walker->transform(), 0.5f, 0.5f))
      .Append(tween::LocalMove(walker->transform(), {0, 0, 0}, 0.5f).SetEase(Ease::InOutCubic))
      .Join(tween::Scale(walker->transform(), 1.0f, 0.5f))
      .AppendCallback([demo] { ++demo->loops; });
  walk.SetLoops(-1);

  auto* flyer = GameObject::Create("Flyer", root->transform());
  // The route ends at the origin, where the flyer starts, so restarting the loop shows no jump.
  std::vector<Vector3> route = {{0, 3, 0}, {3, 3, 0}, {3, 0, 0}, {0, 0, 0}};
  tween::LocalPath(flyer->transform(), route, 2, PathType::CatmullRom).SetEase(Ease::Linear).SetLoops(-1);

  auto* jumper = GameObject::Create("Jumper", root->transform());
  auto* animator = jumper->AddComponent<Animator>();
  std::string error;
  auto controller = AnimatorController::FromJsonText(kJumperController, &error);
  if (!controller) Log::Error("CoreDemo: {}", error);
  animator->SetController(controller);
  animator->AddEventHandler("Land", [demo](const AnimationEvent&) { ++demo->landings; }).AddTo(jumper);

  auto* lamp = GameObject::Create("Lamp", root->transform());
  auto timeline = std::make_shared<TimelineAsset>();
  // The track name is also the key that SetGenericBinding uses below to tie the lamp to it; the
  // two must stay the same.
  timeline->AddTrack("Lamp", MakeActivationMixer()).AddClip("on", 0.5, 1);
  timeline->fixedDuration = 2;
  auto* director = root->AddComponent<TimelineDirector>();
  director->SetAsset(timeline);
  director->SetGenericBinding("Lamp", lamp);
  director->extrapolationMode = DirectorWrapMode::Loop;
  director->Play();

  // Comes last because the driver fires "begin", which needs the graph already started in Intro,
  // and later triggers the animator.
  demo->driver = DriveDemo(demo, animator, demo->GetCancellationTokenOnDestroy());
}

std::string Vec(Vector3 v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace

void BuildCoreDemo(engine::Engine& engine) {
  engine.RegisterScene("CoreDemo", BuildScene);
  engine.LoadScene("CoreDemo");
}

// Returns an empty string when there is no engine or no object named "CoreDemo", so it may be
// called before the demo is built.
std::string DumpCoreDemo() {
  using namespace engine;
  if (!Engine::HasCurrent()) return {};
  Engine& e = Engine::Current();
  GameObject* root = e.Find("CoreDemo");
  if (!root) return {};
  auto* demo = root->GetComponent<DemoDirector>();
  std::string out = fmt::format("frames {}, time {:.2f} s, objects {}, tweens {}\n", e.time.frameCount, e.time.time,
                                e.ObjectCount(), TweenManager::Of(e).ActiveCount());
  out += fmt::format("flow: {} (jumps {}, landings {}, walk loops {})\n", demo->flow.current(), demo->jumps,
                     demo->landings, demo->loops);
  for (auto* child : root->transform()->children()) {
    GameObject* go = child->gameObject();
    // One scale component stands for all three, since the demo's tweens scale evenly.
    out += fmt::format("  {:<8} pos {} rot.z {:6.1f} scale {:.2f}{}", go->name(), Vec(child->localPosition()),
                       child->localEulerAngles().z, child->localScale().x, go->activeSelf() ? "" : " (off)");
    if (auto* a = go->GetComponent<Animator>()) {
      auto info = a->GetCurrentAnimatorStateInfo(0);
      out += fmt::format(" state {} t={:.2f}", info.name, info.normalizedTime);
    }
    out += "\n";
  }
  if (auto* d = root->GetComponent<TimelineDirector>()) out += fmt::format("timeline t={:.2f}\n", d->time());
  return out;
}

}  // namespace app
