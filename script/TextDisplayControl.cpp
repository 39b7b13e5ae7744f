/*
 * Turns one line of text into a visible display and, where asked, holds the caller until the
 * player has read it. Speak stores the speaker and goes through Text, which picks the balloon or
 * the console path from the settings as they stand at that moment. Both paths fill in colours,
 * text and label before opening, then share WaitForPlayer. Whatever is touched again after that
 * wait is looked up or checked anew, because the scene may have changed in the meantime.
 */
#include "script/TextDisplayControl.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/scene/Camera.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "foundation/presentation/CameraHelpers.h"
#include "script/Balloon.h"
#include "script/TextDisplay.h"

namespace script {

bool TextDisplayControl::ShowsBalloon() const {
  // Auto depends on the place: with IsField set it gives a balloon, without it the console window.
  // Console never gives a balloon, even in the field.
  return m_balloonType == BalloonType::Tweet || (m_balloonType == BalloonType::Auto && IsField);
}

void TextDisplayControl::SetBalloonPosition(engine::Vector2 pos) {
  m_balloonPosition = engine::Vector3(pos.x, pos.y, 0);
  // Place tests the fixed point first, so a point and an offset must not both stay set: an old
  // point would hide a new offset.
  m_balloonOffset.reset();
}

void TextDisplayControl::SetBalloonOffset(engine::Vector2 offset) {
  m_balloonOffset = engine::Vector3(offset.x, offset.y, 0);
  m_balloonPosition.reset();
}

engine::Task<void> TextDisplayControl::Speak(engine::Transform* speaker, std::string msg, bool noWait) {
  m_balloonTarget = speaker;
  engine::Task<void> shown = Text(std::move(msg), noWait);
  co_await shown;
}

engine::Task<void> TextDisplayControl::Text(std::string msg, bool noWait) {
  if (ShowsBalloon()) {
    engine::Task<void> shown = BalloonText(std::move(msg), noWait);
    co_await shown;
  } else {
    engine::Task<void> shown = ConsoleText(std::move(msg), noWait);
    co_await shown;
  }
}

engine::Task<void> TextDisplayControl::WaitForPlayer() {
  // Without a registered tap wait the line lasts a single frame, so a script goes on instead of
  // hanging.
  if (auto* tap = foundation::ScriptRegistry::Get().GetTarget<ITapWait>()) {
    engine::Task<void> wait = tap->Wait(0);
    try {
      co_await wait;
    } catch (const engine::OperationCanceledException&) {
      // A wait closed from outside (or whose tap area went away) ends the line like a tap.
      if (IsDestroyed()) throw;
    }
  } else {
    co_await engine::NextFrame(GetCancellationTokenOnDestroy());
  }
}

engine::Task<void> TextDisplayControl::ConsoleText(std::string msg, bool noWait) {
  auto& registry = foundation::ScriptRegistry::Get();
  auto* console = registry.GetTarget<IBalloon>(ConsoleTargetName);
  if (!console) throw foundation::InvalidOperationException("TextDisplayControl: no console window \"text\"");
  console->SetBalloonColor(m_balloonColor);
  console->SetTextColor(m_textColor);
  console->SetTextMsg(msg);
  console->SetLabelMsg(m_balloonLabel);
  console->Open();
  // With noWait the window stays open, and the next console line overwrites its text.
  if (noWait) co_return;
  engine::Task<void> wait = WaitForPlayer();
  co_await wait;
  // The window may have gone while the player read.
  if (auto* still = registry.GetTarget<IBalloon>(ConsoleTargetName)) still->Close();
}

void TextDisplayControl::Place(Balloon& balloon) {
  if (m_balloonPosition) {
    // Both branches write the same four fields, so no camera, offset or position from before
    // remains on the rented balloon.
    balloon.targetCamera = nullptr;
    balloon.targetObject = nullptr;
    balloon.Offset = {};
    balloon.Position = *m_balloonPosition;
    return;
  }
  auto* speaker = m_balloonTarget.Get();
  if (!speaker) throw foundation::InvalidOperationException("TextDisplayControl: no speaker for the balloon");
  // The camera is chosen by the layer of this control's own object, not by the speaker's.
  balloon.targetCamera = foundation::CameraExtensions::GetCameraFromLayer(gameObject()->layer());
  balloon.targetObject = nullptr;
  balloon.Offset = m_balloonOffset.value_or(engine::Vector3{});
  // Over where the speaker stands now; the balloon does not walk on with it.
  balloon.Position = speaker->position();
}

engine::Task<void> TextDisplayControl::BalloonText(std::string msg, bool noWait) {
  auto* manager = BalloonManager::Instance();
  if (!manager) throw foundation::InvalidOperationException("TextDisplayControl: no balloon manager");
  // Tested before Rent, so a line without a place to go fails before a balloon is taken from the
  // manager.
  if (!m_balloonPosition && !m_balloonTarget)
    throw foundation::InvalidOperationException("TextDisplayControl: no speaker for the balloon");
  Balloon* balloon = manager->Rent();
  balloon->SetBalloonColor(m_balloonColor);
  balloon->SetTextColor(m_textColor);
  balloon->SetTextMsg(msg);
  balloon->SetLabelMsg(m_balloonLabel);
  balloon->SetDirection(BalloonDirection);
  Place(*balloon);
  balloon->InSafeArea = !IsTweet;
  balloon->Open();
  // noWait is tested before IsTweet: a tweeting line with noWait joins the floating balloons and
  // gets no timeout.
  if (noWait) {
    manager->AddFloatingBalloon(balloon);
    co_return;
  }
  if (IsTweet) {
    const auto* params = foundation::GameParameter::Instance();
    manager->AddDelayedBalloon(balloon, params ? params->TweetTimeOut : 0.0f);
    co_return;
  }
  // The manager and the balloon can each be destroyed during the wait, so handles are kept and
  // both are tested before hiding.
  engine::Handle<BalloonManager> managerAlive(manager);
  engine::Handle<Balloon> balloonAlive(balloon);
  engine::Task<void> wait = WaitForPlayer();
  co_await wait;
  if (managerAlive && balloonAlive) managerAlive->Hide(balloonAlive.Get());
}

}  // namespace script
