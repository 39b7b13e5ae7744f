/*
 * Lets scripts treat two puppet cores as one character. Movement, balloon, speech and animation
 * requests go to the core that Current picks at that moment, body changes go to both, and the
 * tweet flag and theatre switch each have a fixed core. Either core may be missing or already
 * destroyed, so each path checks for null and falls back to doing nothing, a zero or false value,
 * or a finished task. KillCore also serves the loader, for characters that have no master.
 */
#include "puppet/PuppetMaster.h"

#include "boot/Initializer.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/assets/Assets.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puppet/PuppetCore.h"
#include "script/InterfaceBindings.h"

namespace puppet {

using engine::Vector3;

// Accepts null, so a master can pass a missing core. The object is fetched first because the core
// is not touched again after its Destroy. An instance tracked by the catalogue is released to it;
// any other object is destroyed directly.
void KillCore(PuppetCore* core) {
  if (!core) return;
  engine::GameObject* go = core->gameObject();
  go->SetActive(false);
  core->Destroy();
  auto& assets = engine::Assets::Get();
  if (assets.IsTrackedInstance(go))
    assets.ReleaseInstance(go);
  else
    engine::Destroy(go);
}

// The new object has no parent and the cores stay where they are; placing the master is left to
// the caller.
PuppetMaster* PuppetMaster::Create(const std::string& puppetName, PuppetCore* theaterPuppet, PuppetCore* fieldPuppet) {
  auto* go = engine::GameObject::Create(puppetName);
  auto* master = go->AddComponent<PuppetMaster>();
  master->m_theaterPuppet = theaterPuppet;
  master->m_fieldPuppet = fieldPuppet;
  return master;
}

void PuppetMaster::Start() { StartTask().Forget(); }

// Registration waits for the start-up to finish, and the loader does not wait for it: a puppet can
// be loaded while IsStarted is still false. The token ends the wait when the master is destroyed.
engine::Task<void> PuppetMaster::StartTask() {
  engine::Handle<PuppetMaster> self(this);
  engine::Task<void> ready = boot::Initializer::WaitForInitialized(GetCancellationTokenOnDestroy());
  co_await ready;
  if (!self) co_return;
  // Uses the object's name at this moment, which Create set to the puppet's name.
  foundation::ScriptRegistry::Get().AddTarget(this, gameObject()->name());
  // Field speech shows as tweets, theatre speech as balloons, until a script says otherwise.
  if (auto* field = FieldPuppet()) field->SetIsTweet(true);
  if (auto* theater = TheaterPuppet()) theater->SetIsTweet(false);
  // Set last, so IsStarted also means that the tweet defaults are in place. A tweet flag set
  // earlier has been overwritten by them.
  m_started = true;
}

// The cores alive now, field first. Built anew at each call, so a core destroyed since the last
// one is left out.
std::vector<PuppetCore*> PuppetMaster::Cores() const {
  std::vector<PuppetCore*> cores;
  if (auto* f = FieldPuppet()) cores.push_back(f);
  if (auto* t = TheaterPuppet()) cores.push_back(t);
  return cores;
}

// The last return matters when there is no field core: a theatre core that is switched off still
// receives the requests. Null only when both are gone.
PuppetCore* PuppetMaster::Current() {
  PuppetCore* theater = TheaterPuppet();
  if (theater && theater->GetIsTheaterActive()) return theater;
  if (PuppetCore* field = FieldPuppet()) return field;
  return theater;
}

engine::Transform* PuppetMaster::GetTransform() {
  PuppetCore* core = Current();
  return core ? core->transform() : nullptr;
}

// With no field core this reads false and the setter does nothing, even if a theatre core exists.
bool PuppetMaster::GetIsTweet() {
  PuppetCore* field = FieldPuppet();
  return field && field->GetIsTweet();
}

void PuppetMaster::SetIsTweet(bool value) {
  if (auto* field = FieldPuppet()) field->SetIsTweet(value);
}

bool PuppetMaster::GetIsTheaterActive() {
  PuppetCore* theater = TheaterPuppet();
  return theater && theater->GetIsTheaterActive();
}

// Changes which core Current picks from the next call on. Only the switch is passed on: position,
// balloon settings and running moves stay with the core that received them.
void PuppetMaster::SetIsTheaterActive(bool value) {
  if (auto* theater = TheaterPuppet()) theater->SetIsTheaterActive(value);
}

namespace {
// A request for the core on stage; with no core at all it does nothing.
template <class F>
void WithCore(PuppetCore* core, F&& request) {
  // Calls the request at once and at most once, which is why the callers' lambdas may capture by
  // reference and move their arguments out.
  if (core) request(*core);
}
}  // namespace

// Acts on the current core, not on the master's own object; only Kill deactivates that one.
void PuppetMaster::SetActive(bool value) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetActive(value); });
}
bool PuppetMaster::GetActive() {
  PuppetCore* core = Current();
  return core && core->GetActive();
}
void PuppetMaster::SetBalloonType(int balloon) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonType(balloon); });
}
void PuppetMaster::SetBalloonOffset(engine::Vector2 offset) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonOffset(offset); });
}
void PuppetMaster::SetBalloonPosition(engine::Vector2 pos) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonPosition(pos); });
}
void PuppetMaster::SetBalloonColor(engine::Color text, engine::Color balloon) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonColor(text, balloon); });
}
void PuppetMaster::SetBalloonDirection(int direction) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonDirection(direction); });
}
void PuppetMaster::SetBalloonLabel(const std::string& label) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetBalloonLabel(label); });
}
void PuppetMaster::SetPosition(Vector3 pos) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetPosition(pos); });
}
void PuppetMaster::DOMove(Vector3 pos, float duration, const std::string& easing) {
  WithCore(Current(), [&](PuppetCore& c) { c.DOMove(pos, duration, easing); });
}
void PuppetMaster::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  WithCore(Current(), [&](PuppetCore& c) { c.DOPath(std::move(waypoints), duration, easing); });
}
// Reaches the current core only. A move begun on the field core is not stopped from here while the
// theatre core is shown; the same goes for StopRotate.
void PuppetMaster::StopMove() {
  WithCore(Current(), [&](PuppetCore& c) { c.StopMove(); });
}
void PuppetMaster::SetRotation(Vector3 euler) {
  WithCore(Current(), [&](PuppetCore& c) { c.SetRotation(euler); });
}
void PuppetMaster::DORotate(Vector3 euler, float duration, const std::string& easing) {
  WithCore(Current(), [&](PuppetCore& c) { c.DORotate(euler, duration, easing); });
}
void PuppetMaster::StopRotate() {
  WithCore(Current(), [&](PuppetCore& c) { c.StopRotate(); });
}
void PuppetMaster::PlayAnim(std::vector<std::string> plays) {
  WithCore(Current(), [&](PuppetCore& c) { c.PlayAnim(std::move(plays)); });
}

// With no core the answer is the zero vector, which looks like a real position at the origin;
// check Current where the difference matters.
Vector3 PuppetMaster::GetPosition() {
  PuppetCore* core = Current();
  return core ? core->GetPosition() : Vector3{};
}

Vector3 PuppetMaster::GetRotation() {
  PuppetCore* core = Current();
  return core ? core->GetRotation() : Vector3{};
}

bool PuppetMaster::IsAnimPlaying() {
  PuppetCore* core = Current();
  return core && core->IsAnimPlaying();
}

Vector3 PuppetMaster::CurrentBodyPosition() {
  PuppetCore* core = Current();
  return core ? core->CurrentBodyPosition() : Vector3{};
}

namespace {
// A task without work, so that callers can await the result whether or not there is a core.
engine::Task<void> Nothing() { co_return; }
}  // namespace

// The core is picked when the wait is asked for. Switching the theatre on or off during the wait
// does not move it to the other core; the rotation and animation waits behave alike.
engine::Task<void> PuppetMaster::WaitForMove() {
  PuppetCore* core = Current();
  return core ? core->WaitForMove() : Nothing();
}

engine::Task<void> PuppetMaster::WaitForRotate() {
  PuppetCore* core = Current();
  return core ? core->WaitForRotate() : Nothing();
}

engine::Task<void> PuppetMaster::WaitForAnimation(float normalizedTime) {
  PuppetCore* core = Current();
  return core ? core->WaitForAnimation(normalizedTime) : Nothing();
}

engine::Task<void> PuppetMaster::Text(const std::string& msg, bool noWait) { return TextRoutine(msg, noWait); }

// Takes the message by value: the coroutine may outlive the string that Text was given by
// reference. ChangeBodyRoutine copies the body name for the same reason.
engine::Task<void> PuppetMaster::TextRoutine(std::string msg, bool noWait) {
  PuppetCore* core = Current();
  if (!core) co_return;
  engine::Task<void> shown = core->Text(msg, noWait);
  co_await shown;
}

engine::Task<void> PuppetMaster::ChangeBody(const std::string& bodyName, bool hold) {
  return ChangeBodyRoutine(bodyName, hold);
}

engine::Task<void> PuppetMaster::ChangeBodyRoutine(std::string bodyName, bool hold) {
  std::vector<engine::Task<void>> changes;
  // Both changes are started before either is awaited, so the cores change side by side and the
  // wait lasts as long as the slower one.
  for (PuppetCore* core : Cores()) changes.push_back(core->ChangeBody(bodyName, hold));
  engine::Task<void> all = engine::WhenAll(std::move(changes));
  co_await all;
}

engine::Task<void> PuppetMaster::WaitChangeBody() { return WaitChangeBodyTask(); }

// The loader awaits this before it hands out a new character, so both bodies are settled by then.
engine::Task<void> PuppetMaster::WaitChangeBodyTask() {
  std::vector<engine::Task<void>> waits;
  for (PuppetCore* core : Cores()) waits.push_back(core->WaitChangeBody());
  engine::Task<void> all = engine::WhenAll(std::move(waits));
  co_await all;
}

// The cores need not lie under the master's object, so destroying it alone could leave them
// behind. The master was made by Create, not by the catalogue, and is therefore destroyed
// directly.
void PuppetMaster::Kill() {
  gameObject()->SetActive(false);
  KillCore(FieldPuppet());
  KillCore(TheaterPuppet());
  engine::Destroy(gameObject());
}

const foundation::ScriptBinding& PuppetMaster::GetBinding() const {
  // The shared puppet operations are added to a local binding first, so the static is complete
  // when it is initialised, once for all masters.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("PuppetMaster");
    script::AddPuppetOperations(b);
    return b;
  }();
  return binding;
}

}  // namespace puppet
