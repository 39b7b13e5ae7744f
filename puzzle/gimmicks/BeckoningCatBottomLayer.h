#pragma once
// The beckoning cat: a picture tile under one or more slots, buried under back layers. Each time a back
// layer goes, the board asks whether the tile is now uncovered; once none of its cells carries a back
// layer it is revealed, once: it knocks the pieces standing on it (bombs excepted), plays its sound and
// leaves the board.
#include <string>
#include <vector>

#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Capabilities.h"
#include "puzzle/board/Direction.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::UnitSubject;

class BottomLayer : public board::BoardElement, public board::UnstableElementBase {
 public:
  virtual board::BottomLayerType GetBottomLayerType() const = 0;
  // Drawn on the slot-content layer by default, on the front-piece layer while it flies.
  void ChangeLayerSettings(bool isDefault);
};

class BeckoningCatBottomLayer : public BottomLayer,
                                public board::IMovableToTargetIcon,
                                public board::IUnearthable,
                                public board::IDestroyable,
                                public board::INeedToClear {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::BeckoningCatBottomLayer; }
  board::BottomLayerType GetBottomLayerType() const override { return board::BottomLayerType::BeckoningCat; }
  void Initialize(engine::Vector2Int headPosition, int width, int height, board::Direction::Type legDirection);
  void Unearth(engine::Vector2Int position) override;
  void StartDestroy() override;
  void OnExitDestroyAnimation();
  void Clear() override { m_destroyAnimation.Cancel(); }

  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  bool IsMovingToTargetIcon() const override { return m_movingToTargetIcon; }
  void SetIsMovingToTargetIcon(bool value) override { m_movingToTargetIcon = value; }
  UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMoveToTargetIcon; }

  std::vector<engine::Vector2Int> Positions;
  bool IsRevealed() const { return m_revealed; }
  // The picture size chosen ("1x2", "2x3", "3x4"; empty for other sizes) and its turn in degrees.
  std::string Sprite;
  float SpriteAngle = 0;

 protected:
  void Update() override;

 private:
  bool m_movingToTargetIcon = false;
  bool m_revealed = false;
  OneShotTimer m_destroyAnimation;
  UnitSubject m_onStartDestroy, m_onDestroyEnd, m_onStartMoveToTargetIcon;
};

}  // namespace puzzle::gimmicks
