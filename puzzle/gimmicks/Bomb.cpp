/*
 * Takes a bomb from being struck to making its blasts, and builds the tables of cells each kind
 * reaches. A hit passes the state checks in Damage, which calls the kind's Detonate; that does the
 * shared bookkeeping, starts the destruction, makes the blasts and plays the sound, in that order.
 * Blasts come from the explosion manager and carry the bomb's combo ID, which keeps a chain under
 * one count. The offset tables are separate from the blasts and are not read when a bomb goes off.
 */
#include "puzzle/gimmicks/Bomb.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Cast.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/gimmicks/BombComboManager.h"
#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/DetonateCounter.h"
#include "puzzle/gimmicks/ExplosionImpact.h"
#include "puzzle/gimmicks/GimmickServices.h"

namespace puzzle::gimmicks {

using board::Direction;
using board::PieceStateType;
using board::ConstantValue::SlotXNumberInWave;

namespace {
std::vector<Vector2Int> Build(PieceType type) {
  const int W = SlotXNumberInWave;
  std::vector<Vector2Int> out;
  auto add = [&](Vector2Int p) { board::ListExtension::AddToNotDuplicate(out, p); };
  switch (type) {
    case PieceType::HorizontalBomb:
      for (int dx = -W; dx <= W; ++dx) add({dx, 0});
      break;
    case PieceType::VerticalBomb:
      // The reach up and down is the same W as for a row, so it follows SlotXNumberInWave and not
      // a count of rows.
      for (int dy = -W; dy <= W; ++dy) add({0, dy});
      break;
    case PieceType::TripleCrossLineBomb:
      for (int i = -1; i <= 1; ++i) {
        // The three columns and three rows cross in the 3x3 centre, whose 9 offsets come up twice
        // and are kept once. With W = 3 that makes 42 - 9 = 33 offsets.
        for (int k = -W; k <= W; ++k) add({i, k});
        for (int k = -W; k <= W; ++k) add({k, i});
      }
      break;
    case PieceType::MiddleBomb:
    case PieceType::LargeBomb: {
      const int r = type == PieceType::LargeBomb ? 3 : 2;
      // A square with its corners cut off. For r = 2 the sum may reach 3, which drops only the
      // four corners and leaves 21 of 25 cells; for r = 3 it may reach 4, so (2,2) stays, (3,2)
      // goes and 37 of 49 remain.
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
          if (std::abs(dx) + std::abs(dy) <= r + 1) add({dx, dy});
      break;
    }
    case PieceType::MiniCrossAndMissileBomb:
      out = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
      break;
    default: break;
  }
  return out;
}
}  // namespace

const std::vector<Vector2Int>& BombTargetPositions(PieceType type) {
  static const std::vector<Vector2Int> none;
  // Built once, on the first call for any type, and kept until the program ends, so callers may
  // hold on to the returned reference.
  static const std::vector<Vector2Int> h = Build(PieceType::HorizontalBomb), v = Build(PieceType::VerticalBomb),
                                       t = Build(PieceType::TripleCrossLineBomb), m = Build(PieceType::MiddleBomb),
                                       l = Build(PieceType::LargeBomb), x = Build(PieceType::MiniCrossAndMissileBomb);
  switch (type) {
    case PieceType::HorizontalBomb: return h;
    case PieceType::VerticalBomb: return v;
    case PieceType::TripleCrossLineBomb: return t;
    case PieceType::MiddleBomb: return m;
    case PieceType::LargeBomb: return l;
    case PieceType::MiniCrossAndMissileBomb: return x;
    default: return none;
  }
}

// Both the count of bombs made and the count of detonations use this name as their key, so the two
// can be compared by kind.
std::string BombObjectTypeName(ObjectType type) {
  switch (type) {
    case ObjectType::HorizontalBomb: return "HorizontalBomb";
    case ObjectType::VerticalBomb: return "VerticalBomb";
    case ObjectType::MiddleBomb: return "MiddleBomb";
    case ObjectType::LargeBomb: return "LargeBomb";
    case ObjectType::MiniCrossAndMissileBomb: return "MiniCrossAndMissileBomb";
    case ObjectType::TripleCrossLineBomb: return "TripleCrossLineBomb";
    case ObjectType::ColorSweepBomb: return "ColorSweepBomb";
    default: return {};
  }
}

const std::vector<Vector2Int>& HorizontalBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }
const std::vector<Vector2Int>& VerticalBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }
const std::vector<Vector2Int>& TripleCrossLineBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }
const std::vector<Vector2Int>& MiddleBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }
const std::vector<Vector2Int>& LargeBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }

void Bomb::Initialize() {
  Piece::Initialize();
  m_comboID = 0;
}

void Bomb::ReactToExplosion() {
  if (State().IsReactiveToExplosion()) Damage();
}

bool Bomb::IsDamageable() const { return State().IsChangeableState(PieceStateType::Destroying); }

void Bomb::Damage() {
  // Detonate has no check of its own, so this test is what turns away a bomb that can no longer
  // change to Destroying.
  if (!IsDamageable()) return;
  // Listeners hear of the damage before the state changes and before any blast exists.
  m_onDamage.OnNext({});
  Detonate();
}

void Bomb::StartDestroy() {
  // The Detonate methods here call StartDestroy before making their blasts, so the change to
  // Destroying is requested before a new blast can reach this bomb.
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  if (Animator())
    Animator()->CrossFade(board::AnimationState::PieceDestroy, board::Services::Settings().m_pieceDestroyAnimationFixedDuration);
}

void Bomb::OnExitDestroyAnimation() {
  // Sent before the removal, so listeners are told while the bomb has not yet been taken off the
  // board.
  m_onDestroyEnd.OnNext({});
  if (auto* b = board::BoardManager::Instance()) b->RemoveBoardElement(this, false);
}

void Bomb::OnDetonateCommon() {
  if (auto* combo = BombComboManager::Instance()) {
    // Must precede the telop, which reads the count: the second detonation of a chain raises it to
    // 2 and shows 1.
    combo->UpdateCombo(m_comboID);
    combo->ShowComboTelop(this, m_comboID);
  }
  IncreaseSpecialGauge();
  auto& level = GimmickServices::Level();
  if (level.IsSendDetonateBombTrigger()) level.SendDetonateBombTrigger(GetPieceType(), GetIntPosition());
  if (auto* counter = DetonateCounter::Instance()) counter->AddCount(BombObjectTypeName(GetObjectType()));
}

void Bomb::IncreaseSpecialGauge() {
  auto& level = GimmickServices::Level();
  if (level.IsSpecialGaugeIncreasable() && level.SpecialGaugeIncreaseRate() > 0) level.IncreaseSpecialGauge(this);
}

void Bomb::GenerateExplosion(BombExplosionType type) {
  auto* manager = BombExplosionManager::Instance();
  BombExplosion* blast = manager ? manager->GenerateBombExplosion(type) : nullptr;
  // Without a manager or a blast the bomb is still destroyed, but nothing is hit or pushed.
  if (!blast) return;
  blast->Initialize(transform()->position(), GetIntPosition());
  blast->ComboID = m_comboID;
  // Reads the blast's own position, so it has to follow the Initialize call that is given that
  // position.
  AddImpactToPieces(type, blast->transform()->position());
}

void LineBomb::GenerateOneLineExplosion(Direction::Type direction, Vector2Int cell) {
  auto* manager = BombExplosionManager::Instance();
  auto* blast = manager ? engine::CachedCast<LineBombExplosion>(manager->GenerateBombExplosion(BombExplosionType::Line)) : nullptr;
  if (!blast) return;
  blast->SetDirection(direction);
  auto* grid = board::BoardGrid::Instance();
  // The start point comes from the cell and not from the bomb's transform, because a triple cross
  // also starts lines from the cells beside the bomb.
  blast->Initialize(grid ? grid->GetTilemapPosition(cell) : engine::Vector3{}, cell);
  blast->ComboID = GetComboID();
}

void HorizontalBomb::Detonate() {
  OnDetonateCommon();
  StartDestroy();
  const Vector2Int c = GetIntPosition();
  GenerateOneLineExplosion(Direction::Type::Left, c);
  GenerateOneLineExplosion(Direction::Type::Right, c);
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

void VerticalBomb::Detonate() {
  OnDetonateCommon();
  StartDestroy();
  const Vector2Int c = GetIntPosition();
  GenerateOneLineExplosion(Direction::Type::Top, c);
  GenerateOneLineExplosion(Direction::Type::Bottom, c);
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

void TripleCrossLineBomb::Detonate() {
  OnDetonateCommon();
  StartDestroy();
  const Vector2Int c = GetIntPosition();
  using T = Direction::Type;
  // Twelve blasts in all, six here and six below. For a bomb at (4,5) these run up and down
  // columns 4, 3 and 5 from row 5; the next loop runs left and right along rows 5, 4 and 6 from
  // column 4.
  for (T d : {T::Top, T::Bottom})
    for (int dx : {0, -1, 1}) GenerateOneLineExplosion(d, {c.x + dx, c.y});
  for (T d : {T::Left, T::Right})
    for (int dy : {0, -1, 1}) GenerateOneLineExplosion(d, {c.x, c.y + dy});
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

void MiddleBomb::Detonate() {
  OnDetonateCommon();
  StartDestroy();
  // One blast covers the whole area and pushes the pieces around it, which the line blasts above
  // do not do.
  GenerateExplosion(BombExplosionType::Middle);
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

void LargeBomb::Detonate() {
  OnDetonateCommon();
  StartDestroy();
  GenerateExplosion(BombExplosionType::Large);
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

}  // namespace puzzle::gimmicks
