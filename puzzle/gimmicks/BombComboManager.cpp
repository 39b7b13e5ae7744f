/*
 * Keeps a detonation count per combo ID and shows it in pooled telops that time themselves out. A
 * detonation calls UpdateCombo and then ShowComboTelop, which rents a telop, places it at the bomb
 * and starts its timer. A settled board resets both the IDs and the counts.
 */
#include "puzzle/gimmicks/BombComboManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Piece.h"
#include "puzzle/gimmicks/GimmickSettings.h"

namespace puzzle::gimmicks {

void ComboTelop::SetNumber(int number) {
  m_number = number;
  // Restarts the timer for each rental; a reused telop would otherwise go back at its next Update.
  m_remaining = GimmickSettings::Instance().ComboTelopDuration;
}

void ComboTelop::Update() {
  m_remaining -= engine::Time::Get().deltaTime;
  // The small margin keeps rounding in the summed frame times from adding a frame.
  if (m_remaining > 1e-6f) return;
  if (auto* pools = board::ObjectPoolManager::Instance()) pools->Return(this);
}

void BombComboManager::AwakeChild() {}

void BombComboManager::Start() {
  if (auto* board = board::BoardManager::Instance())
    m_boardStable = board->OnBoardStableObservable().Subscribe([this](const board::Unit&) { Initialize(); });
}

void BombComboManager::OnDestroy() {
  SingletonBehaviour<BombComboManager>::OnDestroy();
  // The subscription's callback captures this object, so it must not outlive it.
  m_boardStable.Dispose();
}

void BombComboManager::UpdateCombo(int comboID) {
  if (IsActive) ++ComboTable[comboID];
}

int BombComboManager::GetComboNumber(int comboID) const {
  auto it = ComboTable.find(comboID);
  return it == ComboTable.end() ? 0 : it->second;
}

void BombComboManager::Initialize() {
  ComboID = 0;
  // IDs restart at 1, so an old count left here would carry over into a new chain.
  ComboTable.clear();
}

board::ObjectType BombComboManager::TelopKind(int n, int middle, int high) {
  // Both limits belong to the middle kind: with 3 and 6, 2 is low, 3 to 6 middle and 7 high.
  if (n < middle) return board::ObjectType::LowComboTelop;
  if (n > high) return board::ObjectType::HighComboTelop;
  return board::ObjectType::MiddleComboTelop;
}

ComboTelop* BombComboManager::ShowComboTelop(board::Piece* bomb, int comboID) {
  if (!IsActive) return nullptr;
  const int n = GetComboNumber(comboID) - 1;
  if (n <= 0) return nullptr;
  const auto& s = GimmickSettings::Instance();
  auto* pools = board::ObjectPoolManager::Instance();
  auto* telop = pools ? pools->Rent<ComboTelop>(TelopKind(n, s.m_middleComboCount, s.m_highComboCount)) : nullptr;
  if (!telop) return nullptr;
  if (auto* board = board::BoardManager::Instance()) telop->transform()->SetParent(board->SpriteEffectParent(), false);
  if (bomb) telop->transform()->SetPosition(bomb->transform()->position());
  telop->SetNumber(n);
  return telop;
}

}  // namespace puzzle::gimmicks
