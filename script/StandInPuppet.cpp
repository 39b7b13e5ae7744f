/*
 * Implements the whole puppet interface with a simple figure. Create builds the object, its sprite
 * child and the registry entry; Awake adds the text display control that the balloon and speech
 * methods then use without a null check. Movement goes through m_motion in local space, and the
 * animation waits and body changes finish immediately.
 */
#include "script/StandInPuppet.h"

#include "engine/GameObject.h"
#include "engine/scene/Renderers.h"
#include "engine/Transform.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "script/InterfaceBindings.h"
#include "script/TextDisplayControl.h"

namespace script {

using engine::Vector3;

StandInPuppet* StandInPuppet::Create(const std::string& name, engine::Transform* parent) {
  auto* go = engine::GameObject::Create(name, parent);
  auto* figure = engine::GameObject::Create("Figure", go->transform());
  // The sprite sits on a child raised by half a unit, so the puppet's own position can stand for
  // its feet.
  figure->transform()->SetLocalPosition({0, 0.5f, 0});
  auto* sprite = figure->AddComponent<engine::SpriteRenderer>();
  // The picture is chosen by the object name: a puppet named Hero uses Puppet/Hero.png.
  sprite->SetSprite(engine::Sprite::Create("Puppet/" + name + ".png", {80, 100}));
  auto* puppet = go->AddComponent<StandInPuppet>();
  // Registered last, once the figure and the component exist; from here on the talk can find the
  // puppet by name, for instance as a key of its actor data.
  foundation::ScriptRegistry::Get().AddTarget(puppet, name);
  return puppet;
}

// Must have run before any balloon or speech call, since those dereference m_textControl directly.
void StandInPuppet::Awake() {
  m_textControl = gameObject()->AddComponent<TextDisplayControl>();
  m_textControl->IsField = true;
  // The default offset is handed over here and nowhere else. SetBalloonOffset goes straight to the
  // text control and leaves m_balloonOffset as it was.
  m_textControl->m_balloonOffset = m_balloonOffset;
}

void StandInPuppet::OnDestroy() { m_motion.Kill(); }

TextDisplayControl* StandInPuppet::TextControl() { return m_textControl.Get(); }

Vector3 StandInPuppet::GetPosition() { return transform()->localPosition(); }
void StandInPuppet::SetPosition(Vector3 pos) { transform()->SetLocalPosition(pos); }

void StandInPuppet::DOMove(Vector3 pos, float duration, const std::string& easing) {
  m_motion.Move(transform(), pos, duration, easing);
}

void StandInPuppet::DOPath(std::vector<Vector3> waypoints, float duration, const std::string& easing) {
  // The waypoints are moved on, so the vector must not be used after this call.
  m_motion.Path(transform(), std::move(waypoints), duration, easing);
}

engine::Task<void> StandInPuppet::WaitForMove() { return m_motion.WaitForMove(GetCancellationTokenOnDestroy()); }

Vector3 StandInPuppet::GetRotation() { return transform()->localEulerAngles(); }
void StandInPuppet::SetRotation(Vector3 euler) { transform()->SetLocalEulerAngles(euler); }

void StandInPuppet::DORotate(Vector3 euler, float duration, const std::string& easing) {
  m_motion.Rotate(transform(), euler, duration, easing);
}

engine::Task<void> StandInPuppet::WaitForRotate() { return m_motion.WaitForRotate(GetCancellationTokenOnDestroy()); }

// The number is cast as it is; a value outside BalloonType is not rejected here.
void StandInPuppet::SetBalloonType(int balloon) { m_textControl->m_balloonType = static_cast<BalloonType>(balloon); }

void StandInPuppet::SetBalloonPosition(engine::Vector2 pos) { m_textControl->SetBalloonPosition(pos); }
void StandInPuppet::SetBalloonOffset(engine::Vector2 offset) { m_textControl->SetBalloonOffset(offset); }

void StandInPuppet::SetBalloonColor(engine::Color text, engine::Color balloon) {
  m_textControl->m_textColor = text;
  m_textControl->m_balloonColor = balloon;
}

void StandInPuppet::SetBalloonDirection(int direction) { m_textControl->BalloonDirection = direction; }
void StandInPuppet::SetBalloonLabel(const std::string& label) { m_textControl->m_balloonLabel = label; }

engine::Task<void> StandInPuppet::Text(const std::string& msg, bool noWait) { return TextRoutine(msg, noWait); }

// Takes the text by value because the coroutine can outlive the string that Text was given by
// reference.
engine::Task<void> StandInPuppet::TextRoutine(std::string msg, bool noWait) {
  // Passed on again for each line, so a flag changed by SetIsTweet, as the talk does for its
  // actors, counts from the next line on.
  m_textControl->IsTweet = IsTweet;
  engine::Task<void> shown = m_textControl->Speak(transform(), std::move(msg), noWait);
  co_await shown;
}

// Completes without suspending, so a script that awaits an animation or a body change goes
// straight on.
engine::Task<void> StandInPuppet::WaitForAnimation(float) { co_return; }
engine::Task<void> StandInPuppet::ChangeBody(const std::string&, bool) { co_return; }
engine::Task<void> StandInPuppet::WaitChangeBody() { co_return; }

void StandInPuppet::SetActive(bool value) { gameObject()->SetActive(value); }
bool StandInPuppet::GetActive() { return gameObject()->activeSelf(); }

const foundation::ScriptBinding& StandInPuppet::GetBinding() const {
  static const foundation::ScriptBinding binding = [] {
    // The binding carries the class name PuppetMaster rather than this class's own.
    foundation::ScriptBinding b("PuppetMaster");
    AddPuppetOperations(b);
    return b;
  }();
  return binding;
}

}  // namespace script
