#include "puzzle/board/FallDirectionIndicator.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

void FallDirectionEffect::Update() {
  m_elapsed += engine::Time::Get().deltaTime;
  if (m_elapsed < EffectDuration - 1e-6f) return;
  if (auto* pools = ObjectPoolManager::Instance()) pools->Return(this);
  else gameObject()->SetActive(false);
}

void FallDirectionIndicator::Start() {
  // A new board rents its slots afresh from the pools, so the generator slots, the reached marks and the
  // arrows still due of the last board would point at slots now standing elsewhere: each level starts anew.
  m_subscriptions.Add(Services::LevelFlow().OnLevelInitializeObservable().Subscribe([this](const LevelData*) {
    IsCountDown = false;
    GeneratorSlotCache.reset();
    SlotsValid.clear();
    m_pendingArrows.clear();
  }));
  if (auto* board = BoardManager::Instance()) {
    m_subscriptions.Add(board->OnBoardUnstableObservable().Subscribe([this](const Unit&) { IsCountDown = false; }));
    m_subscriptions.Add(board->OnBoardStableObservable().Subscribe([this](const Unit&) {
      if (!IsIndicatableLevel) return;
      IsCountDown = true;
      CountDown = m_wait;
      SetResting(false);
    }));
  }
}

void FallDirectionIndicator::OnDestroy() {
  SingletonBehaviour<FallDirectionIndicator>::OnDestroy();
  m_subscriptions.Clear();
  m_pendingArrows.clear();
}

void FallDirectionIndicator::TryStartCountDown(float wait) {
  if (!IsIndicatableLevel) return;
  IsCountDown = true;
  CountDown = wait;
  SetResting(false);
}

void FallDirectionIndicator::Update() {
  // The own flags first: most levels never indicate, and the lookups after them are plain reads.
  if (IsIndicatableLevel && IsCountDown) {
    auto* board = BoardManager::Instance();
    if (Services::LevelFlow().GetResultType() == ResultType::Undecided && board && board->IsBoardStable()) {
      CountDown -= engine::Time::Get().deltaTime;
      if (CountDown <= 0) StartIndicate();
    }
  }
  GenerateDueArrows();
  // With no count-down and no arrow due there is nothing to time until a count-down starts, which wakes it.
  if (!(IsIndicatableLevel && IsCountDown) && m_pendingArrows.empty() && HasOnlyUpdateHook()) SetResting(true);
}

void FallDirectionIndicator::StartIndicate() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  const auto& wave = board->CurrentWaveSlots();
  for (Slot* slot : wave) SlotsValid[slot] = true;
  if (!GeneratorSlotCache) {
    GeneratorSlotCache.emplace();
    for (Slot* slot : wave)
      if (slot->PieceGenerator()) GeneratorSlotCache->push_back(slot);
  }
  const double now = engine::Time::Get().time;
  std::vector<Slot*> ring = *GeneratorSlotCache;
  float delay = 0;
  while (!ring.empty()) {
    std::vector<Slot*> next;
    for (Slot* slot : ring) {
      SlotsValid[slot] = false;
      const auto& gravity = slot->GravitySet.List();
      m_pendingArrows.push_back(
          {now + delay, slot->Position, gravity.empty() ? Direction::Type::Null : gravity.front().m_direction});
      for (const auto& destination : slot->FallDestinations) {
        Slot* receiver = destination.slot;
        if (!receiver || std::find(next.begin(), next.end(), receiver) != next.end()) continue;
        // A slot outside the current wave has no entry and counts as reached.
        auto it = SlotsValid.find(receiver);
        if (it != SlotsValid.end() && it->second) next.push_back(receiver);
      }
    }
    ring = std::move(next);
    delay += m_effectsInterval;
  }
  CountDown = delay + m_wait + EffectDuration;
  Services::Sound().PlaySeByName(SlotGravityCue, false, "");
  GenerateDueArrows();
}

void FallDirectionIndicator::GenerateDueArrows() {
  if (m_pendingArrows.empty()) return;
  const double now = engine::Time::Get().time;
  // Taken out before any arrow is made, so the list is settled whatever renting an arrow runs.
  std::vector<PendingArrow> due;
  std::erase_if(m_pendingArrows, [&](const PendingArrow& a) {
    if (a.dueTime > now + 1e-6) return false;
    due.push_back(a);
    return true;
  });
  for (const auto& a : due) GenerateEffect(a.position, a.direction);
}

float FallDirectionIndicator::EffectRotation(Direction::Type direction) {
  const Vector2Int top = Direction::GetVector(Direction::Type::Top);
  Vector2Int v = Direction::GetVector(direction);
  int k = 0;
  for (; k < 7; ++k) {
    if (v == top) break;
    v = Vector2IntExtension::GetRotated45(v);
  }
  return -45.0f * static_cast<float>(k);
}

void FallDirectionIndicator::GenerateEffect(Vector2Int slotPos, Direction::Type fallSourceDirection) {
  auto* board = BoardManager::Instance();
  Slot* slot = board ? board->GetSlot(slotPos) : nullptr;
  auto* pools = ObjectPoolManager::Instance();
  if (!slot || !pools) return;
  auto* effect = pools->Rent(ObjectType::FallDirectionEffect);
  if (!effect) return;
  effect->transform()->SetParent(board->SpriteEffectParent(), false);
  effect->transform()->SetPosition(slot->transform()->position());
  effect->transform()->SetLocalEulerAngles({0, 0, EffectRotation(fallSourceDirection)});
}

}  // namespace puzzle::board
