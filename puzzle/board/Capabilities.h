/*
 * Lets board code ask what an element can do without knowing its class. Where an interface
 * announces something, the implementer owns a subject and returns it from the Observer accessor,
 * and the non-virtual Observable method beside it offers the same subject as a stream: the element
 * sends through the first and listeners subscribe through the second. The fall speed is the only
 * state stored here; the rest is left to the implementer.
 */
#pragma once
// The capability interfaces by which a board element declares what it can do. Board code tests for them
// with dynamic_cast; marker interfaces have no members. Pieces share them with layers and the gimmicks.
#include <vector>

#include "puzzle/board/BoardElement.h"

namespace puzzle::board {

class Slot;

class IColored {
 public:
  virtual ~IColored() = default;
  virtual ColorLabel GetColor() const = 0;
  virtual void SetColor(ColorLabel color) = 0;
};
// Inheriting a marker is the whole declaration. Its virtual destructor makes it polymorphic, so a
// marker pointer can itself be cast across to another capability and an element can be deleted
// through it.
class IMatchable { public: virtual ~IMatchable() = default; };
class ISwappable { public: virtual ~ISwappable() = default; };
class IShufflable { public: virtual ~IShufflable() = default; };
class ISwappableByHelpItem { public: virtual ~ISwappableByHelpItem() = default; };
class IDamagableByHelpItem { public: virtual ~IDamagableByHelpItem() = default; };
class IDamageableToBackLayer { public: virtual ~IDamageableToBackLayer() = default; };
class IDisableMatch { public: virtual ~IDisableMatch() = default; };
class IBackLayerUnmultiplyable { public: virtual ~IBackLayerUnmultiplyable() = default; };
class IFrontLayerUnmultiplyable { public: virtual ~IFrontLayerUnmultiplyable() = default; };

class IReactiveToExplosion {
 public:
  virtual ~IReactiveToExplosion() = default;
  virtual void ReactToExplosion() = 0;
};

class IDamageable {
 public:
  virtual ~IDamageable() = default;
  // Having the interface does not settle the question: an element that implements it can still
  // answer no here.
  virtual bool IsDamageable() const = 0;
  virtual void Damage() = 0;
  virtual UnitSubject& OnDamageObserver() = 0;
  virtual UnitSubject& OnDamagingEndObserver() = 0;
  UnitStream OnDamageObservable() { return OnDamageObserver().AsObservable(); }
  UnitStream OnDamagingEndObservable() { return OnDamagingEndObserver().AsObservable(); }
};

class IFallable {
 public:
  virtual ~IFallable() = default;
  // Every fallable keeps its speed alike, and the fall steps read and write it on every step: plain data.
  float GetFallSpeed() const { return m_fallSpeed; }
  // Not virtual, so an implementer cannot intercept a change of speed. The value is stored as
  // given, without a range check, which leaves any limit to the caller.
  void SetFallSpeed(float speed) { m_fallSpeed = speed; }
  virtual Vector2Int GetWarpFallDestinationOffset() const = 0;
  virtual void SetWarpFallDestinationOffset(Vector2Int offset) = 0;
  virtual UnitSubject& OnFallMoveEndObserver() = 0;
  virtual UnitSubject& OnLandingEndObserver() = 0;
  UnitStream OnFallMoveEndObservable() { return OnFallMoveEndObserver().AsObservable(); }
  UnitStream OnLandingEndObservable() { return OnLandingEndObserver().AsObservable(); }
  virtual void StartFall() = 0;
  virtual void StartWarpEnterFall(Vector2Int offset) = 0;
  // Unlike the enter step, this one receives no offset, so whatever position data the exit needs
  // must already be held by the element.
  virtual void StartWarpExitFall() = 0;
  virtual void StartLanding() = 0;

 private:
  float m_fallSpeed = 0;
};

class IMovableToTargetIcon {
 public:
  virtual ~IMovableToTargetIcon() = default;
  virtual bool IsMovingToTargetIcon() const = 0;
  // The flag and the start event are separate members with no link at this level; a setter that
  // should also announce the move has to send the event itself.
  virtual void SetIsMovingToTargetIcon(bool value) = 0;
  virtual UnitSubject& OnStartMoveToTargetIconObserver() = 0;
  UnitStream OnStartMoveToTargetIconObservable() { return OnStartMoveToTargetIconObserver().AsObservable(); }
};

class IColorSweepTarget {
 public:
  virtual ~IColorSweepTarget() = default;
};

class IDurable {
 public:
  virtual ~IDurable() = default;
  virtual int GetDurability() const = 0;
  // Takes the new absolute value, not a difference: going from 3 to 2 means passing 2.
  virtual void SetDurability(int value) = 0;
  virtual bool IsDecreasingDurability() const = 0;
  virtual void SetIsDecreasingDurability(bool value) = 0;
};

class ILarge {
 public:
  virtual ~ILarge() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetSize(int width, int height) = 0;
};

// Bombs belong to the gimmicks; the board only tests for them.
class IBomb {
 public:
  virtual ~IBomb() = default;
  virtual int GetComboID() const = 0;
  virtual void SetComboID(int id) = 0;
  virtual void Detonate() = 0;
  virtual int BombPriority() const = 0;
  // A reference into the bomb, not a copy. Copy the list before doing anything that may change or
  // destroy the bomb while the positions are still being walked.
  virtual const std::vector<Vector2Int>& TargetPositions() const = 0;
};

class ICollectable {
 public:
  virtual ~ICollectable() = default;
  virtual void OnCollected() = 0;
};

class IUnearthable {
 public:
  virtual ~IUnearthable() = default;
  virtual void Unearth(Vector2Int position) = 0;
};

// A partition that forbids moves across its edge while enabled.
class IInterceptor {
 public:
  virtual ~IInterceptor() = default;
  // A successful cast to this interface is not enough to block a move; a disabled interceptor may
  // still be present, so this has to be asked as well.
  virtual bool IsInterceptEnable() const = 0;
  virtual void SetIsInterceptEnable(bool value) = 0;
  // Only disabling has an event. Code that must notice an interceptor being enabled again has to
  // ask IsInterceptEnable.
  virtual UnitSubject& OnDisableInterceptorObserver() = 0;
  UnitStream OnDisableInterceptorObservable() { return OnDisableInterceptorObserver().AsObservable(); }
};

}  // namespace puzzle::board
