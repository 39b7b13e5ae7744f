/*
 * Sends a pooled spark across the board in two timed steps, a flight and a short stay, after which
 * it removes itself. Initialize chains the steps through m_move and m_stay, and OnDisable cuts
 * both short. CreatePool registers the template before the pool, which is made from it by name.
 */
#include "puzzle/flow/BombToSpecialGaugeEffect.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ObjectPool.h"

namespace puzzle::flow {

void BombToSpecialGaugeEffect::CreatePool() {
  auto* pools = board::ObjectPoolManager::Instance();
  if (!pools) return;
  constexpr auto kind = board::ObjectType::BombToSpecialGaugeEffect;
  auto& e = engine::Engine::Current();
  const std::string name = board::BoardTemplateName(kind);
  if (!e.HasTemplate(name))
    e.RegisterTemplate(name, [name](engine::Transform* parent) {
      auto* go = engine::GameObject::Create(name, parent);
      go->AddComponent<BombToSpecialGaugeEffect>();
      return go;
    });
  if (!pools->Pool(kind)) pools->CreatePoolNow({kind, name});
}

void BombToSpecialGaugeEffect::Initialize(engine::Vector3 from, engine::Vector3 to, std::function<void()> onArrive) {
  ++Flights;
  // A reused object may still carry tweens from its last flight; killing them without completion
  // keeps the old onArrive from running.
  m_move.Kill(false);
  m_stay.Kill(false);
  OnBecomeUnstableObserver().OnNext({});
  transform()->SetPosition(from);
  to.z = from.z;
  m_move = engine::tween::Move(transform(), to, m_moveDuration).SetEase(m_moveEase).OnComplete([this, onArrive] {
    if (onArrive) onArrive();
    // With the default durations Leave runs 0.4 + 0.1 = 0.5 seconds after the start.
    m_stay = engine::tween::DelayedCall(m_stayDuration, [this] { Leave(); });
  });
}

void BombToSpecialGaugeEffect::Leave() {
  // Removal returns the effect to its pool and reports it stable.
  if (auto* board = board::BoardManager::Instance()) board->RemoveBoardElement(this, false);
  else if (auto* pools = board::ObjectPoolManager::Instance()) pools->Return(this);
}

void BombToSpecialGaugeEffect::OnDisable() {
  // Back in the pool (a cleared board returns it early): its tweens end without their steps.
  m_move.Kill(false);
  m_stay.Kill(false);
}

}  // namespace puzzle::flow
