/*
 * Runs the spreading cycle: each consumed move and each board rest calls MultiplyOne, with the
 * flags updated around that call.
 */
#include "puzzle/gimmicks/LayerMultiplyer.h"

#include "puzzle/board/BoardServices.h"

namespace puzzle::gimmicks {

void LayerMultiplyer::Initialize() {
  IsMultiply = false;
  IsDestroyed = false;
  // Dropping the old subscription first keeps a repeated Initialize from handling each move twice.
  m_disposer.Clear();
  m_disposer.Add(board::Services::LevelFlow().OnConsumeMoveObservable().Subscribe(
      [this](const engine::Unit&) { OnConsumeMove(); }));
}

void LayerMultiplyer::OnConsumeMove() {
  MultiplyOne();
  IsMultiply = !IsDestroyed;
}

void LayerMultiplyer::OnBoardStable() {
  if (IsDestroyed) IsMultiply = false;
  MultiplyOne();
  IsMultiply = false;
  IsDestroyed = false;
}

}  // namespace puzzle::gimmicks
