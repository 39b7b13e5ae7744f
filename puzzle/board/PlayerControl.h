#pragma once
// Reads the first touch on the board once per frame and turns it into slot events: a touch on a slot, a
// tap, a long press and a swipe in one of four directions. It also holds the control lock: a counter
// raised while screens, reshuffles and rewards run, with cells that stay usable while locked.
// InputUtility reads the engine's touches (the mouse's main button stands in for the first touch when
// no touch is down, so the board plays on a desktop window too).
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Stream.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/Direction.h"

namespace engine {
class Camera;
}

namespace puzzle::board {

class Slot;

enum class TouchInfo : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4, None = 99 };

namespace InputUtility {
engine::Vector2 ScreenSizeInv();
TouchInfo GetTouch();
// The first touch's position over the screen, 0 to 1 on each axis.
engine::Vector3 GetTouchPosition();
engine::Vector3 GetTouchWorldPosition(const engine::Camera& camera);
}  // namespace InputUtility

class PlayerControl : public foundation::SingletonBehaviour<PlayerControl>, public foundation::IScriptTarget {
 public:
  engine::Camera* m_mainCamera = nullptr;
  float m_tapAreaSize = 0.9f;
  float m_dragAreaSize = 0.6f;
  float m_tapWait = 0.5f;
  float m_longPressWait = 0.6f;

  Slot* TouchedSlot = nullptr;
  Slot* LongPressSlot = nullptr;
  Direction::Type SwipeDirection = Direction::Type::Center;
  float TapWait = 0;
  float LongPressWait = 0;

  engine::Observable<Slot*> OnTouchSlotObservable() { return m_onTouchSlot.AsObservable(); }
  engine::Observable<Slot*> OnTapSlotObservable() { return m_onTapSlot.AsObservable(); }
  engine::Observable<Slot*> OnLongPressSlotObservable() { return m_onLongPressSlot.AsObservable(); }
  engine::Observable<engine::Unit> OnLockControlObservable() { return m_onLock.AsObservable(); }
  engine::Observable<engine::Unit> OnUnlockControlObservable() { return m_onUnlock.AsObservable(); }
  std::vector<std::function<void(Slot*, Direction::Type)>> OnSwipeSlotAction;

  bool IsControlable() const { return m_lockControl <= 0; }
  int LockCount() const { return m_lockControl; }
  void LockControl();
  void UnlockControl();
  void UnlockControlOne(Vector2Int position);
  void ClearUnlockedPositions() { m_controlablePositions.clear(); }
  void Initialize();

  // Geometry in the board's world plane.
  engine::Vector2 GetTileCenter(Vector2Int cell) const;
  bool IsInTileRect(engine::Vector2 point, Vector2Int cell, float sizeFactor) const;
  Direction::Type GetDirectionFromTileCenter(engine::Vector2 point, Vector2Int cell) const;

  // One frame of touch handling with the phase and world point given (the per-frame update feeds it from
  // the engine's input).
  void HandleTouch(TouchInfo phase, engine::Vector2 point, float deltaTime);

 public:
  // "PlayerControl": LockControl, UnlockControl, UnlockControlOne(position), ClearUnlockedPositions, Initialize.
  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool IsListed(Vector2Int cell) const;
  void UpdateLongPress(bool controllable, Vector2Int cell, engine::Vector2 point, float deltaTime);
  void UpdateSwipe(bool controllable, engine::Vector2 point);

  engine::Subject<Slot*> m_onTouchSlot, m_onTapSlot, m_onLongPressSlot;
  engine::Subject<engine::Unit> m_onLock, m_onUnlock;
  std::vector<Vector2Int> m_controlablePositions;
  int m_lockControl = 0;
};

}  // namespace puzzle::board
