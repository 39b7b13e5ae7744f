#pragma once
// Windmills: fixed obstacle pieces that a blast switches between turning and still. They are never
// destroyed one by one: the moment every windmill of the board turns, the manager destroys them all.
#include <vector>

#include "engine/Disposable.h"
#include "puzzle/board/Piece.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

class WindmillPiece : public board::Piece,
                      public board::IReactiveToExplosion,
                      public board::IDestroyable,
                      public board::IDamageableToBackLayer,
                      public board::IBackLayerUnmultiplyable,
                      public board::IFrontLayerUnmultiplyable {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::Windmill; }
  board::PieceType GetPieceType() const override { return board::PieceType::Windmill; }
  void OnExitDestroyAnimation() override;
  void ReactToExplosion() override;
  void StartDestroy() override;
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  UnitSubject& OnActivateWindmillObserver() { return m_onActivate; }

  bool IsActive = false;
  float Angle = 0;                       // the turning part's angle, degrees
  float RotationSpeedPerFrame = 6.0f;    // degrees per physics step

 protected:
  void FixedUpdate() override;
  bool RestsWhenSettled() const override { return false; }

 private:
  UnitSubject m_onStartDestroy, m_onDestroyEnd, m_onActivate;
};

class WindmillPieceManager {
 public:
  void AddWindmill(WindmillPiece* windmill);
  void TryDestroyAllWindmillPieces();
  void Initialize() {
    Windmills.clear();
    m_disposer.Clear();
  }
  std::vector<WindmillPiece*> Windmills;

 private:
  engine::CompositeDisposable m_disposer;
};

}  // namespace puzzle::gimmicks
