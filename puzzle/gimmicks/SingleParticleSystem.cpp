/*
 * Times pooled effects and hands them back once. OnEnable restarts the clock, Update advances it
 * until the effect is dead, and the sweep effect also copies its piece's position until that piece
 * is removed.
 */
#include "puzzle/gimmicks/SingleParticleSystem.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"

namespace puzzle::gimmicks {

void ReturnBoardEffect(board::BoardElement* element) {
  if (!element || element->IsDestroyed() || !element->gameObject()->activeSelf()) return;
  if (auto* b = board::BoardManager::Instance())
    b->RemoveBoardElement(element, false);
  else if (auto* pools = board::ObjectPoolManager::Instance())
    pools->Return(element);
}

void SingleParticleSystem::OnEnable() {
  m_elapsed = 0;
  m_watching = true;
}

void SingleParticleSystem::Update() {
  if (!m_watching) return;
  if (IsAlive()) {
    m_elapsed += engine::Time::Get().deltaTime;
    return;
  }
  // Cleared first, so the effect is returned once per OnEnable. With duration 0.5 and frames of
  // 0.25, the third Update returns it.
  m_watching = false;
  ReturnBoardEffect(this);
}

void ColorSweepDestroyEffect::FollowPiece(board::Piece* piece) {
  FollowDisposer.Clear();
  m_followed = piece;
  if (!piece) return;
  transform()->SetPosition(piece->transform()->position());
  FollowDisposer.Add(piece->OnRemoveObservable().Subscribe([this](const board::Unit&) {
    m_followed = nullptr;
    FollowDisposer.Clear();
  }));
}

void ColorSweepDestroyEffect::Update() {
  if (m_followed) {
    const auto p = m_followed->transform()->position();
    if (!(p == transform()->position())) transform()->SetPosition(p);
  }
  // Comes last, because it may send this effect back to its pool.
  SingleParticleSystem::Update();
}

// Keeps a reused effect from chasing its former piece.
void ColorSweepDestroyEffect::OnDisable() {
  m_followed = nullptr;
  FollowDisposer.Clear();
}

}  // namespace puzzle::gimmicks
