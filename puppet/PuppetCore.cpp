/*
 * Runs one character from start-up to teardown. StartTask waits for the start-up, registers the
 * core with the scripts, sets up the balloon, starts the animation loop and asks for the first
 * body. LoadBody, its completion callback and BindBody exchange the models; m_isInitialized is
 * false while a load runs, and TakeRequest and WaitChangeBody go by that flag. Moves and turns
 * change only the separate movement target, and LateUpdate carries them over to the core and its
 * model. Speech goes to the text control, taps to the script bridge.
 */
#include "puppet/PuppetCore.h"

#include "boot/Initializer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Renderers.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/Services.h"
#include "foundation/presentation/IsoElements.h"
#include "puppet/AddressableAnimator.h"
#include "puppet/IconMarkerLink.h"
#include "puppet/PuppetFace.h"
#include "puppet/PuppetSettings.h"
#include "script/InterfaceBindings.h"
#include "script/TextDisplayControl.h"

namespace puppet {

using engine::Vector3;

// --- requests ---

AnimParam AnimParam::Parse(const foundation::JsonNode& data) {
  AnimParam param;
  if (data.IsNone() || !data.AsDictionary()) return param;
  try {
    foundation::detail::ReadInto(param, data);
  } catch (const std::exception& e) {
    engine::Log::Warn("AnimParam: {}", e.what());
    // A fresh object, since ReadInto may have filled some fields before it threw.
    return AnimParam{};
  }
  return param;
}

void AnimQueue::Parse(const foundation::JsonNode& sequence) {
  m_queue.clear();
  if (sequence.IsNone() || !sequence.AsList()) return;
  for (const foundation::JsonNode entry : sequence) Add(entry);
}

void AnimQueue::Add(const foundation::JsonNode& data) { m_queue.push_back(AnimParam::Parse(data)); }

std::optional<AnimParam> AnimQueue::Dequeue() {
  // An empty queue gives nullopt rather than an error, which lets TakeRequest draw two entries
  // when only one waits.
  if (m_queue.empty()) return std::nullopt;
  AnimParam head = std::move(m_queue.front());
  m_queue.pop_front();
  return head;
}

// --- start-up ---

void PuppetCore::Start() { engine::Task<void> start = StartTask(); }

// The order matters: m_puppetInfo must be set before the balloon calls and LoadBody read it. A
// failure is kept for StartFailure, logged and thrown on. Cancellation passes through without
// being recorded, as the token only fires when the component is destroyed.
engine::Task<void> PuppetCore::StartTask() {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  try {
    co_await boot::Initializer::WaitForInitialized(token);
    foundation::ScriptRegistry::Get().AddTarget(this, gameObject()->name());
    m_isInitialized = false;
    m_puppetInfo = &PuppetSettings::Instance().Item(m_puppetKind);
    // Animation requests queued before this point are dropped.
    m_animQueue = AnimQueue();
    if (IsField()) {
      m_isoObject = gameObject()->GetOrAddComponent<foundation::IsoObject>();
      if (auto* markers = engine::Engine::Current().FindObjectOfType<IIconMarkerLink>(true))
        markers->Add(m_puppetKind, gameObject());
    }
    script::TextDisplayControl* text = TextControl();
    if (IsField()) {
      text->m_balloonCamera = engine::Camera::main();
    } else if (engine::Transform* room = Room()) {
      text->m_balloonCamera = room->gameObject()->GetComponentInChildren<engine::Camera>(true);
    }
    text->IsField = IsField();
    SetBalloonOffset({m_puppetInfo->m_balloonOffset.x, m_puppetInfo->m_balloonOffset.y});
    SetBalloonColor(m_puppetInfo->textColor(), m_puppetInfo->balloon());
    SetBalloonLabel(m_puppetInfo->label());
    // Not awaited: the loop has no end but cancellation, so waiting for it would stop the start-up
    // here. It takes no request until a body is bound.
    engine::Task<void> playback = LoadAndPlayAnim();  // lives with the scene object
    // The name moves to a local and the member is cleared because LoadBody ignores a name equal to
    // m_puppetBody: with "Normal" left in the member, a core set to "Normal" would load nothing.
    // An empty name falls back to the stored costume, and LoadBody turns one that is still empty
    // into DefaultBody.
    std::string body = m_puppetBody;
    if (body.empty())
      if (auto* app = foundation::AppData::Instance()) body = app->Item(AppKind(m_puppetKind)).bodyName;
    m_puppetBody.clear();
    LoadBody(body);
    // A theatre character starts hidden, until SetActive or SetIsTheaterActive shows it.
    if (!IsField()) gameObject()->SetActive(false);
    m_started = true;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    m_startFailure = e.what();
    engine::Log::Error("PuppetCore({}): start-up failed: {}", gameObject()->name(), e.what());
    throw;
  }
}

engine::Transform* PuppetCore::Room() const {
  engine::GameObject* room = engine::Engine::Current().Find(IsField() ? FieldRoomName : TheaterRoomName);
  return room ? room->transform() : nullptr;
}

// Makes a new target whenever the handle is empty, so a call after Destroy creates one again.
// Callers that must not do that have to check first, as LateUpdate does with the model.
engine::Transform* PuppetCore::TargetTransform() {
  if (auto* v = m_targetObject.Get()) return v->transform();
  engine::Transform* room = Room();
  if (!room)
    engine::Log::Warn("{}: no scene object {}; its movement target stands at the root", gameObject()->name(),
                      IsField() ? FieldRoomName : TheaterRoomName);
  auto* v = engine::GameObject::Create(gameObject()->name() + "V", room);
  v->transform()->SetLocalPosition(Vector3::zero());
  m_targetObject = v;
  return v->transform();
}

script::TextDisplayControl* PuppetCore::TextControl() {
  if (!m_textControl) m_textControl = gameObject()->GetOrAddComponent<script::TextDisplayControl>();
  return m_textControl.Get();
}

// --- bodies ---

void PuppetCore::LoadBody(const std::string& bodyName) {
  const std::string name = bodyName.empty() ? std::string(DefaultBody) : bodyName;
  // The name counts as current from the moment it is requested, so a repeat during the load does
  // not start a second one.
  if (name == m_puppetBody) return;
  m_isInitialized = false;
  m_puppetBody = name;
  // Raised before the address is checked, so even a request that finds no model makes the result
  // of an earlier load stale.
  const unsigned request = ++m_bodyRequest;
  const ModelSet* model = m_puppetInfo ? m_puppetInfo->Item(name) : nullptr;
  const std::string address = model ? (IsField() ? model->m_field : model->m_theater) : std::string();
  if (address.empty()) {
    // The old body stays, and waits for the new one end.
    engine::Log::Error("PuppetCore({}): the body {} has no {} model", gameObject()->name(), name,
                       IsField() ? "field" : "theatre");
    // True again if an old body is there, so its animations go on and WaitChangeBody returns.
    m_isInitialized = static_cast<bool>(m_model);
    return;
  }
  engine::Transform* axis = m_axis.Get() ? m_axis.Get() : transform();
  m_bodyLoad = engine::Assets::Get().InstantiateAsync(address, axis, false, true, this);
  // The load can finish after the core is gone, so the callback holds a handle and its own request
  // number. If request 1 completes when m_bodyRequest is already 2, its model is released and
  // m_isInitialized is left for request 2 to settle.
  engine::Handle<PuppetCore> self(this);
  m_bodyLoad.AddCompleted([self, request, address](engine::AsyncOperationHandle<engine::Handle<engine::GameObject>> done) {
    PuppetCore* core = self.Get();
    engine::GameObject* made = done.Status() == engine::AsyncOperationStatus::Succeeded ? done.Result().Get() : nullptr;
    if (!core || request != core->m_bodyRequest) {
      // A newer request (or the core's end) overtook this one.
      if (made) engine::Assets::Get().ReleaseInstance(made);
      return;
    }
    if (!made) {
      engine::Log::Error("PuppetCore({}): the body {} did not load", core->gameObject()->name(), address);
      core->m_isInitialized = static_cast<bool>(core->m_model);
      return;
    }
    core->BindBody(made);
  });
}

namespace {
// Walks the whole tree, so parts of the model with a layer of their own also end up on the core's
// layer.
void SetLayerRecursively(engine::GameObject* go, int layer) {
  go->SetLayer(layer);
  for (auto* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}
}  // namespace

// The old body is released only here, when its successor exists, so the character does not vanish
// during a load. Setting m_isInitialized ends WaitChangeBody and lets TakeRequest go on with the
// new animator.
void PuppetCore::BindBody(engine::GameObject* model) {
  ReleaseBody();
  m_model = model;
  m_faceAnim = model->GetComponentInChildren<PuppetFace>(true);
  m_animator = model->GetComponentInChildren<AddressableAnimator>(true);
  // The new model takes over the target's rotation at once instead of turning towards it over
  // several frames.
  model->transform()->SetLocalRotation(TargetTransform()->localRotation());
  SetLayerRecursively(model, gameObject()->layer());
  m_isInitialized = true;
}

void PuppetCore::ReleaseBody() {
  // An object that ReleaseInstance does not accept is destroyed directly.
  if (auto* old = m_model.Get())
    if (!engine::Assets::Get().ReleaseInstance(old)) engine::Destroy(old);
  m_model = nullptr;
  m_faceAnim = nullptr;
  m_animator = nullptr;
}

engine::Task<void> PuppetCore::ChangeBody(const std::string& bodyName, bool hold) { return ChangeBodyRoutine(bodyName, hold); }

// Takes the name by value: a coroutine can outlive the caller's string, and a reference would then
// dangle. The same holds for the message in TextRoutine.
engine::Task<void> PuppetCore::ChangeBodyRoutine(std::string bodyName, bool hold) {
  // With `hold` the costume is also stored in the app data, where StartTask looks when a later
  // core is given no body name. It is written only if the name differs.
  if (hold)
    if (auto* app = foundation::AppData::Instance()) {
      foundation::PuppetData costume = app->Item(AppKind(m_puppetKind));
      if (costume.bodyName != bodyName) {
        costume.bodyName = bodyName;
        app->SetItem(AppKind(m_puppetKind), costume);
      }
    }
  LoadBody(bodyName);
  engine::Task<void> wait = WaitChangeBody();
  co_await wait;
}

// Polls once a frame. A failed load ends the wait too if an old body is still there, so returning
// does not prove that the new body is shown.
engine::Task<void> PuppetCore::WaitChangeBody() {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  while (!m_isInitialized) co_await engine::NextFrame(token);
}

void PuppetCore::Destroy() {
  // Makes a load still in flight stale, so its callback releases the model instead of binding it
  // to a core that has been torn down.
  ++m_bodyRequest;
  m_bodyLoad.Release();
  ReleaseBody();
  m_isInitialized = false;
  m_motion.Kill();
  if (auto* v = m_targetObject.Get()) engine::Destroy(v);
  m_targetObject = nullptr;
}

// The target sits under the room, not under the core, so it would stay in the scene if it were not
// destroyed here.
void PuppetCore::OnDestroy() {
  m_motion.Kill();
  if (auto* v = m_targetObject.Get()) engine::Destroy(v);
}

// --- following the target ---

void PuppetCore::LateUpdate() {
  engine::GameObject* model = m_model.Get();
  // This test stands before TargetTransform, which would otherwise create the target again in the
  // frame after Destroy.
  if (!model) return;
  engine::Transform* target = TargetTransform();
  // The step must be taken before the position is set; afterwards the difference would be zero and
  // give no direction.
  const Vector3 p = target->localPosition();
  Vector3 way;
  if (IsField() && m_isoObject) {
    const Vector3 d = p - m_isoObject->position();
    // Swaps the second and third axes of the field step for the turning rule: a step of (1, 2, 0)
    // becomes (1, 0, 2).
    way = {d.x, d.z, d.y};
    m_isoObject->SetPosition(p);
  } else {
    way = p - transform()->localPosition();
    transform()->SetLocalPosition(p);
  }
  // Only the model turns, not the core. With the target at rest, a model 90 degrees off is 27
  // degrees off after one frame and 8.1 after two.
  script::TransformMotion::TurnFollowing(target, model->transform(), way, m_autoDirection, TurnShare);
}

// The core's own world position. It differs from GetPosition, which gives the target's local
// position and can be a frame ahead.
Vector3 PuppetCore::CurrentBodyPosition() { return transform()->position(); }

// --- moves and turns ---

Vector3 PuppetCore::GetPosition() { return TargetTransform()->localPosition(); }
// Moves the target only; the core follows in LateUpdate, and just while it has a model.
void PuppetCore::SetPosition(Vector3 pos) { TargetTransform()->SetLocalPosition(pos); }

void PuppetCore::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_autoDirection = false;
  m_motion.Move(TargetTransform(), pos, duration, easing);
}

void PuppetCore::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  // The one place that turns m_autoDirection on. It stays on after the path ends, until DOMove,
  // SetRotation or DORotate clears it.
  m_autoDirection = true;
  m_motion.Path(TargetTransform(), std::move(waypoints), duration, easing);
}

void PuppetCore::StopMove() { m_motion.StopMove(); }
engine::Task<void> PuppetCore::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }

Vector3 PuppetCore::GetRotation() { return TargetTransform()->localEulerAngles(); }

void PuppetCore::SetRotation(Vector3 euler) {
  m_autoDirection = false;
  TargetTransform()->SetLocalEulerAngles(euler);
}

void PuppetCore::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_autoDirection = false;
  m_motion.Rotate(TargetTransform(), euler, duration, easing);
}

void PuppetCore::StopRotate() { m_motion.StopRotate(); }
engine::Task<void> PuppetCore::WaitForRotate() { return m_motion.WaitForRotate(GetCancellationTokenOnDestroy()); }

// --- animation ---

void PuppetCore::PlayAnim(std::vector<std::string> plays) {
  // A new request replaces the entries not yet taken.
  m_animQueue = AnimQueue();
  for (const std::string& text : plays) {
    std::string error;
    foundation::JsonNode entry = foundation::JsonNode::Parse(text, &error);
    if (!error.empty()) {
      // A bare label from code rather than a script value.
      AnimParam label;
      // The text did not parse as JSON, so it becomes the label as it stands: walk gives an entry
      // whose file is "walk". A text that parses but is no object gives an entry with an empty
      // label instead.
      label.file = text;
      m_animQueue.Push(std::move(label));
      continue;
    }
    m_animQueue.Add(entry);
  }
  // Cleared so that WaitForAnimation waits until TakeRequest has taken this request, and does not
  // judge by the animation before it.
  m_firstAnimName.reset();
}

engine::Task<void> PuppetCore::LoadAndPlayAnim() {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  for (;;) {
    co_await engine::NextFrame(token);
    TakeRequest();
  }
}

// Takes at most two entries a frame, and none while a body loads. For "walk", "idle" it starts
// walk with 1 and adds idle with -1; for "walk", "walk" it starts a single stream with -1. A lone
// "walk" starts with 1 and nothing follows. Further entries wait for the next frame.
void PuppetCore::TakeRequest() {
  if (!m_isInitialized || m_animQueue.Count() == 0) return;
  const std::optional<AnimParam> a = m_animQueue.Dequeue();
  const std::optional<AnimParam> b = m_animQueue.Dequeue();
  const std::string labelA = a ? a->file : std::string();
  const std::string labelB = b ? b->file : std::string();
  // Set before the animator is checked, so a wait also goes on for a body that has none.
  m_firstAnimName = labelA;
  const bool same = labelA == labelB;
  auto* animator = m_animator.Get();
  if (!animator) return;
  if (a) animator->NewStream(labelA, -1, same ? -1.0f : 1.0f);
  if (b && !same) animator->AddStream(labelB, -1, -1);
}

engine::Task<void> PuppetCore::WaitForAnimation(float normalizedTime) { return WaitForAnimationRoutine(normalizedTime); }

// First waits until the request is taken, then until the animator finishes or holds. Each loop
// tests the handle again, as a change of body can remove the animator during the wait.
engine::Task<void> PuppetCore::WaitForAnimationRoutine(float normalizedTime) {
  const engine::CancellationToken token = GetCancellationTokenOnDestroy();
  while (!m_firstAnimName) co_await engine::NextFrame(token);
  // A last entry that plays once holds at its end without finishing; the wait ends there too.
  while (m_animator && !m_animator->IsFinish() && !m_animator->IsHolding()) co_await engine::NextFrame(token);
  // Exactly 1 ends the wait here; another value is compared with the animator's normalized time as
  // well.
  if (normalizedTime == 1.0f) co_return;
  while (m_animator && m_animator->NormalizedTime() < normalizedTime) co_await engine::NextFrame(token);
}

// An animation holding at its end still counts as playing here, although WaitForAnimation treats
// it as done.
bool PuppetCore::IsAnimPlaying() { return m_animator && !m_animator->IsFinish(); }

// --- speech ---

bool PuppetCore::GetIsTweet() { return TextControl()->IsTweet; }
void PuppetCore::SetIsTweet(bool value) { TextControl()->IsTweet = value; }

// False for a field character, whatever its object's state; the setter likewise leaves field
// characters alone. SetActive and GetActive work in both habitats.
bool PuppetCore::GetIsTheaterActive() { return !IsField() && gameObject()->activeSelf(); }

void PuppetCore::SetIsTheaterActive(bool value) {
  if (!IsField()) gameObject()->SetActive(value);
}

int PuppetCore::GetBalloon() { return static_cast<int>(TextControl()->m_balloonType); }
void PuppetCore::SetBalloon(int balloon) { SetBalloonType(balloon); }

void PuppetCore::SetActive(bool value) { gameObject()->SetActive(value); }
bool PuppetCore::GetActive() { return gameObject()->activeSelf(); }

// The number is cast as it is, so callers must pass a value of BalloonType.
void PuppetCore::SetBalloonType(int balloon) { TextControl()->m_balloonType = static_cast<script::BalloonType>(balloon); }
void PuppetCore::SetBalloonOffset(engine::Vector2 offset) { TextControl()->SetBalloonOffset(offset); }
void PuppetCore::SetBalloonPosition(engine::Vector2 pos) { TextControl()->SetBalloonPosition(pos); }

void PuppetCore::SetBalloonColor(engine::Color text, engine::Color balloon) {
  TextControl()->m_textColor = text;
  TextControl()->m_balloonColor = balloon;
}

void PuppetCore::SetBalloonDirection(int direction) { TextControl()->BalloonDirection = direction; }
void PuppetCore::SetBalloonLabel(const std::string& label) { TextControl()->m_balloonLabel = label; }

engine::Task<void> PuppetCore::Text(const std::string& msg, bool noWait) { return TextRoutine(msg, noWait); }

engine::Task<void> PuppetCore::TextRoutine(std::string msg, bool noWait) {
  // The mouth moves for TalkTimeOut seconds whatever the length of the message, and does not wait
  // for the text to end.
  if (auto* face = m_faceAnim.Get()) face->Enable(TalkTimeOut);
  engine::Task<void> shown = TextControl()->Speak(transform(), std::move(msg), noWait);
  co_await shown;
}

// --- taps ---

bool PuppetCore::OnTouchBegin(Vector3 mousePosition) {
  m_tapUtil.OnTouchBegin(mousePosition);
  return true;
}

bool PuppetCore::OnTouchEnd(Vector3 mousePosition) {
  // Only an end that the tap helper accepts counts as a tap; it needs the begin position passed to
  // it in OnTouchBegin.
  if (!m_tapUtil.OnTouchEnd(mousePosition)) return false;
  const PuppetInfo* info = m_puppetInfo;
  // A tap can arrive before StartTask has set m_puppetInfo. The settings are then asked directly,
  // but only if they already exist.
  if (!info && PuppetSettings::HasInstance()) info = &PuppetSettings::Instance().Item(m_puppetKind);
  // A character whose name is X sends onTrigger("talk", "X"). Without a bridge or settings nothing
  // is sent, yet the tap still counts as handled.
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>(); bridge && info)
    bridge->Send("onTrigger(\"talk\", \"" + info->name() + "\")");
  return true;
}

// --- script binding ---

const foundation::ScriptBinding& PuppetCore::GetBinding() const {
  using C = PuppetCore;
  // Built once, at the first call, and shared by all cores, so the accessors take the core as an
  // argument instead of capturing one.
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("PuppetCore");
    script::AddPuppetOperations(b)
        .Op("Destroy", &C::Destroy)
        .Property<C, int>("Balloon", [](C& c) { return c.GetBalloon(); }, [](C& c, int v) { c.SetBalloon(v); })
        .Property<C, bool>("IsInitialized", [](C& c) { return c.IsInitialized(); })
        .Property<C, std::string>("PuppetBody", [](C& c) { return c.PuppetBody(); })
        .Property<C, int>("PuppetKind", [](C& c) { return static_cast<int>(c.PuppetKind()); })
        .Property<C, int>("Habitat", [](C& c) { return static_cast<int>(c.Habitat()); });
    return b;
  }();
  return binding;
}

}  // namespace puppet
