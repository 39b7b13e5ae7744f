#include "puzzle/gimmicks/ExplosionImpact.h"

#include "engine/Cast.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/GimmickSettings.h"

namespace puzzle::gimmicks {

using board::PieceStateType;

namespace {
bool IsZero(Vector3 v) { return v.x == 0 && v.y == 0 && v.z == 0; }
}  // namespace

BombExplosionImpactGap::BombExplosionImpactGap(Vector3 direction, float level) {
  const auto& s = GimmickSettings::Instance();
  Velocity = direction.normalized() * (s.ExplosionImpactPowerRate * level);
}

void BombExplosionImpactGap::UpdatePerFrame() { UpdatePerFrame(GimmickSettings::Instance()); }

void BombExplosionImpactGap::UpdatePerFrame(const GimmickSettings& s) {
  // A push with no direction (the piece stood at the blast's centre) moves nothing; left running it would
  // never end and keep its piece updating for good.
  if (IsZero(Offset) && IsZero(Velocity)) {
    IsDone = true;
    return;
  }
  Velocity = Velocity - Offset.normalized() * (s.ExplosionImpactVelocityAttenuationLevelPerFrame * s.ExplosionImpactPowerRate);
  const Vector3 old = Offset;
  Offset = old + Velocity;
  if (!IsZero(old) && old.x * Offset.x + old.y * Offset.y <= 0) {
    IsDone = true;
    Offset = {};
    Velocity = {};
  }
}

engine::Transform* PieceImpactGaps::ImpactGapTransform() {
  if (!m_impactGapTransform) m_impactGapTransform = engine::GameObject::Create("ImpactGap", transform())->transform();
  return m_impactGapTransform;
}

void PieceImpactGaps::FixedUpdate() {
  if (BombExplosionImpactGaps.empty()) {
    SetResting(true);  // until the next push (AddGap)
    return;
  }
  board::Piece* piece = m_piece.Get();
  if (!piece || piece->IsDestroyed()) {
    piece = gameObject()->GetComponent<board::Piece>();
    m_piece = piece;
  }
  if (piece && piece->StateType() == PieceStateType::Destroying) return;
  const auto& settings = GimmickSettings::Instance();
  Vector3 sum;
  for (auto& gap : BombExplosionImpactGaps) {
    gap.UpdatePerFrame(settings);
    sum = sum + gap.Offset;
  }
  ImpactGapTransform()->SetLocalPosition(sum);
  std::erase_if(BombExplosionImpactGaps, [](const BombExplosionImpactGap& g) { return g.IsDone; });
}

void PieceImpactGaps::AddGap(const BombExplosionImpactGap& gap) {
  BombExplosionImpactGaps.push_back(gap);
  SetResting(false);
}

void PieceImpactGaps::OnDisable() {
  // A piece back in its pool starts its next life at rest.
  BombExplosionImpactGaps.clear();
  if (m_impactGapTransform) m_impactGapTransform->SetLocalPosition({});
}

namespace {
// What every push of one blast shares, looked up once per blast.
struct ImpactReach {
  float tile;
  float attenuationPerSlot;
};

ImpactReach Reach() {
  auto* grid = board::BoardGrid::Instance();
  return {grid ? grid->TileSize() : 1.0f, board::Services::Settings().m_explosionImpactPowerAttenuationLevelPerSlot};
}

void AddImpact(board::Piece* piece, Vector2 center, float powerLevel, const ImpactReach& reach) {
  // The reach first: a blast pushes only the few pieces near it, and every test below only reads.
  const Vector3 p = piece->transform()->position();
  const Vector3 away{p.x - center.x, p.y - center.y, 0};
  const float rest = powerLevel - away.magnitude() / reach.tile * reach.attenuationPerSlot;
  if (rest <= 0) return;
  if (!piece->Damageable() || piece->TopFrontLayer()) return;
  if (piece->GetPieceType() == PieceType::MiniCrossAndMissileBomb) return;
  switch (piece->StateType()) {
    case PieceStateType::Stable: case PieceStateType::Falling: case PieceStateType::FallMoveEnd:
    case PieceStateType::Landing: case PieceStateType::Sliding: case PieceStateType::SlideMoveEnd:
    case PieceStateType::Swapping: case PieceStateType::SwapMoveEnd: break;
    default: return;
  }
  if (auto* durable = engine::CachedCast<const board::IDurable>(piece))
    if (durable->GetDurability() > 1 || GimmickServices::Level().IsMainTargetPiece(piece)) return;
  piece->gameObject()->GetOrAddComponent<PieceImpactGaps>()->AddGap(BombExplosionImpactGap(away, rest));
}

// A push moves only the picture holder, which nothing reads: where no frame is drawn there is none.
bool PushesShown() { return !engine::Engine::HasCurrent() || engine::Engine::Current().framesDrawn; }
}  // namespace

void AddExplosionImpact(board::Piece* piece, Vector2 center, float powerLevel) {
  if (piece && PushesShown()) AddImpact(piece, center, powerLevel, Reach());
}

void AddImpactToPieces(board::BombExplosionType type, Vector3 position) {
  auto* board = board::BoardManager::Instance();
  if (!board || !PushesShown()) return;
  const float power = GimmickSettings::Instance().ImpactPower(type);
  const ImpactReach reach = Reach();
  for (board::Slot* slot : board->CurrentWaveSlots())
    if (board::Piece* piece = slot->GetPiece()) AddImpact(piece, {position.x, position.y}, power, reach);
}

}  // namespace puzzle::gimmicks
