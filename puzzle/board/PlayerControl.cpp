/*
 * Each frame Update reads a touch phase, maps the touch to a world point and passes both to
 * HandleTouch, which finds the cell and acts by phase. A press picks up TouchedSlot, movement
 * drives the long press and the swipe, and a release may become a tap. TouchedSlot links these
 * steps: a swipe clears it, so the release that follows sends no tap. The lock counter and the
 * list of unlocked cells decide which touches count.
 */
#include "puzzle/board/PlayerControl.h"
#include "foundation/appstate/ScriptRegistry.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Screen.h"
#include "puzzle/board/BoardGrid.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/Slot.h"

namespace puzzle::board {

const foundation::ScriptBinding& PlayerControl::GetBinding() const {
  using P = PlayerControl;
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("PlayerControl")
                                                       .Op("LockControl", &P::LockControl)
                                                       .Op("UnlockControl", &P::UnlockControl)
                                                       .Op("UnlockControlOne", &P::UnlockControlOne, {"position"})
                                                       .Op("ClearUnlockedPositions", &P::ClearUnlockedPositions)
                                                       .Op("Initialize", &P::Initialize);
  return binding;
}

void PlayerControl::Start() { foundation::ScriptTargetRegistry().AddTarget(this, "PlayerControl"); }

namespace InputUtility {
namespace {
int s_width = 0, s_height = 0;
engine::Vector2 s_inv;
engine::Vector2 TouchPixels() {
  if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
  return engine::Input::mousePosition();
}
}  // namespace

engine::Vector2 ScreenSizeInv() {
  if (engine::Screen::width() != s_width) {
    s_width = engine::Screen::width();
    s_height = engine::Screen::height();
    // A zero size gives a factor of 0 instead of a division by zero.
    s_inv = {s_width > 0 ? 1.0f / static_cast<float>(s_width) : 0.0f, s_height > 0 ? 1.0f / static_cast<float>(s_height) : 0.0f};
  }
  return s_inv;
}

TouchInfo GetTouch() {
  using engine::Input;
  // The cast relies on TouchInfo numbering its phases 0 to 4 exactly as the engine does.
  if (Input::touchCount() > 0) return static_cast<TouchInfo>(static_cast<int>(Input::GetTouch(0).phase));
  // A press or release always comes with a pointer event of its frame; without one only a held button is left.
  if (Input::pointerEvents().empty()) return Input::GetMouseButton(0) ? TouchInfo::Moved : TouchInfo::None;
  // The held test comes last: the button also counts as held in the frame it goes down, and would
  // hide Began.
  if (Input::GetMouseButtonDown(0)) return TouchInfo::Began;
  if (Input::GetMouseButtonUp(0)) return TouchInfo::Ended;
  if (Input::GetMouseButton(0)) return TouchInfo::Moved;
  return TouchInfo::None;
}

engine::Vector3 GetTouchPosition() {
  // The zero returned here is also a valid screen corner, so callers must look at the phase first.
  if (GetTouch() == TouchInfo::None) return {};
  const auto px = TouchPixels();
  const auto inv = ScreenSizeInv();
  return {px.x * inv.x, px.y * inv.y, 0};
}

engine::Vector3 GetTouchWorldPosition(const engine::Camera& camera) {
  const auto n = GetTouchPosition();
  const auto r = camera.pixelRect();
  // Pixel 500 on a screen 1000 wide becomes 0.5, then 400 in a camera rect 800 wide.
  return camera.ScreenToWorldPoint({n.x * r.width, n.y * r.height, 0});
}
}  // namespace InputUtility

void PlayerControl::LockControl() {
  ++m_lockControl;
  Services::LevelFlow().DeactivateHelpItemWindow();
  // Locks nest, and only the step from 0 to 1 is announced.
  if (m_lockControl == 1) m_onLock.OnNext({});
}

void PlayerControl::UnlockControl() {
  --m_lockControl;
  // After two locks the first unlock leaves 1 and sends nothing; the second reaches 0 and sends
  // the event.
  if (m_lockControl <= 0) m_onUnlock.OnNext({});
}

void PlayerControl::UnlockControlOne(Vector2Int position) { ListExtension::AddToNotDuplicate(m_controlablePositions, position); }

void PlayerControl::Initialize() {
  // The count drops straight to zero without an unlock event, so listeners are not told.
  m_lockControl = 0;
  m_controlablePositions.clear();
}

bool PlayerControl::IsListed(Vector2Int cell) const {
  return std::find(m_controlablePositions.begin(), m_controlablePositions.end(), cell) != m_controlablePositions.end();
}

engine::Vector2 PlayerControl::GetTileCenter(Vector2Int cell) const {
  auto* grid = BoardGrid::Instance();
  // Without a grid, tiles are one unit wide and centred on whole coordinates, matching the
  // fallback size in IsInTileRect.
  const auto c = grid ? grid->GetTilemapPosition(cell) : engine::Vector3{static_cast<float>(cell.x), static_cast<float>(cell.y), 0};
  return {c.x, c.y};
}

bool PlayerControl::IsInTileRect(engine::Vector2 p, Vector2Int cell, float sizeFactor) const {
  auto* grid = BoardGrid::Instance();
  const float tile = grid ? grid->cellSize : 1.0f;
  const float half = tile * 0.5f * sizeFactor;
  const auto c = GetTileCenter(cell);
  // Lower edges are inside, upper edges outside. With tile size 1, factor 0.9 and centre 3, x runs
  // from 2.55 up to but not including 3.45.
  return c.x - half <= p.x && p.x < c.x + half && c.y - half <= p.y && p.y < c.y + half;
}

Direction::Type PlayerControl::GetDirectionFromTileCenter(engine::Vector2 p, Vector2Int cell) const {
  const auto c = GetTileCenter(cell);
  const float dx = p.x - c.x, dy = p.y - c.y;
  // The longer axis wins and a tie goes to the vertical one: an offset of (0.5, 0.5) gives Top.
  // Center is never returned.
  if (std::fabs(dx) > std::fabs(dy)) return dx >= 0 ? Direction::Type::Right : Direction::Type::Left;
  return dy >= 0 ? Direction::Type::Top : Direction::Type::Bottom;
}

void PlayerControl::Update() {
  const TouchInfo phase = InputUtility::GetTouch();
  engine::Vector2 point;
  if (phase != TouchInfo::None && m_mainCamera) {
    const auto w = InputUtility::GetTouchWorldPosition(*m_mainCamera);
    point = {w.x, w.y};
  }
  // This runs without a touch too, so TouchedSlot is dropped before the component rests.
  HandleTouch(phase, point, engine::Time::Get().deltaTime);
  // No touch and no button held: every frame reads the same until an event comes, so rest until one does.
  // (TapWait only counts while a touched slot is kept, which a frame without a touch lets go.)
  if (phase == TouchInfo::None) {
    engine::Input::WakeOnEvents(*this);
    SetResting(true);
  }
}

void PlayerControl::HandleTouch(TouchInfo phase, engine::Vector2 point, float dt) {
  // Lowered before the phase is handled, so the release frame counts too: from 0.5, with frames of
  // 0.25, a release one frame after the press is a tap, two frames after it is not.
  TapWait -= dt;
  if (phase == TouchInfo::None) {
    TouchedSlot = nullptr;
    return;
  }
  auto* grid = BoardGrid::Instance();
  auto* board = BoardManager::Instance();
  const Vector2Int cell = grid ? grid->WorldToCell({point.x, point.y, 0}) : Vector2Int{};
  const bool controllable = IsControlable();
  switch (phase) {
    case TouchInfo::Moved:
    case TouchInfo::Stationary:
      UpdateLongPress(controllable, cell, point, dt);
      UpdateSwipe(controllable, point);
      return;
    case TouchInfo::Ended:
      if (TapWait > 0 && TouchedSlot) m_onTapSlot.OnNext(TouchedSlot);
      else TouchedSlot = nullptr;
      return;
    case TouchInfo::Canceled: return;
    case TouchInfo::Began:
      TouchedSlot = nullptr;
      // LongPressSlot outlives a release, so a new press on the same slot needs this reset to get
      // its full wait.
      LongPressWait = m_longPressWait;
      if (controllable || IsListed(cell)) {
        if (IsInTileRect(point, cell, m_tapAreaSize)) {
          TouchedSlot = board ? board->GetSlot(cell) : nullptr;
          TapWait = m_tapWait;
        }
        // Also sent with a null slot when the press misses the tap area, so listeners must accept
        // null.
        m_onTouchSlot.OnNext(TouchedSlot);
      }
      return;
    default: return;
  }
}

void PlayerControl::UpdateLongPress(bool controllable, Vector2Int cell, engine::Vector2 point, float dt) {
  auto* board = BoardManager::Instance();
  Slot* slot = board ? board->GetSlot(cell) : nullptr;
  const bool ok = (IsListed(cell) || controllable) && IsInTileRect(point, cell, m_tapAreaSize) && slot;
  // Follows the slot now under the finger, not TouchedSlot: moving to another slot stores that one
  // and restarts the wait.
  if (ok && slot == LongPressSlot) {
    LongPressWait -= dt;
    if (LongPressWait <= 0) m_onLongPressSlot.OnNext(LongPressSlot);
    return;
  }
  LongPressSlot = ok ? slot : nullptr;
  LongPressWait = m_longPressWait;
}

void PlayerControl::UpdateSwipe(bool controllable, engine::Vector2 point) {
  if (!TouchedSlot) return;
  const Vector2Int cell = TouchedSlot->Position;
  // With tile size 1 and factor 0.6, a swipe starts about 0.3 from the centre.
  if (IsInTileRect(point, cell, m_dragAreaSize)) return;
  SwipeDirection = GetDirectionFromTileCenter(point, cell);
  // While locked, the neighbour the swipe points at must be listed; the touched cell was checked
  // at the press. If refused, TouchedSlot stays and the next movement tries again.
  if (IsListed(cell + Direction::GetVector(SwipeDirection)) || controllable) {
    Slot* touched = TouchedSlot;
    TouchedSlot = nullptr;
    // Iterating a copy lets a listener add or remove entries without breaking the loop.
    const auto listeners = OnSwipeSlotAction;
    for (auto& f : listeners) f(touched, SwipeDirection);
  }
}

}  // namespace puzzle::board
