/*
 * Runs the talk and theatre scenes that scripts ask for through special targets. Start waits for
 * the game and the script engine, registers the targets, then waits for the scene manager and
 * reports the scene as initialized. After that, m_talkMode decides which camera and actor list a
 * command works on: TalkStart and TheaterStart enter a mode, OnCamera adjusts the camera of the
 * current one, and TalkAndTheaterEnd returns to Tweet. Cameras and actors are kept as script
 * references and resolved at each use.
 */
#include "script/Talk.h"

#include "boot/SceneTransitionManager.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/Services.h"
#include "script/FieldLink.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "script/TextDisplay.h"

namespace script {

using foundation::JsonNode;

namespace {

// The search yields an interface, but the reference is built from a component, hence the cast
// back. A missing object or camera gives an empty reference, which the camera accessors turn into
// null.
foundation::ScriptRef CameraOn(engine::GameObject* go, bool searchChildren) {
  if (!go) return {};
  auto* cam = searchChildren ? go->GetComponentInChildren<ICameraOperator>(true) : go->GetComponent<ICameraOperator>();
  return foundation::ScriptRef(dynamic_cast<engine::Component*>(cam));
}

}  // namespace

// Taken again at each call, so objects set after the talk started (or replaced) are used.
void Talk::TakeCameras() {
  m_touchCamera = CameraOn(m_touchCameraObject.Get(), false);
  m_talkCamera = CameraOn(m_talkCameraObject.Get(), false);
  // The theatre object is a room with the camera somewhere beneath it, so its children are
  // searched too.
  m_theaterCamera = CameraOn(m_theaterRoom.Get(), true);
}

ICameraOperator* Talk::TouchCamera() const { return m_touchCamera.As<ICameraOperator>(); }
ICameraOperator* Talk::TalkCamera() const { return m_talkCamera.As<ICameraOperator>(); }
ICameraOperator* Talk::TheaterCamera() const { return m_theaterCamera.As<ICameraOperator>(); }

// Leaves out references that no longer resolve to a puppet, so callers need no null check.
std::vector<IPuppet*> Talk::Live(const std::vector<foundation::ScriptRef>& actors) {
  std::vector<IPuppet*> out;
  for (const auto& a : actors)
    if (auto* p = a.As<IPuppet>()) out.push_back(p);
  return out;
}

void Talk::Start() {
  TakeCameras();
  // Nobody awaits the startup; the destroy token is what ties it to this component.
  StartTask(GetCancellationTokenOnDestroy()).Forget();
}

// The order matters: the targets are registered before the scene manager is awaited, so they exist
// by the time the scene is reported as initialized.
engine::Task<void> Talk::StartTask(engine::CancellationToken token) {
  engine::Task<void> startup = foundation::WaitForStartup(token);
  co_await startup;
  engine::Task<void> engineReady = JavaScriptEngine::WaitForInitialized(token);
  co_await engineReady;
  RegisterTargets();
  engine::Task<void> sceneReady = JsSceneManager::WaitForInitialized(token);
  co_await sceneReady;
  boot::SceneTransitionManager::SendInitialized();
}

void Talk::RegisterTargets() {
  auto& registry = foundation::ScriptRegistry::Get();
  // Wraps a handler so that the script gets true as its answer, whatever the handler did with the
  // data.
  auto answer = [](auto fn) {
    return [fn](const JsonNode& data) {
      fn(data);
      return foundation::ScriptResult(foundation::JsonValue(true));
    };
  };
  // The lambdas hold a handle instead of a raw pointer, so a call that arrives after the talk is
  // destroyed does nothing but still answers.
  engine::Handle<Talk> self(this);
  registry.AddSpTarget("Talk", answer([self](const JsonNode& d) { if (self) self->TalkStart(d); }), this);
  registry.AddSpTarget("Theater", answer([self](const JsonNode& d) { if (self) self->TheaterStart(d); }), this);
  registry.AddSpTarget("End", answer([self](const JsonNode& d) { if (self) self->TalkAndTheaterEnd(d); }), this);
  registry.AddSpTarget("camera", answer([self](const JsonNode& d) { if (self) self->OnCamera(d); }), this);
}

// The handler is a separate singleton and may already be gone at teardown, hence the check.
void Talk::OnDestroy() {
  if (auto* handler = JavaScriptHandler::Instance()) handler->DisposeOnValueChanged("");
  SingletonBehaviour<Talk>::OnDestroy();
}

// Applies just the keys that are present. "pos" comes after "position" and wins when both are
// given: position (1,0,0) with pos (2,0,0) ends at (2,0,0).
void Talk::SetCameraProperty(ICameraOperator& cam, const JsonNode& data) {
  if (data.ContainsKey("size")) cam.SetSize(data["size"].GetNoException<float>(0));
  if (data.ContainsKey("position")) cam.SetPosition(data["position"].GetNoException<engine::Vector3>({}));
  if (data.ContainsKey("pos")) cam.SetPosition(data["pos"].GetNoException<engine::Vector3>({}));
  if (data.ContainsKey("euler")) cam.SetRotation(data["euler"].GetNoException<engine::Vector3>({}));
}

void Talk::SetActor(const JsonNode& data, TalkMode mode) {
  auto& list = mode == TalkMode::Theater ? m_theaterActors : m_talkActors;
  // Cleared before the data is looked at, so an "actor" entry that is not a dictionary leaves the
  // mode without actors.
  list.clear();
  const JsonNode actors = data["actor"];
  if (!actors.AsDictionary()) return;
  auto& registry = foundation::ScriptRegistry::Get();
  for (const JsonNode entry : actors) {
    const foundation::ScriptRef target = registry.GetTarget(entry.Key().value_or(""));
    auto* puppet = target.As<IPuppet>();
    // Names that are not registered, or whose target is not a puppet, are skipped and the rest are
    // still taken.
    if (!puppet) continue;
    puppet->SetIsTweet(false);
    puppet->SetIsTheaterActive(mode == TalkMode::Theater);
    // Keeps the reference rather than the puppet pointer, so that Live can later drop an actor
    // that has gone.
    list.push_back(target);
    const JsonNode value = entry.Value();
    if (value.ContainsKey("pos")) puppet->SetPosition(value["pos"].GetNoException<engine::Vector3>({}));
    if (value.ContainsKey("euler")) puppet->SetRotation(value["euler"].GetNoException<engine::Vector3>({}));
  }
}

// Both the main menu and the icon markers are optional, and either is handled without the other.
void Talk::ShowInterface(bool visible) {
  if (auto* menu = foundation::ScriptRegistry::Get().GetTarget<IMainMenuView>("MainMenu")) menu->ShowMenu(visible);
  if (auto* markers = foundation::FindService<IIconMarkers>()) markers->SetMarkersVisible(visible);
}

void Talk::TalkStart(const JsonNode& data) {
  TakeCameras();
  auto* talkCamera = TalkCamera();
  // The handover from the touch camera happens on entering the mode. A second Talk command during
  // a talk keeps the current view and can still change actors, camera and menu.
  if (m_talkMode != TalkMode::Talk) {
    m_talkMode = TalkMode::Talk;
    if (auto* touch = TouchCamera()) {
      touch->SetEnable(false);
      if (talkCamera) {
        // Starting from the touch camera's size and position avoids a jump in the view.
        talkCamera->SetSize(touch->GetSize());
        talkCamera->SetPosition(touch->GetPosition());
      }
    }
  }
  if (data.ContainsKey("actor")) {
    SetActor(data, TalkMode::Talk);
    // The first actor taken sets the position, if it offers a body; one that does not implement
    // IPuppetBody leaves the camera where it was.
    if (!m_talkActors.empty() && talkCamera)
      if (auto* body = m_talkActors.front().As<IPuppetBody>()) talkCamera->SetPosition(body->CurrentBodyPosition());
  }
  // Comes after the actor step, so an explicit position in the data overrides the one taken from
  // the first actor.
  if (data.ContainsKey("camera") && talkCamera) {
    talkCamera->SetEnable(true);
    SetCameraProperty(*talkCamera, data["camera"]);
  }
  // During a talk or theatre the interface is hidden unless the data asks for it; at the end the
  // default is the reverse.
  ShowInterface(data["MainMenu"].GetNoException<bool>(false));
}

void Talk::TheaterStart(const JsonNode& data) {
  TakeCameras();
  if (m_talkMode != TalkMode::Theater) {
    m_talkMode = TalkMode::Theater;
    if (auto* touch = TouchCamera()) touch->SetEnable(false);
    if (auto* theater = TheaterCamera()) theater->SetEnable(true);
  }
  if (data.ContainsKey("actor")) SetActor(data, TalkMode::Theater);
  if (data.ContainsKey("camera"))
    if (auto* theater = TheaterCamera()) SetCameraProperty(*theater, data["camera"]);
  ShowInterface(data["MainMenu"].GetNoException<bool>(false));
}

void Talk::TalkAndTheaterEnd(const JsonNode& data) {
  TakeCameras();
  // Calling End while already in Tweet skips the restoring, but the interface, the text console
  // and the end notification below are still handled.
  if (m_talkMode != TalkMode::Tweet) {
    m_talkMode = TalkMode::Tweet;
    // Both lists are restored, since a theatre may have followed a talk without an End in between.
    for (auto* list : {&m_talkActors, &m_theaterActors})
      for (auto* puppet : Live(*list)) {
        puppet->SetIsTweet(true);
        puppet->SetIsTheaterActive(false);
      }
    m_talkActors.clear();
    m_theaterActors.clear();
    auto* touch = TouchCamera();
    if (auto* talkCamera = TalkCamera(); talkCamera && talkCamera->Enable()) {
      talkCamera->SetEnable(false);
      // The touch camera takes over where the talk camera stood, before it is switched on again;
      // its own size is kept.
      if (touch) touch->SetPosition(talkCamera->GetPosition());
    }
    if (auto* theater = TheaterCamera(); theater && theater->Enable()) theater->SetEnable(false);
    if (touch) touch->SetEnable(true);
  }
  ShowInterface(data["MainMenu"].GetNoException<bool>(true));
  if (auto* console = foundation::ScriptRegistry::Get().GetTarget<IBalloon>("text")) console->Close();
  // Sent last, when the mode, cameras and interface are already back in their normal state for the
  // subscribers.
  m_onTalkEnd.OnNext(engine::Unit{});
}

// Outside a talk or theatre the command changes no camera.
void Talk::OnCamera(const JsonNode& data) {
  TakeCameras();
  if (m_talkMode == TalkMode::Theater) {
    if (auto* theater = TheaterCamera()) SetCameraProperty(*theater, data);
  } else if (m_talkMode == TalkMode::Talk) {
    if (auto* talkCamera = TalkCamera()) SetCameraProperty(*talkCamera, data);
  }
}

}  // namespace script
