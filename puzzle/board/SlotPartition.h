#pragma once
// Elements that sit on an edge between two cells rather than in a cell: walls (interceptors) that stop
// moves across their edge while enabled, and warp gates, which come in pairs and connect two distant
// edges. A vertical partition at P lies on the left edge of cell P, a horizontal one on its bottom edge.
#include "engine/Math.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Direction.h"

namespace puzzle::board {

class Slot;

class SlotPartition : public BoardElement, public UnstableElementBase {
 public:
  virtual SlotPartitionType GetSlotPartitionType() const = 0;
  // Sets the position and, from the portal direction, the orientation and the node's turn.
  virtual void Initialize(Vector2Int position, Direction::Type portalDirection);
  // Whether a one-cell step from `slotPosition` in `direction` crosses this partition's edge.
  bool IsIntercept(Vector2Int slotPosition, Direction::Type direction) const;

  bool IsVertical = false;
  Vector2Int Position;
  UnitSubject& OnRemoveRequestObserver() { return m_onRemoveRequest; }
  UnitStream OnRemoveRequestObservable() { return m_onRemoveRequest.AsObservable(); }

 private:
  UnitSubject m_onRemoveRequest;
};

class WarpGateSlotPartition : public SlotPartition {
 public:
  ObjectType GetObjectType() const override { return ObjectType::WarpGateSlotPartition; }
  SlotPartitionType GetSlotPartitionType() const override { return SlotPartitionType::WarpGate; }
  void Initialize(Vector2Int position, Direction::Type portalDirection) override;
  // Partners with the last other gate of the same ID in the board's partition list.
  void FindOtherGate();
  // The slot on the partner's open side; null without a partner or with a partner not facing a cross side.
  Slot* GetWarpDestinationSlot() const;

  WarpGateSlotPartition* OtherGate = nullptr;
  int ID = 0;
  Direction::Type PortalDirection = Direction::Type::Center;
  engine::Color effectColor{1, 1, 1, 1};
};

// A plain wall on an edge. The board's default for both interceptor kinds until the gimmicks register their
// own (the destroyable one takes hits and asks to be removed); DisableInterceptor opens the edge.
class InterceptorSlotPartition : public SlotPartition, public IInterceptor {
 public:
  explicit InterceptorSlotPartition(SlotPartitionType type = SlotPartitionType::UndestroyableInterceptor) : m_type(type) {}
  ObjectType GetObjectType() const override {
    return m_type == SlotPartitionType::DestroyableInterceptor ? ObjectType::DestroyableInterceptor
                                                               : ObjectType::UndestroyableInterceptor;
  }
  SlotPartitionType GetSlotPartitionType() const override { return m_type; }
  bool IsInterceptEnable() const override { return m_enabled; }
  void SetIsInterceptEnable(bool value) override { m_enabled = value; }
  UnitSubject& OnDisableInterceptorObserver() override { return m_onDisable; }
  void DisableInterceptor() {
    m_enabled = false;
    m_onDisable.OnNext({});
  }

 private:
  SlotPartitionType m_type;
  bool m_enabled = true;
  UnitSubject m_onDisable;
};

}  // namespace puzzle::board
