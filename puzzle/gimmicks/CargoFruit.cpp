#include "puzzle/gimmicks/CargoFruit.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardServices.h"

namespace puzzle::gimmicks {

IScriptTargets& IScriptTargets::Instance() {
  auto& e = engine::Engine::Current();
  if (auto* s = e.GetService<IScriptTargets>()) return *s;
  return *e.SetService<IScriptTargets>(std::make_shared<RecordingScriptTargets>());
}

bool RecordingScriptTargets::AddTarget(engine::Component* target, const std::string& name) {
  if (targets.count(name)) {
    engine::Log::Error("{}: already exist.", name);
    return false;
  }
  targets[name] = target;
  return true;
}

void RecordingScriptTargets::RemoveTarget(engine::Component* target) {
  std::erase_if(targets, [&](const auto& e) { return e.second == target; });
}

engine::Component* RecordingScriptTargets::Find(const std::string& name) const {
  auto it = targets.find(name);
  return it == targets.end() ? nullptr : it->second;
}

void TruckAnimator::OnInAnimationEnd() { board::Services::Script().Send("onTrigger(\"truckIn\")"); }

void TruckAnimator::Play(const char* state) {
  State = state;
  Elapsed = 0;
  m_ended = false;
}

void TruckAnimator::Update() {
  const bool in = State == "Truck_in";
  const float length = in ? InDuration : OutDuration;
  Elapsed += engine::Time::Get().deltaTime;
  const float t = length > 0 ? std::min(1.0f, Elapsed / length) : 1.0f;
  // In: from the left to the spot; out: from the spot away to the right.
  const float x = in ? -DriveDistance * (1 - t) : DriveDistance * t;
  transform()->SetLocalPosition({x, 0, 0});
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
  m_registered = IScriptTargets::Instance().AddTarget(this, TargetName);
}

void Truck::OnDestroy() {
  m_outEnd.Dispose();
  if (m_registered && engine::Engine::HasCurrent()) IScriptTargets::Instance().RemoveTarget(this);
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
