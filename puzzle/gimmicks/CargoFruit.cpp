#include "puzzle/gimmicks/CargoFruit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puzzle/board/BoardServices.h"

namespace puzzle::gimmicks {

void TruckAnimator::OnInAnimationEnd() { board::Services::Script().Send("onTrigger(\"truckIn\")"); }

const foundation::ScriptBinding& Truck::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("Truck").Op("StartOutAnimation", &Truck::StartOutAnimation);
  return binding;
}

void Truck::Start() {
  if (m_truckAnimator) {
    m_outEnd = m_truckAnimator->OnOutAnimationEndObservable().Subscribe(
        [this](const engine::Unit&) { engine::Destroy(gameObject()); });
    m_truckAnimator->transform()->SetLocalScale({1, 1, 1});
  }
  m_registered = foundation::ScriptTargetRegistry().AddTarget(this, TargetName);
}

void Truck::OnDestroy() {
  m_outEnd.Dispose();
  if (m_registered && engine::Engine::HasCurrent()) foundation::ScriptTargetRegistry().RemoveTarget(this);
  m_registered = false;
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
