/*
 * Places a picture over a rectangle of cells and takes it off the board once it is dug out.
 * Unearth checks the cells and triggers StartDestroy, which either leaves the tile to its flight
 * to the target icon or starts a timer that Update polls until OnExitDestroyAnimation removes it.
 * Initialize must run first, as it sets the cells that Unearth tests.
 */
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"

#include "puzzle/gimmicks/LayerGimmicks.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/FrontLayerState.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void BottomLayer::ChangeLayerSettings(bool isDefault) {
  gameObject()->SetLayer(isDefault ? ConstantValue::SlotContentLayerNo : ConstantValue::FrontPieceLayerNo);
}

void BeckoningCatBottomLayer::Initialize(Vector2Int head, int width, int height, Direction::Type leg) {
  Positions.clear();
  ChangeLayerSettings(true);
  m_isStable = true;
  m_movingToTargetIcon = false;
  m_revealed = false;
  // A countdown left from earlier use would otherwise remove the newly placed cat.
  m_destroyAnimation.Cancel();
  const Vector2Int a = Direction::GetVector(leg);
  const Vector2Int b = Direction::GetVector(Direction::GetRotated(leg, -2));
  auto* grid = BoardGrid::Instance();
  engine::Vector3 sum;
  const float n = static_cast<float>(std::max(1, width * height));
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j) {
      // Height runs along the leg direction and width across it, starting from the head cell.
      const Vector2Int cell = head + a * j + b * i;
      ListExtension::AddToNotDuplicate(Positions, cell);
      // Adding each cell's share gives the average, the centre of the rectangle: a 2 by 3 cat adds
      // six positions, each divided by 6.
      if (grid) sum = sum + grid->GetTilemapPosition(cell) / n;
    }
  transform()->SetPosition(sum);
  if (width == 1 && height == 2) Sprite = "1x2";
  else if (width == 2 && height == 3) Sprite = "2x3";
  else if (width == 3 && height == 4) Sprite = "3x4";
  switch (leg) {
    case Direction::Type::Left: SpriteAngle = 270; break;
    case Direction::Type::Right: SpriteAngle = 90; break;
    case Direction::Type::Top: SpriteAngle = 180; break;
    default: SpriteAngle = 0; break;
  }
}

void BeckoningCatBottomLayer::Unearth(Vector2Int position) {
  // Revealed once: a back layer that spread onto a revealed cat's cell and goes again does nothing.
  if (m_revealed || std::find(Positions.begin(), Positions.end(), position) == Positions.end()) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  // One covered cell is enough to wait: a 1 by 2 cat stays hidden after its first back layer goes
  // and is revealed with the second. Cells without a slot do not hold it back.
  for (auto cell : Positions)
    if (Slot* s = board->GetSlot(cell); s && s->m_backLayer) return;
  // Set before the damage below, so that a call coming back in through it stops at the first
  // check.
  m_revealed = true;
  if (auto* g = LayerGimmicks::Instance()) ++g->Tally.catsRevealed;
  for (auto cell : Positions) {
    Slot* s = board->GetSlot(cell);
    if (s && s->GetPiece() && !engine::CachedCast<IBomb>(s->GetPiece())) board->DamageToSlotSurface(s);
  }
  PlayCue("se_puz_maneki01");
  StartDestroy();
}

void BeckoningCatBottomLayer::StartDestroy() {
  m_onStartDestroy.OnNext({});
  OnBecomeUnstableObserver().OnNext({});
  // Read after the signals, because a listener may have set it through SetIsMovingToTargetIcon. In
  // that case no timer starts, and WaveManager removes the tile when its flight lands.
  if (m_movingToTargetIcon)
    ChangeLayerSettings(false);
  else
    m_destroyAnimation.Start(LayerSettings::Instance().BottomLayerDestroyDuration);
}

// Reached from the timer only. The end is signalled while the tile is still on the board.
void BeckoningCatBottomLayer::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

void BeckoningCatBottomLayer::Update() {
  if (m_destroyAnimation.Fire()) OnExitDestroyAnimation();
}

}  // namespace puzzle::gimmicks
