#pragma once
// The common base of everything that sits on the board (slots, partitions, pieces, layers, explosions,
// effects) and the board contracts: stability reports, destruction, pooling and the slot view. What an
// element can do beyond that is declared by the capability interfaces of Capabilities.h and tested at run
// time with dynamic_cast; refused requests are silent.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Stream.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {

using engine::Vector2Int;

using engine::Unit;
using UnitSubject = engine::Subject<engine::Unit>;
using UnitStream = engine::Observable<engine::Unit>;

class Piece;

// Every pooled behaviour names the pool it belongs to.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual ObjectType GetObjectType() const = 0;
};

// An element that reports when it starts and stops moving or animating; the board manager owns the flag.
class IUnstableBoardElement {
 public:
  virtual ~IUnstableBoardElement() = default;
  virtual bool IsStable() const = 0;
  virtual void SetIsStable(bool value) = 0;
  virtual UnitSubject& OnBecomeUnstableObserver() = 0;
  virtual UnitSubject& OnBecomeStableObserver() = 0;
  UnitStream OnBecomeUnstableObservable() { return OnBecomeUnstableObserver().AsObservable(); }
  UnitStream OnBecomeStableObservable() { return OnBecomeStableObserver().AsObservable(); }
};

class IDestroyable {
 public:
  virtual ~IDestroyable() = default;
  virtual void StartDestroy() = 0;
  virtual UnitSubject& OnStartDestroyObserver() = 0;
  virtual UnitSubject& OnDestroyEndObserver() = 0;
  UnitStream OnStartDestroyObservable() { return OnStartDestroyObserver().AsObservable(); }
  UnitStream OnDestroyEndObservable() { return OnDestroyEndObserver().AsObservable(); }
};

class INeedToClear {
 public:
  virtual ~INeedToClear() = default;
  virtual void Clear() = 0;
};

// The view of a slot on which match search runs (the board slot, the prediction view, the skip view).
class ISlot {
 public:
  virtual ~ISlot() = default;
  virtual Vector2Int GetPosition() const = 0;
  virtual Piece* GetPiece() const = 0;
  virtual bool IsMatchable() const = 0;
  // A board slot or the prediction shadow of one.
  virtual bool IsPrediction() const = 0;
  // The skip shadow of a slot (the end-of-level skip's replay board).
  virtual bool IsSkip() const { return false; }
};

class BoardElement : public engine::Component, public IPoolable {
 public:
  UnitSubject& OnRemoveObserver() { return m_onRemoveSubject; }
  UnitStream OnRemoveObservable() { return m_onRemoveSubject.AsObservable(); }

 private:
  UnitSubject m_onRemoveSubject;
};

struct ElementLinks;

// The stability half of the unstable-element contract as plain fields, shared by the board's own kinds.
class UnstableElementBase : public IUnstableBoardElement {
 public:
  // Final: the board reads and sets them without a virtual call.
  bool IsStable() const final { return m_isStable; }
  void SetIsStable(bool value) final { m_isStable = value; }
  UnitSubject& OnBecomeUnstableObserver() override { return m_onBecomeUnstable; }
  UnitSubject& OnBecomeStableObserver() override { return m_onBecomeStable; }
  // Pushes a change of stability to the stream's followers. Every piece and slot reports through these by
  // the thousand, most often with the board as the only follower: then the board is called straight.
  void PushBecameUnstable();
  void PushBecameStable();

 protected:
  bool m_isStable = true;
  UnitSubject m_onBecomeUnstable;
  UnitSubject m_onBecomeStable;

 private:
  friend class BoardManager;
  // The board's record of this element, kept while it is pooled; it is called straight only while its
  // followers are still linked into the streams, so a record given to another element is never reached.
  ElementLinks* m_boardLinks = nullptr;
};

}  // namespace puzzle::board
