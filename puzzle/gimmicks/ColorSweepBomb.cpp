/*
 * Runs the sweep of a colour bomb. SetDestroyTarget or SetBiggestColorPiece picks the aim, and
 * StartDestroy launches one of two coroutines: one colour, or everything when the partner is
 * another such bomb. Both shuffle the chosen slots, mark their pieces as sweep targets, send out
 * comets one by one, wait for the last, and then hit the slots whose piece wasn't replaced. A
 * SweepState shared with the comets holds the lock marks and the dark filter, and its Finish
 * releases both on completion and on cancellation.
 */
#include "puzzle/gimmicks/ColorSweepBomb.h"

#include <algorithm>

#include "engine/Cast.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/Ease.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Match.h"
#include "puzzle/board/NormalPiece.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Slot.h"
#include "puzzle/gimmicks/BombExplosionManager.h"
#include "puzzle/gimmicks/DetonateCounter.h"
#include "puzzle/gimmicks/GimmickServices.h"
#include "puzzle/gimmicks/GimmickSettings.h"
#include "puzzle/gimmicks/SingleParticleSystem.h"

namespace puzzle::gimmicks {

using board::BoardElement;
using board::Piece;
using board::PieceStateType;
using board::Slot;
using engine::Vector3;

namespace {

constexpr float kFilterFade = 0.1f;
constexpr double kLockToCometReturn = 0.1;
constexpr double kMixScreenToDamage = 0.3;

// Compared before and after a wait to tell whether the board was cleared in between. Without a
// manager it stays 0, so the comparison reads as no clear.
int ClearCount() {
  auto* m = BombExplosionManager::Instance();
  return m ? m->ClearCount() : 0;
}

// Goes through the manager when there is one, so that Clear can return the effect; the direct pool
// rent is the fallback. The result can be null, and callers have to allow for that.
BoardElement* RentEffect(ObjectType kind, Vector3 position) {
  BoardElement* e = nullptr;
  if (auto* m = BombExplosionManager::Instance()) {
    e = m->GenerateBoardElement(kind);
  } else if (auto* pools = board::ObjectPoolManager::Instance()) {
    e = pools->Rent<BoardElement>(kind);
  }
  if (e) e->transform()->SetPosition(position);
  return e;
}

ColorLabel ColorOf(const Piece* p) {
  auto* c = engine::CachedCast<const board::IColored>(p);
  return c ? c->GetColor() : ColorLabel::None;
}

}  // namespace

// What a sweep shares with its comets: the lock marks placed so far and whether the sweep has ended.
struct ColorSweepBomb::SweepState {
  std::vector<BoardElement*> locks;
  bool finished = false;
  bool filterHeld = false;
  int clearCount = 0;

  void AddLock(Vector3 at) {
    // A comet can arrive after the sweep has ended; a mark placed then would have nobody left to
    // return it.
    if (finished) return;
    if (BoardElement* mark = RentEffect(ObjectType::ColorSweepLockEffect, at)) locks.push_back(mark);
  }
  // Ends the sweep's hold on the screen and its marks; the marks are left alone once the board was cleared.
  void Finish() {
    // Runs its body once, so the filter gets one release for its one activation.
    if (finished) return;
    finished = true;
    // After a clear the marks are already back in their pool and may be in use elsewhere, so
    // returning them here would take them from their new user.
    if (clearCount == ClearCount())
      for (BoardElement* mark : locks) ReturnBoardEffect(mark);
    locks.clear();
    if (filterHeld) GimmickServices::BlackFilter().Release(kFilterFade);
    filterHeld = false;
  }
};

namespace {

// One comet from `from` to `to`; on arrival it leaves a lock mark (always, or only while the slot still
// holds the locked piece), then goes back to its pool a moment later.
engine::Task<void> FlyComet(BoardElement* comet, Vector3 from, Vector3 to, Slot* slot, Piece* locked, bool lockAlways,
                            std::shared_ptr<ColorSweepBomb::SweepState> state, engine::CancellationToken ct) {
  // Taken at launch, so the return at the end is skipped if the board was cleared during the
  // flight. The state comes in as a shared pointer because a comet may outlast the sweep that sent
  // it.
  const int clears = ClearCount();
  try {
    const auto& s = GimmickSettings::Instance();
    const float duration = s.m_cometMoveDuration;
    const engine::Ease ease = s.m_cometEasing;
    float elapsed = 0;
    // A zero duration skips the loop, and the line after it puts the comet on its goal. That line
    // also gives the exact end position whatever the easing returns.
    while (elapsed < duration) {
      co_await engine::NextFrame(ct);
      elapsed += engine::Time::Get().deltaTime;
      const float k = engine::EaseValue(ease, duration > 0 ? std::min(1.0f, elapsed / duration) : 1.0f);
      if (comet) comet->transform()->SetPosition(from + (to - from) * k);
    }
    if (comet) comet->transform()->SetPosition(to);
    if (lockAlways) state->AddLock(to);
    else if (locked && slot->GetPiece() == locked) state->AddLock(locked->transform()->position());
    co_await engine::Delay(kLockToCometReturn, ct);
    if (clears == ClearCount()) ReturnBoardEffect(comet);
  } catch (const engine::OperationCanceledException&) {
  }
}

}  // namespace

// The piece is reused, so the last sweep's aim is wiped; StartDestroy relies on None to mean that
// nothing was chosen.
void ColorSweepBomb::Initialize() {
  Piece::Initialize();
  TargetSlot = nullptr;
  TargetPieceType = PieceType::None;
  TargetColor = ColorLabel::None;
  m_sweeping = false;
}

void ColorSweepBomb::Clear() {
  // Cancelled before the source is dropped, so the sweep and its comets, which share one token,
  // stop before the piece is reset.
  if (m_sweepSource) m_sweepSource->Cancel();
  m_sweepSource.reset();
  m_sweeping = false;
  Piece::Clear();
}

// Another sweep bomb selects the sweep of everything; a sweepable piece fixes the type and colour
// to look for. Anything else leaves the earlier choice as it was.
void ColorSweepBomb::SetDestroyTarget(Slot* slot) {
  if (!slot || !slot->GetPiece()) return;
  Piece* p = slot->GetPiece();
  if (p->GetPieceType() == PieceType::ColorSweepBomb) {
    TargetSlot = slot;
    TargetPieceType = PieceType::ColorSweepBomb;
  } else if (engine::CachedCast<board::IColorSweepTarget>(p)) {
    TargetSlot = slot;
    TargetPieceType = p->GetPieceType();
    TargetColor = ColorOf(p);
  }
}

// For a bomb set off without a chosen partner: it aims at normal pieces of the board's most
// frequent colour and leaves TargetSlot alone.
void ColorSweepBomb::SetBiggestColorPiece() {
  TargetPieceType = PieceType::NormalPiece;
  auto* b = board::BoardManager::Instance();
  TargetColor = b ? b->GetBiggestPieceColorInWave() : ColorLabel::None;
}

void ColorSweepBomb::StartDestroy() {
  // Needs both a chosen target type and a state that may turn to Destroying; otherwise the call
  // does nothing.
  if (TargetPieceType == PieceType::None || !State().IsChangeableState(PieceStateType::Destroying)) return;
  State().TryChangeState(PieceStateType::Destroying);
  // Stored as a member before the coroutine starts, so that Clear can cancel it from its first
  // wait on.
  m_sweepSource = std::make_unique<engine::CancellationTokenSource>();
  m_sweeping = true;
  if (TargetPieceType == PieceType::ColorSweepBomb) AllColorSweep(m_sweepSource->Token()).Forget();
  else OneColorSweep(m_sweepSource->Token()).Forget();
  auto& level = GimmickServices::Level();
  if (level.IsSendDetonateBombTrigger()) level.SendDetonateBombTrigger(PieceType::ColorSweepBomb, GetIntPosition());
}

void ColorSweepBomb::Destroy() {
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  if (Animator())
    Animator()->CrossFade(board::AnimationState::PieceDestroy, board::Services::Settings().m_pieceDestroyAnimationFixedDuration);
}

void ColorSweepBomb::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* b = board::BoardManager::Instance()) b->RemoveBoardElement(this, false);
}

// Finds the bomb by scanning the wave's slots for itself; null when no slot holds it, which the
// callers accept.
Slot* ColorSweepBomb::OwnSlot() const {
  auto* b = board::BoardManager::Instance();
  if (!b) return nullptr;
  for (Slot* s : b->CurrentWaveSlots())
    if (s->GetPiece() == this) return s;
  return nullptr;
}

// Feeds a single slot through the match path, so the hit is handled as a match and not as plain
// damage. A null slot activates a match with no positions.
void ColorSweepBomb::ActivateOneSlotMatch(Slot* slot) {
  board::Match match;
  if (slot) match.SlotPositions.push_back(slot->Position);
  match.ActivateMatch(true);
}

std::vector<Slot*> ColorSweepBomb::CollectOneColorTargets() const {
  std::vector<Slot*> out;
  auto* b = board::BoardManager::Instance();
  if (!b) return out;
  for (Slot* s : b->CurrentWaveSlots()) {
    Piece* p = s->GetPiece();
    // A piece must share the target's type and colour and be free to enter the target state. One
    // that is busy with something else is left out.
    if (!p || !engine::CachedCast<board::IColorSweepTarget>(p) || p->GetPieceType() != TargetPieceType ||
        ColorOf(p) != TargetColor || !p->State().IsChangeableState(PieceStateType::ColorSweepTarget))
      continue;
    // A front layer that blocks matching, such as a box, keeps its piece out of the one-colour
    // sweep.
    if (p->TopFrontLayer() && engine::CachedCast<board::IDisableMatch>(p->TopFrontLayer())) continue;
    out.push_back(s);
  }
  return out;
}

std::vector<Slot*> ColorSweepBomb::CollectAllColorTargets() const {
  std::vector<Slot*> out;
  auto* b = board::BoardManager::Instance();
  if (!b) return out;
  for (Slot* s : b->CurrentWaveSlots()) {
    Piece* p = s->GetPiece();
    // What lies on top decides. An empty slot counts by its back layer, a covered piece by its
    // front layer alone, and an open piece must be sweepable and no bomb. A piece under a layer
    // that can't be damaged is thus left out even if it would qualify uncovered.
    if (!p) {
      if (engine::CachedCast<board::IDamageable>(s->m_backLayer)) out.push_back(s);
    } else if (p->TopFrontLayer()) {
      if (engine::CachedCast<board::IDamageable>(p->TopFrontLayer())) out.push_back(s);
    } else if (engine::CachedCast<board::IColorSweepTarget>(p) && !engine::CachedCast<board::IBomb>(p)) {
      out.push_back(s);
    }
  }
  return out;
}

engine::Task<void> ColorSweepBomb::OneColorSweep(engine::CancellationToken ct) {
  auto state = std::make_shared<SweepState>();
  state->clearCount = ClearCount();
  try {
    if (auto* counter = DetonateCounter::Instance()) counter->AddCount("ColorSweepBomb");
    auto& play = board::Services::Play();
    std::vector<Target> targets;
    for (Slot* s : board::ListExtension::RandomOrder(CollectOneColorTargets()))
      if (!play.IsInMatch(s->Position)) targets.push_back({s, s->GetPiece()});
    // The whole set is marked before the first wait and not as each comet leaves, so later comets
    // find their pieces already claimed and drawn in front.
    for (auto& t : targets) {
      t.piece->State().TryChangeState(PieceStateType::ColorSweepTarget);
      t.piece->sortingOrder = PickedUpOrderInLayer;
    }
    GimmickServices::BlackFilter().Activate(kFilterFade);
    state->filterHeld = true;
    const auto& settings = GimmickSettings::Instance();
    for (auto& t : targets) {
      co_await engine::Delay(settings.m_cometGenerateInterval, ct);
      // Read anew for each comet, since the bomb may have moved during the wait.
      const Vector3 from = transform()->position();
      BoardElement* comet = RentEffect(ObjectType::ColorSweepParticle, from);
      FlyComet(comet, from, t.slot->transform()->position(), t.slot, t.piece, false, state, ct).Forget();
      board::Services::Sound().PlaySeByName("se_puz_sppiece05", false, "");
    }
    RentEffect(ObjectType::ColorSweepBombDetonateEffect, transform()->position());
    // Counted from the last launch, so it covers that comet's flight and a pause. Five targets at
    // 0.1 s apart, 0.4 s of flight and 0.2 s of pause would hit after 0.5 + 0.6 = 1.1 s.
    co_await engine::Delay(settings.m_cometMoveDuration + settings.m_waitAfterComet, ct);
    auto* board = board::BoardManager::Instance();
    for (auto& t : targets) {
      // A piece that left the slot, or another that fell in, is not what was locked.
      if (t.slot->GetPiece() != t.piece) continue;
      // The mark is lifted before the hit, so the match or the damage meets a stable piece and not
      // a sweep target.
      t.piece->State().TryChangeState(PieceStateType::Stable);
      t.piece->sortingOrder = DefaultOrderInLayer;
      if (auto* fx = engine::CachedCast<ColorSweepDestroyEffect>(
              RentEffect(ObjectType::NormalPieceDestroyEffectByColorSweepBomb, t.piece->transform()->position())))
        fx->FollowPiece(t.piece);
      // Pieces that can match go through the match path; the others take damage on whatever covers
      // their slot.
      if (t.piece->IsMatchable()) ActivateOneSlotMatch(t.slot);
      else if (board) board->DamageToSlotSurface(t.slot);
    }
    state->Finish();
    // The bomb isn't in the target list of this sweep, so its own slot is matched separately,
    // after the marks and the filter are gone.
    ActivateOneSlotMatch(OwnSlot());
    if (Animator())
      Animator()->CrossFade(board::AnimationState::PieceDestroy, board::Services::Settings().m_pieceDestroyAnimationFixedDuration);
    board::Services::Sound().PlaySeByName("se_puz_sppiece06", false, "");
    // Reset before the announcement, so listeners to the destroy event find the sweep already
    // over.
    m_sweeping = false;
    m_onStartDestroy.OnNext({});
  } catch (const engine::OperationCanceledException&) {
    // A cancelled sweep hits nothing more but still has to give up the filter, or the screen would
    // stay dark.
    state->Finish();
  }
}

engine::Task<void> ColorSweepBomb::AllColorSweep(engine::CancellationToken ct) {
  auto state = std::make_shared<SweepState>();
  state->clearCount = ClearCount();
  try {
    if (auto* counter = DetonateCounter::Instance()) counter->AddCount("RainbowMix");
    auto& play = board::Services::Play();
    std::vector<Target> targets;
    for (Slot* s : board::ListExtension::RandomOrder(CollectAllColorTargets()))
      if (!play.IsInMatch(s->Position)) targets.push_back({s, s->GetPiece()});
    Piece* partner = TargetSlot ? TargetSlot->GetPiece() : nullptr;
    // The two bombs go in last, after the shuffled slots, so their comets leave last and they are
    // hit last.
    if (TargetSlot) targets.push_back({TargetSlot, partner});
    if (Slot* own = OwnSlot()) targets.push_back({own, this});
    for (auto& t : targets) {
      // An emptied slot is a target with a null piece; it has nothing to mark but still gets a
      // comet and damage.
      if (!t.piece) continue;
      t.piece->State().TryChangeState(PieceStateType::ColorSweepTarget);
      t.piece->sortingOrder = PickedUpOrderInLayer;
    }
    GimmickServices::BlackFilter().Activate(kFilterFade);
    state->filterHeld = true;
    // Comets start halfway between the two bombs, or at this bomb when there is no partner. The
    // point is fixed before the first wait.
    const Vector3 mid = partner ? (transform()->position() + partner->transform()->position()) * 0.5f
                                : transform()->position();
    const auto& settings = GimmickSettings::Instance();
    for (auto& t : targets) {
      co_await engine::Delay(settings.m_cometGenerateInterval, ct);
      const Vector3 aim = t.slot->GetPiece() ? t.slot->GetPiece()->transform()->position() : t.slot->transform()->position();
      BoardElement* comet = RentEffect(ObjectType::ColorSweepParticle, mid);
      // Locks on arrival without checking the piece, because a target slot may hold none.
      FlyComet(comet, mid, aim, t.slot, t.piece, true, state, ct).Forget();
      board::Services::Sound().PlaySeByName("se_puz_sppiece05", false, "");
    }
    co_await engine::Delay(settings.m_cometMoveDuration + settings.m_waitAfterComet, ct);
    auto* board = board::BoardManager::Instance();
    Vector3 screen;
    if (board && board::BoardGrid::Instance()) {
      const auto& r = board->BoardRect;
      const auto* grid = board::BoardGrid::Instance();
      // The midpoint of the first and last tile is the board's centre. A width of 9 from x = 0
      // averages tiles 0 and 8, giving 4; without the - 1 the point would sit half a tile off.
      screen = (grid->GetTilemapPosition({r.x, r.y}) + grid->GetTilemapPosition({r.x + r.width - 1, r.y + r.height - 1})) * 0.5f;
      screen.z = 0;
    }
    RentEffect(ObjectType::ColorSweepMixScreenEffect, screen);
    board::Services::Sound().PlaySeByName("se_puz_sppiece01", false, "");
    co_await engine::Delay(kMixScreenToDamage, ct);
    for (auto& t : targets) {
      Piece* now = t.slot->GetPiece();
      // Only the locked piece (or, for a slot emptied meanwhile, the slot's surface) takes the sweep.
      if (now && now != t.piece) continue;
      BoardElement* fx = RentEffect(ObjectType::ColorSweepMixPieceDestroyEffect,
                                    now ? now->transform()->position() : t.slot->transform()->position());
      if (now) {
        if (auto* follow = engine::CachedCast<ColorSweepDestroyEffect>(fx)) follow->FollowPiece(now);
        now->State().TryChangeState(PieceStateType::Stable);
      }
      // Normal pieces and sweep bombs are matched; everything else, an emptied slot included,
      // takes surface damage.
      if (now && (engine::CachedCast<board::NormalPiece>(now) || now->GetPieceType() == PieceType::ColorSweepBomb))
        ActivateOneSlotMatch(t.slot);
      else if (board)
        board->DamageToSlotSurface(t.slot);
      // Just the two bombs that made the mix play their own destruction here; another sweep bomb
      // caught in the list is left to its match.
      if (now && (now == this || now == partner))
        if (auto* bomb = engine::CachedCast<ColorSweepBomb>(now)) bomb->Destroy();
    }
    state->Finish();
    board::Services::Sound().PlaySeByName("se_puz_sppiece02", false, "");
    m_sweeping = false;
  } catch (const engine::OperationCanceledException&) {
    state->Finish();
  }
}

// Picks up to generateNum slots with an open normal piece that has at least one open sweepable
// piece directly above, below, left or right. Without a board nothing qualifies.
std::vector<Slot*> ColorSweepBomb::SearchReplaceTarget(const std::vector<Slot*>& slots, int generateNum) {
  auto* board = board::BoardManager::Instance();
  std::vector<Slot*> kept;
  for (Slot* s : slots) {
    Piece* p = s->GetPiece();
    if (!p || !engine::CachedCast<board::NormalPiece>(p) || p->TopFrontLayer() || !board) continue;
    bool beside = false;
    for (auto d : board::Direction::GetCrossDirectionList()) {
      Slot* n = board->GetSlot(s->Position + board::Direction::GetVector(d));
      Piece* np = n ? n->GetPiece() : nullptr;
      beside = beside || (np && !np->TopFrontLayer() && engine::CachedCast<board::IColorSweepTarget>(np));
    }
    if (beside) kept.push_back(s);
  }
  // Shuffled before the cut, so the slots kept are a random choice and not the first ones passed
  // in. With 7 candidates and generateNum 3, three remain; a negative number gives an empty list.
  kept = board::ListExtension::RandomOrder(std::move(kept));
  if (static_cast<int>(kept.size()) > generateNum) kept.resize(static_cast<std::size_t>(std::max(0, generateNum)));
  return kept;
}

}  // namespace puzzle::gimmicks
