/*
 * Drives a piece through its states: a table row per kind gives the states that may follow, the
 * piece's abilities and the sign of its fall acceleration. Update runs the current state for one
 * time step, and the moving states shift the local position until it reaches zero, the centre of
 * the cell. On arrival they go through TryChangeState, which enters the next state, runs its entry
 * action and reports stability. The fall speed belongs to the piece's IFallable, so it carries
 * over from one state to the next.
 */
#include "puzzle/board/PieceState.h"

#include <algorithm>
#include <cmath>

#include "engine/BlockPool.h"
#include "engine/Cast.h"
#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/FallPathManager.h"
#include "puzzle/board/Piece.h"

namespace puzzle::board {

// make_unique looks operator new up in the class, so derived states use this pool too unless they
// declare their own.
void* PieceState::operator new(std::size_t size) { return engine::BlockPool::Allocate(size); }

void PieceState::operator delete(void* p, std::size_t size) noexcept { engine::BlockPool::Free(p, size); }

namespace {

using S = PieceStateType;
// One bit per kind, so the kinds' numbers must stay below the width of unsigned.
constexpr unsigned Bit(S s) { return 1u << static_cast<unsigned>(s); }

// Can match, reacts to explosions, missile target, moves the piece each step itself.
constexpr unsigned char M = PieceState::kCanMatch, E = PieceState::kReactive, T = PieceState::kMissileTarget,
                        O = PieceState::kOwnStep;

// allowed is a mask of Bit values for the states that may follow; 0 means none may, and the state
// ends only when the piece goes away or is changed by another path.
struct Row {
  unsigned allowed;
  unsigned char flags;
  int speed;  // +1 gains the acceleration, -1 loses it, 0 keeps the speed
};

// Covers just these two exits, not every state.
constexpr unsigned kToAny = Bit(S::Destroying) | Bit(S::ToTargetIcon);

// One row per state kind, in the kinds' numeric order.
constexpr Row kTable[20] = {
    /* Stable */ {Bit(S::Stable) | Bit(S::Swapping) | Bit(S::Destroying) | Bit(S::Falling) | Bit(S::WarpEnterFalling) |
                      Bit(S::WarpExitFalling) | Bit(S::Shuffling) | Bit(S::HelpItemSwapping) | Bit(S::Sliding) |
                      Bit(S::ToTargetIcon) | Bit(S::ColorSweepTarget) | Bit(S::ChangingToOtherPiece),
                  M | E | T, -1},
    /* Swapping */ {Bit(S::SwapMoveEnd) | kToAny | Bit(S::ColorSweepTarget), E | T, -1},
    /* SwapMoveEnd */ {Bit(S::Stable) | Bit(S::Swapping) | kToAny | Bit(S::Falling) | Bit(S::ColorSweepTarget), M | E | T, -1},
    /* Destroying */ {Bit(S::ToTargetIcon), T, -1},
    /* Falling */ {kToAny | Bit(S::FallMoveEnd) | Bit(S::ColorSweepTarget), E | T | O, +1},
    /* WarpEnterFalling */ {0, O, +1},
    /* WarpExitFalling */ {Bit(S::FallMoveEnd) | Bit(S::ColorSweepTarget), T | O, +1},
    /* FallMoveEnd */ {kToAny | Bit(S::Falling) | Bit(S::WarpEnterFalling) | Bit(S::Landing) | Bit(S::ColorSweepTarget), E | T, +1},
    /* Landing */ {Bit(S::Stable) | kToAny | Bit(S::Falling) | Bit(S::WarpEnterFalling) | Bit(S::ColorSweepTarget), M | E | T | O, -1},
    /* Shuffling */ {kToAny | Bit(S::ShuffleMoveEnd), 0, -1},
    /* ShuffleMoveEnd */ {kToAny | Bit(S::Landing) | Bit(S::ColorSweepTarget), M, -1},
    /* HelpItemSwapping */ {Bit(S::HelpItemSwappingEnd), 0, -1},
    /* HelpItemSwappingEnd */ {Bit(S::Destroying) | Bit(S::Landing), 0, -1},
    /* Sliding */ {kToAny | Bit(S::SlideMoveEnd) | Bit(S::ColorSweepTarget), E | T | O, -1},
    /* SlideMoveEnd */ {Bit(S::Stable) | kToAny | Bit(S::Falling) | Bit(S::WarpEnterFalling) | Bit(S::ColorSweepTarget), M | E | T, -1},
    /* ToTargetIcon */ {0, 0, -1},
    /* GatheringToGenerateBomb */ {kToAny, 0, -1},
    /* ColorSweepTarget */ {Bit(S::Stable) | Bit(S::Destroying), 0, 0},
    /* ChangingToOtherPiece */ {0, 0, -1},
    /* MovingToCargo */ {0, 0, -1},
};

// Indexed by number without a bounds check, so the rows must follow the enum's order. A row left
// out at the end would be all zeros and allow no next state.
const Row& RowOf(S s) { return kTable[static_cast<int>(s)]; }

// Arrival: the step from the local position towards the centre reaches or passes it.
bool StepTowardsCentre(engine::Transform* t, float speed, float dt, engine::Vector3& next) {
  // From a height of 0.3 at speed 2 with dt 0.1, the first step gives 0.1, not yet arrived; the
  // second gives -0.1, past the centre, so it counts as arrived. The caller then sets the position
  // to zero rather than using next.
  const engine::Vector3 p = t->localPosition();
  const engine::Vector3 v = -p;
  const float len = v.magnitude();
  // At the centre there is no direction to normalise; the zero vector makes the dot product 0,
  // which counts as arrived.
  const engine::Vector3 u = len > 1e-6f ? v / len : engine::Vector3{};
  next = p + u * (speed * dt);
  return engine::Vector3::Dot(-u, next) <= 0;
}

}  // namespace

// The row is copied into the object, so later checks need no table lookup.
PieceState::PieceState(PieceStateType type)
    : m_type(type), m_allowed(RowOf(type).allowed), m_speedSign(RowOf(type).speed), m_flags(RowOf(type).flags) {}

float PieceState::IncreaseFallSpeed() const { return m_speedSign * FallPathManager::Speeds()->FallAcceleration(); }

bool PieceState::IsChangeableByBoard(PieceStateType next) const {
  switch (next) {
    case S::ColorSweepTarget: {
      FrontLayer* top = piece->TopFrontLayer();
      // A front layer that disables matching shields its piece from the colour sweep; only the top
      // layer is asked.
      return !(top && engine::CachedCast<IDisableMatch>(top));
    }
    // Cargo moves are limited to bonus time.
    case S::MovingToCargo: return Services::LevelFlow().IsBonusTimeActive();
    default: return true;
  }
}

// A piece holds one object per kind, indexed by the kind.
static_assert(PieceState::kKinds == static_cast<int>(PieceStateType::MovingToCargo) + 1);

std::unique_ptr<PieceState> PieceState::Make(PieceStateType type) {
  switch (type) {
    case S::Stable: return std::make_unique<StablePieceState>();
    case S::Swapping: return std::make_unique<SwappingPieceState>();
    case S::SwapMoveEnd: return std::make_unique<SwapMoveEndPieceState>();
    case S::Destroying: return std::make_unique<DestroyingPieceState>();
    case S::Falling: return std::make_unique<FallingPieceState>();
    case S::WarpEnterFalling: return std::make_unique<WarpEnterFallingPieceState>();
    case S::WarpExitFalling: return std::make_unique<WarpExitFallingPieceState>();
    case S::FallMoveEnd: return std::make_unique<FallMoveEndPieceState>();
    case S::Landing: return std::make_unique<LandingPieceState>();
    case S::Shuffling: return std::make_unique<ShufflingPieceState>();
    case S::ShuffleMoveEnd: return std::make_unique<ShuffleMoveEndPieceState>();
    case S::HelpItemSwapping: return std::make_unique<HelpItemSwappingPieceState>();
    case S::HelpItemSwappingEnd: return std::make_unique<HelpItemSwappingEndPieceState>();
    case S::Sliding: return std::make_unique<SlidingPieceState>();
    case S::SlideMoveEnd: return std::make_unique<SlideMoveEndPieceState>();
    case S::ToTargetIcon: return std::make_unique<ToTargetIconPieceState>();
    case S::GatheringToGenerateBomb: return std::make_unique<GatheringToGenerateBombPieceState>();
    case S::ColorSweepTarget: return std::make_unique<ColorSweepTargetPieceState>();
    case S::ChangingToOtherPiece: return std::make_unique<ChangingToOtherPiecePieceState>();
    case S::MovingToCargo: return std::make_unique<MovingCargoPieceState>();
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

namespace {
// The kinds whose entry does more than enter the state.
constexpr unsigned kEntryActionKinds =
    Bit(S::WarpEnterFalling) | Bit(S::WarpExitFalling) | Bit(S::ToTargetIcon) | Bit(S::ColorSweepTarget);

// Out of line: seldom run, and the change of state runs several times a move.
[[gnu::noinline]] void RunEntryAction(Piece* p, PieceStateType next) {
  switch (next) {
    case S::WarpEnterFalling:
    // WarpExitFalling clears this on arrival; WarpEnterFalling ends with the piece's removal
    // instead.
    case S::WarpExitFalling: p->visibleOutsideMaskOnly = true; break;
    case S::ToTargetIcon:
      p->ChangeLayerSettings(false);
      if (p->Animator()) p->Animator()->PlayPieceState(PieceAnimator::PieceClip::MoveToTargetIcon);
      break;
    case S::ColorSweepTarget:
      if (p->Animator()) p->Animator()->CrossFadeInFixedTime(AnimationState::PieceIdle, 0.1f);
      break;
    default: break;
  }
}
}  // namespace

void PieceState::TryChangeState(PieceStateType next) {
  // A refused change is silent and leaves everything as it was, so callers that must act on
  // success test IsChangeableState first.
  if (!IsChangeableState(next)) return;
  Piece* p = piece;
  // Entering comes before the entry action and the stability report, so both follow the change.
  // The rest works through the local p, as this object is the state being left.
  p->EnterState(next);
  if ((kEntryActionKinds & Bit(next)) != 0) [[unlikely]]
    RunEntryAction(p, next);
  // Only these two states count as stable; every other change reports the piece as unstable.
  p->ReportStability(next == S::Stable || next == S::MovingToCargo);
}

float PieceState::NextFallSpeed(float current, float dt) const {
  const auto* speeds = FallPathManager::Speeds();
  // With acceleration 10 and dt 0.1, a speed of 5 becomes 6 while falling and 4 while landing. A
  // sign of 0 adds nothing, but the limits below still apply.
  const float s = current + m_speedSign * speeds->FallAcceleration() * dt;
  return std::clamp(s, speeds->FallInitialSpeed(), speeds->FallMaxSpeed());
}

inline void PieceState::StepFallSpeed(float dt) {
  IFallable* f = piece ? piece->Fallable() : nullptr;
  if (!f) return;
  const float current = f->GetFallSpeed();
  const float next = NextFallSpeed(current, dt);
  // The setter is skipped when the speed stays at a limit.
  if (next != current) f->SetFallSpeed(next);
}

void PieceState::Update(float dt) { StepFallSpeed(dt); }

// Answers whether StepFallSpeed would leave the speed alone, using the same formula so the two
// agree. Exact comparison works because clamping returns the limit itself.
bool PieceState::IsSpeedSettled(float dt) const {
  IFallable* f = piece ? piece->Fallable() : nullptr;
  if (!f) return true;
  const float current = f->GetFallSpeed();
  return NextFallSpeed(current, dt) == current;
}

void FallingPieceState::Update(float dt) {
  Piece* p = piece;
  // A piece keeps its transform and its fall capability for life; they are looked up once per step.
  engine::Transform* t = p->transform();
  IFallable* f = p->Fallable();
  engine::Vector3 next;
  const float speed = f ? f->GetFallSpeed() : 0;
  // Moves at the speed held before this step and accelerates afterwards; the warp states
  // accelerate first.
  const bool arrived = StepTowardsCentre(t, speed, dt, next);
  if (arrived && IsChangeableState(S::FallMoveEnd)) {
    // The state changes before OnFallMoveEnd, so what that call starts finds the fall already
    // ended and the piece centred.
    TryChangeState(S::FallMoveEnd);
    t->SetLocalPosition({});
    p->OnFallMoveEnd();
    // The followers may have changed the speed.
    StepFallSpeed(dt);
    return;
  }
  // When the centre is reached but the change is refused, the piece holds its place rather than
  // overshooting, and the next step tries again.
  if (!arrived) t->SetLocalPosition(next);
  // Nothing ran since the speed was read (most steps of a fall).
  if (!f) return;
  // Reuses the speed read at the top, which is valid only because the arrival branch has already
  // returned.
  const float nextSpeed = NextFallSpeed(speed, dt);
  if (nextSpeed != speed) f->SetFallSpeed(nextSpeed);
}

void WarpExitFallingPieceState::Update(float dt) {
  StepFallSpeed(dt);
  Piece* p = piece;
  engine::Vector3 next;
  const bool arrived = StepTowardsCentre(p->transform(), p->Fallable() ? p->Fallable()->GetFallSpeed() : 0, dt, next);
  if (!arrived) {
    p->transform()->SetLocalPosition(next);
  } else if (IsChangeableState(S::FallMoveEnd)) {
    TryChangeState(S::FallMoveEnd);
    // The piece is wholly inside its cell now, so the mask restriction set on entry is lifted.
    p->visibleOutsideMaskOnly = false;
    p->transform()->SetLocalPosition({});
    p->OnFallMoveEnd();
  }
}

void WarpEnterFallingPieceState::Update(float dt) {
  StepFallSpeed(dt);
  Piece* p = piece;
  IFallable* f = p->Fallable();
  if (!f) return;
  const Vector2Int o = f->GetWarpFallDestinationOffset();
  engine::Vector3 d{static_cast<float>(o.x), static_cast<float>(o.y), 0};
  // Only the direction of the offset matters; the distance comes from the fall speed.
  d = d.normalized();
  const engine::Vector3 lp = p->transform()->localPosition();
  // This state moves away from the centre, towards the warp destination, and drops the local z to
  // 0.
  const engine::Vector3 n = engine::Vector3{lp.x, lp.y, 0} + d * (f->GetFallSpeed() * dt);
  auto* grid = BoardGrid::Instance();
  const float tile = grid ? grid->TileSize() : 1.0f;
  // With a tile of 1, a piece at 0.95 moving 0.1 reaches 1.05 and is taken off the board. Nothing
  // touches p after the removal.
  if (n.magnitude() >= tile) {
    if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(p, true);
  } else {
    p->transform()->SetLocalPosition(n);
  }
}

LandingPieceState::LandingPieceState()
    : PieceState(PieceStateType::Landing), LandingDuration(Services::Settings().LandingDuration) {}

// The countdown uses up LandingDuration and the piece keeps one object per kind, so each new
// landing has to refill it from the settings.
void LandingPieceState::Restart() { LandingDuration = Services::Settings().LandingDuration; }

void LandingPieceState::Update(float dt) {
  StepFallSpeed(dt);
  LandingDuration -= dt;
  // Strictly below zero: a duration of 0.1 with steps of 0.04 leaves 0.06, 0.02 and then -0.02,
  // ending on the third step.
  if (LandingDuration < 0) piece->OnLandingEnd();
}

void SlidingPieceState::Update(float dt) {
  StepFallSpeed(dt);
  Piece* p = piece;
  engine::Vector3 next;
  // The slide runs at its own SlideSpeed; the fall speed stepped above only decays meanwhile.
  if (!StepTowardsCentre(p->transform(), SlideSpeed, dt, next)) {
    p->transform()->SetLocalPosition(next);
  } else if (IsChangeableState(S::SlideMoveEnd)) {
    // As with a fall, the state changes first, then the position snaps to the centre, and the end
    // is reported last.
    TryChangeState(S::SlideMoveEnd);
    p->transform()->SetLocalPosition({});
    p->ReportSlideMoveEnd();
  }
}

}  // namespace puzzle::board
