/*
 * Moves pieces along rivers, one tile per spent move. The move event only raises SlideCount and
 * restarts Wait; FixedStep pays off one slide at a time through SlideAll once the wait is over and
 * the river tiles are at rest. SlideOne then walks upstream from a head, pulling pieces along, and
 * ChangeSprites follows the same links to choose pictures.
 */
#include "puzzle/gimmicks/RiverBackLayer.h"

#include "puzzle/gimmicks/LayerGimmicks.h"

#include <set>

#include "engine/Cast.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Piece.h"
#include "puzzle/board/PieceState.h"
#include "puzzle/board/Slot.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;
using D = Direction::Type;

namespace {
RiverBackLayer* RiverAt(Slot* slot) { return slot ? engine::CachedCast<RiverBackLayer>(slot->m_backLayer) : nullptr; }

void Slide(Piece* piece, Slot* into, bool keepWorldPosition) {
  into->SetPiece(piece, keepWorldPosition);
  piece->State().TryChangeState(PieceStateType::Sliding);
}

D Rev(D d) { return Direction::IsInCross(d) ? Direction::Reverse(d) : D::Null; }

// Corners are named for where the bend sits: a tile open to the bottom and right is an upper left
// corner, "UL". The order of a and b does not matter.
std::string SpriteFor(D a, D b) {
  auto has = [&](D x, D y) { return (a == x && b == y) || (a == y && b == x); };
  if (has(D::Top, D::Bottom)) return "vertical";
  if (has(D::Left, D::Right)) return "horizontal";
  if (has(D::Bottom, D::Right)) return "UL";
  if (has(D::Bottom, D::Left)) return "UR";
  if (has(D::Top, D::Left)) return "DR";
  if (has(D::Top, D::Right)) return "DL";
  return {};
}
}  // namespace

void RiverList::Initialize() {
  // Drops an earlier subscription, so a repeated call does not count each move twice.
  m_disposer.Clear();
  SlidingPieceState::SlideSpeed = LayerSettings::Instance().RiverSlideSpeed;
  m_disposer.Add(Services::LevelFlow().OnConsumeMoveObservable().Subscribe([this](const Unit&) { AddSlideCount(); }));
}

void RiverList::AddRiver(RiverBackLayer* river) {
  if (!river) return;
  ListExtension::AddToNotDuplicate(Rivers, river);
  if (auto* head = engine::CachedCast<RiverHeadBackLayer>(river)) ListExtension::AddToNotDuplicate(RiverHeads, head);
}

void RiverList::AddSlideCount() {
  if (RiverHeads.empty()) return;
  ++SlideCount;
  Wait = LayerSettings::Instance().RiverSlideWait;
  if (auto* g = LayerGimmicks::Instance()) g->SetResting(false);  // its physics step waits for the slide
}

void RiverList::Clear() {
  SlideCount = 0;
  Rivers.clear();
  RiverHeads.clear();
  m_disposer.Clear();
}

void RiverList::FixedStep(float dt) {
  if (!IsSlideOwed()) return;
  Wait -= dt;
  if (Wait > 0) return;
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (RiverBackLayer* r : Rivers) {
    Slot* s = board->GetSlot(r->Position);
    if (!s) continue;
    // One unsettled tile holds back all rivers. Wait stays at or below zero meanwhile, so the
    // slide runs on the first step that finds them at rest.
    if (!s->IsStable() || (s->GetPiece() && !s->GetPiece()->IsStable())) return;
  }
  SlideAll();
}

void RiverList::SlideAll() {
  if (SlideCount <= 0) return;
  --SlideCount;
  Wait = LayerSettings::Instance().RiverSlideWait;
  if (auto* g = LayerGimmicks::Instance(); g && !RiverHeads.empty()) ++g->Tally.riverSlides;
  // Loops over a copy, so a change to RiverHeads during a slide cannot invalidate it.
  for (RiverHeadBackLayer* head : std::vector<RiverHeadBackLayer*>(RiverHeads)) SlideOne(head);
}

void RiverList::SlideOne(RiverHeadBackLayer* head) {
  auto* board = BoardManager::Instance();
  Slot* h = board ? board->GetSlot(head->Position) : nullptr;
  if (!h) return;
  // The head is emptied first so its upstream neighbour can move in. With H, A, B going upstream
  // and holding p, q, r, q goes to H, r to A and p ends on B.
  Piece* carried = h->GetPiece();
  h->ReleasePiece();
  std::set<Vector2Int> visited{h->Position};
  Slot* s = h;
  while (true) {
    RiverBackLayer* tile = RiverAt(s);
    const D source = tile ? tile->SourceDirection : D::Null;
    Slot* n = nullptr;
    if (source != D::Null) n = board->GetSlot(s->Position - Direction::GetVector(source));
    // A closed ring: the head lies next to the last tile, so its piece keeps its world position
    // like the others.
    if (n == h) {
      if (carried) Slide(carried, s, true);
      return;
    }
    // The upstream end: no next slot, no river tile there, or a walk that came back on itself.
    if (!n || !RiverAt(n) || visited.count(n->Position)) {
      // On an open river the piece jumps to the far end, so its world position is not kept.
      if (carried)
        Slide(carried, s, false);
      else
        s->OnEmpty();
      return;
    }
    if (Piece* q = n->GetPiece()) {
      n->ReleasePiece();
      Slide(q, s, true);
    } else {
      s->OnEmpty();
    }
    visited.insert(n->Position);
    s = n;
  }
}

void RiverList::ChangeSprites() {
  auto* board = BoardManager::Instance();
  if (!board) return;
  for (RiverHeadBackLayer* head : RiverHeads) {
    D first = head->SourceDirection;
    D second = Rev(first);
    head->Sprite = SpriteFor(first, second);
    std::set<Vector2Int> visited{head->Position};
    RiverBackLayer* current = head;
    while (current->SourceDirection != D::Null) {
      const Vector2Int next = current->Position - Direction::GetVector(current->SourceDirection);
      RiverBackLayer* tile = RiverAt(board->GetSlot(next));
      if (!tile || tile->IsHead() || visited.count(next)) break;
      visited.insert(next);
      // The side facing downstream is opposite the previous tile's upstream side. For a head
      // moving right fed by a tile moving up, first is Right and second Bottom, giving "UL".
      first = Rev(second);
      second = Rev(tile->SourceDirection);
      tile->Sprite = SpriteFor(first, second);
      current = tile;
    }
  }
}

}  // namespace puzzle::gimmicks
