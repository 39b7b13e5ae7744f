/*
 * Turns a detonated bomb into a missile that blasts its own surroundings, lifts off and flies to a
 * chosen cell. Phase carries the flight: Detonate starts the liftoff clip, the end of that clip
 * picks the target and starts Rotation, and FixedUpdate then turns the missile until it faces the
 * target and lets it accelerate in Straight. Landing creates the second blast and plays the
 * destroy clip, whose end removes the bomb from the board. SearchTarget tries the open main
 * targets, then the sub-target, then any candidate slot, avoiding cells that other missiles have
 * claimed.
 */
#include "puzzle/gimmicks/MiniCrossAndMissileBomb.h"

#include <algorithm>
#include <cmath>

#include "engine/Cast.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/BeckoningCatBottomLayer.h"
#include "puzzle/gimmicks/BombExplosion.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/ExplosionImpact.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "puzzle/gimmicks/LayerGimmicks.h"
#include "puzzle/gimmicks/WeedBackLayer.h"
#include "puzzle/gimmicks/WindmillPiece.h"

namespace puzzle::gimmicks {

using board::PieceStateType;
using board::Slot;
using engine::Vector2;
using engine::Vector3;
using engine::Mathf::Deg2Rad;
using engine::Mathf::Rad2Deg;

namespace {
// Positive when b lies counterclockwise of a: (1, 0) and (0, 1) give 1. The turning code reads the
// target's side from this sign.
float CrossZ(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Positive degrees turn counterclockwise, the same sense as the z rotation: (1, 0) by 90 becomes
// (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
template <typename T>
bool Contains(const std::vector<T>& list, const T& v) { return std::find(list.begin(), list.end(), v) != list.end(); }
}  // namespace

const std::vector<Vector2Int>& MiniCrossAndMissileBomb::TargetPositions() const { return BombTargetPositions(GetPieceType()); }

// The bomb keeps its own clip table, because Initialize writes a liftoff length into it. The
// clip-end callback drives the flight: without it the missile would stay in its liftoff phase and
// never be removed after landing.
void MiniCrossAndMissileBomb::Awake() {
  Bomb::Awake();
  m_clips = board::AnimationClipTable::PieceDefaults();
  if (auto* a = Animator()) {
    a->SetClips(&m_clips);
    a->onClipEnd = [this](const std::string& state) {
      if (state == board::AnimationState::PieceLiftoff) OnLiftoffAnimationEnd();
      else if (state == board::AnimationState::PieceDestroy) OnExitDestroyAnimation();
    };
  }
}

// Resets everything a previous flight left behind. The liftoff length is read here rather than in
// Awake, so settings loaded in between still count. IsSetTarget has to be false again, or other
// missiles would treat the old target as taken.
void MiniCrossAndMissileBomb::Initialize() {
  m_clips.Set(board::AnimationState::PieceLiftoff, {GimmickSettings::Instance().LiftoffDuration, false, true});
  Bomb::Initialize();
  IsFuseEffectOn = true;
  IsJetEffectOn = false;
  IsSetTarget = false;
  IsCheckTurnDirection = false;
  IsTurnRight = false;
  Phase = MissilePhase::Default;
  Velocity = 0;
  m_turnedDegrees = 0;
  SetZRotation(0);
}

// Heading works from the stored angle, not from the transform, so rotation changes have to go
// through here to keep the two equal.
void MiniCrossAndMissileBomb::SetZRotation(float degrees) {
  m_zRotation = degrees;
  transform()->SetLocalEulerAngles({0, 0, degrees});
}

// With the default visual angle of 90, a rotation of 0 gives the heading (0, 1), straight up.
Vector2 MiniCrossAndMissileBomb::Heading() const {
  const float a = (m_zRotation + GimmickSettings::Instance().m_visualAng) * Deg2Rad;
  return {std::cos(a), std::sin(a)};
}

void MiniCrossAndMissileBomb::Detonate() {
  OnDetonateCommon();
  State().TryChangeState(PieceStateType::Destroying);
  // Both destroy events fire at launch, long before the object is gone, so listeners treat the
  // bomb as destroyed while it still flies.
  m_onStartDestroy.OnNext({});
  m_onDestroyEnd.OnNext({});
  // Released by its slot; it flies under the piece parent from here on.
  m_launchCell = GetIntPosition();
  // Keeps the world position, so the bomb does not jump when its parent changes.
  if (auto* b = board::BoardManager::Instance()) transform()->SetParent(b->m_pieceParent, true);
  Phase = MissilePhase::LiftoffAnimation;
  WakeStep();
  if (Animator()) Animator()->Play(board::AnimationState::PieceLiftoff);
  IsFuseEffectOn = false;
  IsJetEffectOn = true;
  sortingOrder = PickedUpOrderInLayer;
  GenerateExplosion(BombExplosionType::MiniCross);
  board::Services::Sound().PlaySeByName(DetonateCue(), false, "");
}

// The target is picked from the board as it stands after liftoff, not as it was at detonation.
void MiniCrossAndMissileBomb::OnLiftoffAnimationEnd() {
  SearchTarget();
  Phase = MissilePhase::Rotation;
  WakeStep();
  Velocity = GimmickSettings::Instance().m_initialSpeed;
}

void MiniCrossAndMissileBomb::OnExitDestroyAnimation() {
  if (auto* b = board::BoardManager::Instance()) b->RemoveBoardElement(this, false);
}

// The other phases do not move the bomb. A turn that ends in this step switches to Straight, but
// the acceleration begins with the next one.
void MiniCrossAndMissileBomb::FixedUpdate() {
  Bomb::FixedUpdate();
  const float dt = engine::Time::Get().fixedDeltaTime;
  if (Phase == MissilePhase::Straight) StraightToTarget(dt);
  else if (Phase == MissilePhase::Rotation) RotationToTarget(dt);
}

// Moves first, at the constant initial speed, then turns by one fixed amount, so the path is an
// arc.
void MiniCrossAndMissileBomb::RotationToTarget(float dt) {
  const auto& s = GimmickSettings::Instance();
  Vector2 h = Heading();
  transform()->SetPosition(transform()->position() + Vector3{h.x, h.y, 0} * (Velocity * dt));
  const Vector3 p = transform()->position();
  const Vector2 t{TargetPosition.x - p.x, TargetPosition.y - p.y};
  auto aimExactly = [&] {
    // The inverse of Heading: for a target directly to the right, atan2 gives 0 and the rotation
    // becomes -90.
    SetZRotation(std::atan2(t.y, t.x) * Rad2Deg - s.m_visualAng);
    Phase = MissilePhase::Straight;
  };
  const float c1 = CrossZ(h, t);
  // The side is chosen once and kept, so the missile does not waver between left and right as it
  // moves. IsTurnRight stands for a positive, counterclockwise turn.
  if (!IsCheckTurnDirection) {
    IsCheckTurnDirection = true;
    if (c1 > 0) IsTurnRight = true;
    else if (c1 < 0) IsTurnRight = false;
    else if (Vector2::Dot(h, t) > 0 || t.magnitude() < 1e-6f) {
      Phase = MissilePhase::Straight;
      return;
    } else {
      // Straight behind: any side reaches it; turning one way keeps the flight the same on every run.
      IsTurnRight = true;
    }
  }
  const float turn = IsTurnRight ? s.m_turnSpeed : -s.m_turnSpeed;
  const Vector2 next = Rotate(h, turn);
  m_turnedDegrees += std::fabs(turn);
  const float c2 = CrossZ(next, t);
  // A change of sign means this turn swept the heading across the line through the target. That
  // also happens when the target is directly behind, which the dot product rules out. For a target
  // 5 degrees to the left and a turn of 12, c1 is positive, c2 negative and the dot product
  // positive, so the missile aims exactly.
  const bool flipped = (c1 <= 0 && c2 >= 0) || (c1 >= 0 && c2 <= 0);
  // The other two conditions end turns that would not line up by themselves: a turn speed of zero
  // or less, and a target inside the turning circle, which stays on the same side. At 12 degrees a
  // step, the full circle is reached after 30 steps.
  if ((flipped && Vector2::Dot(next, t) > 0) || s.m_turnSpeed <= 0 || m_turnedDegrees >= 360) {
    aimExactly();
    return;
  }
  SetZRotation(m_zRotation + turn);
}

void MiniCrossAndMissileBomb::StraightToTarget(float dt) {
  const auto& s = GimmickSettings::Instance();
  Velocity += s.m_acceleration * dt;
  const Vector3 p0 = transform()->position();
  const Vector2 b{TargetPosition.x - p0.x, TargetPosition.y - p0.y};
  const Vector2 h = Heading();
  // A speed that has dropped to nothing would never arrive: it lands at once.
  const float step = Velocity > 0 ? Velocity * dt : b.magnitude();
  transform()->SetPosition(p0 + Vector3{h.x, h.y, 0} * step);
  const Vector3 p1 = transform()->position();
  const Vector2 a{TargetPosition.x - p1.x, TargetPosition.y - p1.y};
  // Compares the way to the target before and after the move; the product stays positive until the
  // missile reaches or passes it. With 0.3 units left and a step of 0.5, the remainder is -0.2 and
  // the missile lands.
  if (Vector2::Dot(b, a) > 0) return;
  Phase = MissilePhase::End;
  // Takes back the overshoot, so the blast and the hit effect sit exactly on the target.
  transform()->SetPosition(TargetPosition);
  if (auto* manager = BombExplosionManager::Instance())
    if (BombExplosion* blast = manager->GenerateBombExplosion(BombExplosionType::Missile)) {
      blast->Initialize(TargetPosition, TargetIntPosition);
      AddImpactToPieces(BombExplosionType::Missile, TargetPosition);
      blast->ComboID = GetComboID();
    }
  if (auto* pools = board::ObjectPoolManager::Instance())
    if (auto* effect = pools->Rent(ObjectType::MissileHitEffect)) {
      if (auto* board = board::BoardManager::Instance()) effect->transform()->SetParent(board->SpriteEffectParent(), false);
      // Set after the parent, because the reparenting above does not keep the world position.
      effect->transform()->SetPosition(TargetPosition);
    }
  if (Animator())
    Animator()->CrossFade(board::AnimationState::PieceDestroy, board::Services::Settings().m_pieceDestroyAnimationFixedDuration);
  board::Services::Sound().PlaySeByName("SE_PUZ_ROCKET02", false, "");
}

// --- target choice ---

bool MiniCrossAndMissileBomb::TrySetTargetSlot(Slot* slot) {
  if (!slot) return false;
  TargetIntPosition = slot->Position;
  TargetPosition = slot->transform()->position();
  return true;
}

// Aims at the slot of the piece's cell, not at the piece's own position, which can differ while it
// moves.
bool MiniCrossAndMissileBomb::TrySetTargetPiece(board::Piece* piece) {
  if (!piece) return false;
  auto* b = board::BoardManager::Instance();
  return TrySetTargetSlot(b ? b->GetSlot(piece->GetIntPosition()) : nullptr);
}

// Coloured-piece targets are shuffled evenly, the others by their priority weights, and one random
// draw decides which group is tried first. With a probability of 0.3, a draw of 0.25 puts the
// coloured ones first and 0.6 puts them last. The later group is still tried when the earlier one
// yields no slot.
void MiniCrossAndMissileBomb::SearchTarget() {
  IsSetTarget = true;
  auto* board = board::BoardManager::Instance();
  if (!board) return;
  auto& level = GimmickServices::Level();
  std::vector<MissileTargetData> colored, others;
  std::vector<float> weights;
  for (const auto& t : level.OpenMainTargets()) {
    if (t.TargetType == DestroyColoredPieceTargetType) {
      colored.push_back(t);
    } else {
      others.push_back(t);
      weights.push_back(t.MissilePriority);
    }
  }
  colored = board::ListExtension::RandomOrder(std::move(colored));
  others = board::ListSorter::GetWeightingRandomList(others, weights);
  const float r = board::BoardRandom().Value();
  std::vector<MissileTargetData> order;
  const bool coloredFirst = r <= level.MissileAimAtNormalPieceTargetProbability();
  for (auto* group : coloredFirst ? std::array{&colored, &others} : std::array{&others, &colored})
    order.insert(order.end(), group->begin(), group->end());

  std::vector<Vector2Int> reserved;
  for (board::Piece* p : board->Pieces)
    if (auto* m = engine::CachedCast<MiniCrossAndMissileBomb>(p); m && m != this && m->IsSetTarget)
      reserved.push_back(m->TargetIntPosition);
  // The candidates are shuffled once here, so taking the first match in the searches below is
  // already a random choice.
  std::vector<Slot*> candidates;
  for (Slot* s : board::ListExtension::RandomOrder(board->CurrentWaveSlots()))
    if (!Contains(reserved, s->Position)) candidates.push_back(s);

  for (const auto& t : order)
    if (TrySetTargetSlot(t, candidates)) return;
  if (auto sub = level.CurrentSubTarget())
    if (TrySetTargetSlot(*sub, candidates)) return;
  if (!candidates.empty()) {
    TrySetTargetSlot(candidates.front());
    return;
  }
  // Every slot is taken by other missiles: land back on the launch cell.
  if (!TrySetTargetSlot(board->GetSlot(m_launchCell))) {
    // Reached when the launch cell has no slot either; the grid then supplies the world position.
    TargetIntPosition = m_launchCell;
    if (auto* grid = board::BoardGrid::Instance()) TargetPosition = grid->GetTilemapPosition(m_launchCell);
  }
}

namespace {
// Null never matches, so callers can pass a slot's or piece's missing layer directly. Colour
// counts only for elements that have one.
bool Matches(const board::BoardElement* e, const MissileTargetData& data) {
  if (!e || e->GetObjectType() != data.TargetObjectType) return false;
  if (auto* c = engine::CachedCast<const board::IColored>(e)) return c->GetColor() == data.TargetColor;
  return true;
}
bool IsInBox(const board::Piece* p) {
  return p->TopFrontLayer() && engine::CachedCast<board::IDisableMatch>(p->TopFrontLayer());
}
// A piece a blast on its cell reaches: its front layer takes the hit, or the piece itself does.
bool ReactsToExplosion(const board::Piece* p) { return engine::CachedCast<const board::IReactiveToExplosion>(p); }
// An empty cell counts as hittable, since no piece there stands between the blast and the back
// layer.
bool IsHittable(const board::Piece* p) { return !p || p->TopFrontLayer() || ReactsToExplosion(p); }
bool IsActiveWindmill(const board::Piece* p) {
  auto* w = engine::CachedCast<const WindmillPiece>(p);
  return w && w->IsActive;
}
// A back layer that one more hit takes off the bottom layer beneath.
bool UncoversBottomLayer(const board::BackLayer* layer) {
  // Back layers of other classes have no hidden state to ask about and count as uncovering.
  auto* g = engine::CachedCast<const GimmickBackLayer>(layer);
  return layer && (!g || !g->IsHideBottomLayer());
}
}  // namespace

bool MiniCrossAndMissileBomb::TrySetTargetSlot(const MissileTargetData& data, const std::vector<Slot*>& candidates) {
  switch (data.RoughType) {
    case TargetRoughType::DestroyPiece: {
      // Bare pieces are preferred, because a front layer would take the hit in place of the piece.
      // Covered ones are used only when no bare one matches.
      std::vector<Slot*> bare, covered;
      for (Slot* s : candidates) {
        board::Piece* p = s->GetPiece();
        if (!p || !Matches(p, data) || IsInBox(p) || p->StateType() != PieceStateType::Stable) continue;
        // A turning windmill is already switched the right way; another blast would stop it.
        if (data.TargetType == DestroyWindmillTargetType && IsActiveWindmill(p)) continue;
        (p->TopFrontLayer() ? covered : bare).push_back(s);
      }
      for (auto* list : {&bare, &covered})
        for (Slot* s : *list)
          if (TrySetTargetPiece(s->GetPiece())) return true;
      return false;
    }
    case TargetRoughType::CollectPiece:
      for (Slot* s : candidates) {
        board::Piece* p = s->GetPiece();
        if (!p || !Matches(p, data) || IsInBox(p) || !p->State().IsMissileTarget()) continue;
        // A piece to be collected is helped by clearing its way down, so the aim is an obstacle on
        // its path. If the path has none, the next matching piece is tried.
        if (TrySetTargetSlot(SearchSlotOnFallPath(s, candidates))) return true;
      }
      return false;
    case TargetRoughType::DestroyFrontLayer:
      for (Slot* s : candidates) {
        board::Piece* p = s->GetPiece();
        if (p && Matches(p->TopFrontLayer(), data) && TrySetTargetPiece(p)) return true;
      }
      return false;
    case TargetRoughType::DestroyBackLayer:
      for (Slot* s : candidates) {
        board::Piece* p = s->GetPiece();
        if (!Matches(s->m_backLayer, data)) continue;
        // A piece on the cell must pass the damage on or react to the blast itself, otherwise the
        // hit would not reach the back layer.
        if (!p || engine::CachedCast<board::IDamageableToBackLayer>(p) || ReactsToExplosion(p))
          if (TrySetTargetSlot(s)) return true;
      }
      return false;
    case TargetRoughType::RevealBottomLayer:
      return TrySetRevealTarget(data, candidates);
    default: return false;
  }
}

bool MiniCrossAndMissileBomb::TrySetRevealTarget(const MissileTargetData& data, const std::vector<Slot*>& candidates) {
  auto* board = board::BoardManager::Instance();
  std::vector<BeckoningCatBottomLayer*> tiles;
  if (auto* layers = LayerGimmicks::Instance())
    for (BottomLayer* layer : layers->BottomLayers)
      if (auto* tile = engine::CachedCast<BeckoningCatBottomLayer>(layer); tile && Matches(tile, data)) tiles.push_back(tile);
  // A cell whose back layer has one hit left: the blast there uncovers the tile.
  for (auto* tile : board::ListExtension::RandomOrder(std::move(tiles)))
    for (Vector2Int cell : board::ListExtension::RandomOrder(tile->Positions)) {
      Slot* s = board ? board->GetSlot(cell) : nullptr;
      if (s && UncoversBottomLayer(s->m_backLayer) && IsHittable(s->GetPiece()) && Contains(candidates, s))
        if (TrySetTargetSlot(s)) return true;
    }
  // When no tile can be uncovered at once, any hittable candidate with a back layer will do,
  // whether or not it covers a wanted tile.
  for (Slot* s : candidates)
    if (s->m_backLayer && IsHittable(s->GetPiece()) && TrySetTargetSlot(s)) return true;
  return false;
}

// Follows the first fall destination of each slot, starting with the piece's own, and picks at
// random among the candidates whose piece can take a hit. The visited list ends the walk if the
// path loops. Returns null when nothing on the path qualifies.
Slot* MiniCrossAndMissileBomb::SearchSlotOnFallPath(Slot* slot, const std::vector<Slot*>& candidates) {
  std::vector<Slot*> found;
  std::vector<Slot*> visited;
  for (Slot* s = slot; s && !Contains(visited, s);) {
    visited.push_back(s);
    board::Piece* p = s->GetPiece();
    if (p && (p->TopFrontLayer() || ReactsToExplosion(p)) && Contains(candidates, s)) found.push_back(s);
    s = s->FallDestinations.empty() ? nullptr : s->FallDestinations.front().slot;
  }
  return found.empty() ? nullptr : board::ListExtension::GetAtRandom(found);
}

}  // namespace puzzle::gimmicks
