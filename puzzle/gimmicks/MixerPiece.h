#pragma once
// The mixer: a large fixed piece with a row of coloured lamps. Each match beside it puts the matched colour
// in (once per colour): the lit lamp of that colour goes dark, or else a lit colourless one. When the board
// settles with every lamp of a mixer dark, the mixer goes and leaves a mixed juice, which flies to its
// target icon or plays its own destroy animation.
#include <vector>

#include "puzzle/board/Match.h"
#include "puzzle/board/Piece.h"
#include "puzzle/gimmicks/LayerSettings.h"

namespace puzzle::gimmicks {

using board::ColorLabel;
using board::UnitSubject;

struct MixerLamp {
  ColorLabel Color = ColorLabel::None;  // None: colourless, takes any colour
  bool IsOn = true;
  engine::Color Light{1, 1, 1, 1};
  void Initialize(ColorLabel color);
  void TurnOn();
  void TurnOff();
  void SetLightOnColor();
};

class MixerPiece : public board::Piece,
                   public board::ILarge,
                   public board::IReactiveToNearMatch,
                   public board::IDestroyable,
                   public board::IBackLayerUnmultiplyable,
                   public board::IFrontLayerUnmultiplyable {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::MixerPiece; }
  board::PieceType GetPieceType() const override { return board::PieceType::Mixer; }
  int GetWidth() const override { return m_width; }
  int GetHeight() const override { return m_height; }
  void SetSize(int width, int height) override {
    m_width = width;
    m_height = height;
  }
  void AddLamps(const std::vector<ColorLabel>& colors);
  void Initialize() override;
  void Clear() override;
  void OnExitDestroyAnimation() override;
  void ReactToNearMatch(board::Match* match) override;
  void StartDestroy() override;
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }

  bool IsAllLampsOff() const;
  void TurnOnAllLamps();
  void ClearRetrievedPieces() { RetrievedPieceColors.clear(); }
  // "red" when every lamp is colourless, else "blue"; with the size ("1x2", "2x3") when it has one.
  std::string SpriteName;

  std::vector<MixerLamp> Lamps;
  std::vector<ColorLabel> RetrievedPieceColors;

 private:
  void FixAppearance();
  int m_width = 1, m_height = 1;
  UnitSubject m_onStartDestroy, m_onDestroyEnd;
};

// The juice a finished mixer leaves; it never holds the board unstable.
class MixedJuice : public board::BoardElement,
                   public board::UnstableElementBase,
                   public board::IMovableToTargetIcon,
                   public board::IDestroyable,
                   public board::INeedToClear {
 public:
  board::ObjectType GetObjectType() const override { return board::ObjectType::MixedJuice; }
  void Initialize();
  void StartDestroy() override;
  void OnExitDestroyAnimation();
  void Clear() override { m_destroyAnimation.Cancel(); }
  UnitSubject& OnStartDestroyObserver() override { return m_onStartDestroy; }
  UnitSubject& OnDestroyEndObserver() override { return m_onDestroyEnd; }
  bool IsMovingToTargetIcon() const override { return m_moving; }
  void SetIsMovingToTargetIcon(bool value) override { m_moving = value; }
  UnitSubject& OnStartMoveToTargetIconObserver() override { return m_onStartMove; }

 protected:
  void Update() override;

 private:
  bool m_moving = false;
  OneShotTimer m_destroyAnimation;
  UnitSubject m_onStartDestroy, m_onDestroyEnd, m_onStartMove;
};

class MixerPieceManager {
 public:
  void Initialize() { MixerPieces.clear(); }
  void TryGenerateMixedJuices();
  std::vector<MixerPiece*> MixerPieces;
};

}  // namespace puzzle::gimmicks
