/*
 * Places the truck from elapsed time and works out the fruit pile's level from the coin count.
 * TruckAnimator::Update carries the current clip to its end and calls that clip's handler once:
 * the drive-in sends a trigger to the script, the drive-out signals a stream on which Truck
 * destroys its own object.
 */
#include "puzzle/gimmicks/CargoFruit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardServices.h"

namespace puzzle::gimmicks {

void TruckAnimator::OnInAnimationEnd() { board::Services::Script().Send("onTrigger(\"truckIn\")"); }

const foundation::ScriptBinding& Truck::GetBinding() const {
  static const foundation::ScriptBinding binding = [] {
    foundation::ScriptBinding b("Truck");
    b.Op("StartOutAnimation", &Truck::StartOutAnimation);
    return AddOperations(b);
  }();
  return binding;
}

void TruckAnimator::Play(const char* state) {
  State = state;
  Elapsed = 0;
  m_ended = false;
}

void TruckAnimator::Update() {
  const bool in = State == "Truck_in";
  const float length = in ? InDuration : OutDuration;
  Elapsed += engine::Time::Get().deltaTime;
  // A clip with no length counts as finished on its first update, which also avoids dividing by
  // zero.
  const float t = length > 0 ? std::min(1.0f, Elapsed / length) : 1.0f;
  // In: from the left to the spot; out: from the spot away to the right.
  const float x = in ? -DriveDistance * (1 - t) : DriveDistance * t;
  transform()->SetLocalPosition({x, 0, 0});
  // The position is still written each frame after the end, but m_ended holds the handler to one
  // call until Play starts another clip.
  if (t < 1.0f || m_ended) return;
  m_ended = true;
  if (in) OnInAnimationEnd();
  else OnOutAnimationEnd();
}

void Truck::Start() {
  if (m_truckAnimator) {
    m_outEnd = m_truckAnimator->OnOutAnimationEndObservable().Subscribe(
        [this](const engine::Unit&) { engine::Destroy(gameObject()); });
    m_truckAnimator->transform()->SetLocalScale({1, 1, 1});
  }
  AddTargetToJSEngine();
}

void Truck::OnDestroy() {
  // The handler captures this truck, so it is dropped before the truck goes.
  m_outEnd.Dispose();
  ControlableFromJavaScript::OnDestroy();
}

void CargoFruits::OnBonusCoin(int bonusCoinCount) {
  if (m_fruitsPileUpCoin <= 0) return;
  // Clamped first: a jump past the top level still reaches the top pile.
  const int level = std::min(bonusCoinCount / m_fruitsPileUpCoin, TopPileLevel);
  if (level <= PileLevel) return;
  PileLevel = level;
  PileState = board::AnimationState::CargoFruitsPileUp[static_cast<std::size_t>(PileLevel)];
}

}  // namespace puzzle::gimmicks
