/*
 * Counts matches beside a mixer on its lamps and turns a finished mixer into a juice.
 * ReactToNearMatch darkens at most one lamp per match; TryGenerateMixedJuices later looks for
 * mixers whose lamps are all dark, puts a juice in each one's place and starts both destroy
 * sequences. Mixer and juice are each taken off the board in OnExitDestroyAnimation. Lamps and
 * size have to be set before Initialize, which picks the sprite name from them.
 */
#include "puzzle/gimmicks/MixerPiece.h"

#include "puzzle/gimmicks/LayerGimmicks.h"

#include <algorithm>

#include "engine/Transform.h"
#include "puzzle/board/AnimationState.h"
#include "puzzle/board/BoardManager.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/ListHelpers.h"
#include "puzzle/board/ObjectPool.h"
#include "puzzle/board/Slot.h"

namespace puzzle::gimmicks {

using namespace puzzle::board;

void MixerLamp::Initialize(ColorLabel color) {
  Color = color;
  TurnOn();
}
// Works the light out again from Color, because TurnOff overwrites it with black.
void MixerLamp::TurnOn() {
  IsOn = true;
  SetLightOnColor();
}
void MixerLamp::TurnOff() {
  IsOn = false;
  Light = {0, 0, 0, 1};
}
void MixerLamp::SetLightOnColor() {
  switch (Color) {
    case ColorLabel::White: Light = {1, 235.0f / 255, 4.0f / 255, 1}; break;
    case ColorLabel::Black: Light = {0.6f, 0, 0.6f, 1}; break;
    case ColorLabel::Red: Light = {1, 0.7f, 0.7f, 1}; break;
    case ColorLabel::Blue: Light = {1, 0, 0, 1}; break;
    case ColorLabel::Green: Light = {0, 1, 0, 1}; break;
    case ColorLabel::Yellow: Light = {1, 0.6f, 0, 1}; break;
    case ColorLabel::None: Light = {1, 1, 1, 1}; break;
    default: break;
  }
}

void MixerPiece::AddLamps(const std::vector<ColorLabel>& colors) {
  Lamps.clear();
  for (ColorLabel c : colors) {
    MixerLamp lamp;
    lamp.Initialize(c);
    Lamps.push_back(lamp);
  }
}

void MixerPiece::Initialize() {
  Piece::Initialize();
  ClearRetrievedPieces();
  FixAppearance();
}

void MixerPiece::Clear() {
  Lamps.clear();
  RetrievedPieceColors.clear();
  Piece::Clear();
}

void MixerPiece::FixAppearance() {
  const bool colourless = std::all_of(Lamps.begin(), Lamps.end(), [](const MixerLamp& l) { return l.Color == ColorLabel::None; });
  std::string size;
  if (m_width == 1 && m_height == 2) size = "1x2";
  else if (m_width == 2 && m_height == 3) size = "2x3";
  SpriteName = size.empty() ? std::string() : (colourless ? "red" : "blue") + size;
}

// Also true for a mixer without lamps, so AddLamps has to run before TryGenerateMixedJuices sees
// it.
bool MixerPiece::IsAllLampsOff() const {
  return std::none_of(Lamps.begin(), Lamps.end(), [](const MixerLamp& l) { return l.IsOn; });
}

// The recorded colours go too, otherwise ReactToNearMatch would refuse them for the relit lamps.
void MixerPiece::TurnOnAllLamps() {
  for (auto& l : Lamps) l.TurnOn();
  ClearRetrievedPieces();
}

void MixerPiece::ReactToNearMatch(Match* match) {
  auto* board = BoardManager::Instance();
  if (!board || !match) return;
  // The first slot that still holds a piece decides the colour, so this has to run before the
  // matched pieces leave their slots.
  Piece* read = nullptr;
  for (auto pos : match->SlotPositions)
    if (Slot* s = board->GetSlot(pos); s && s->GetPiece()) {
      read = s->GetPiece();
      break;
    }
  auto* colored = dynamic_cast<IColored*>(read);
  if (!colored || colored->GetColor() == ColorLabel::None) return;
  const ColorLabel color = colored->GetColor();
  if (std::find(RetrievedPieceColors.begin(), RetrievedPieceColors.end(), color) != RetrievedPieceColors.end()) return;
  // The lamp of exactly this colour first, so a colourless lamp is not spent where a coloured one waits.
  auto lit = [&](ColorLabel c) {
    return std::find_if(Lamps.begin(), Lamps.end(), [&](const MixerLamp& l) { return l.IsOn && l.Color == c; });
  };
  // With lit lamps None and Red, a red match darkens Red and a blue one then takes None; a second
  // red match changes nothing. A colour that finds no lamp is not recorded.
  auto lamp = lit(color);
  if (lamp == Lamps.end()) lamp = lit(ColorLabel::None);
  if (lamp == Lamps.end()) return;
  lamp->TurnOff();
  RetrievedPieceColors.push_back(color);
}

void MixerPiece::StartDestroy() {
  State().TryChangeState(PieceStateType::Destroying);
  m_onStartDestroy.OnNext({});
  if (Animator()) Animator()->CrossFadeInFixedTime(AnimationState::PieceDestroy, Services::Settings().m_pieceDestroyAnimationFixedDuration);
}

void MixerPiece::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

void MixedJuice::Initialize() {
  m_isStable = true;
  m_moving = false;
  m_destroyAnimation.Cancel();
  gameObject()->SetLayer(ConstantValue::FrontPieceLayerNo);
}

void MixedJuice::StartDestroy() {
  m_onStartDestroy.OnNext({});
  // Read after the notification, because a subscriber may have called SetIsMovingToTargetIcon; a
  // juice in flight starts no timer.
  if (!m_moving) m_destroyAnimation.Start(LayerSettings::Instance().JuiceDestroyDuration);
}

void MixedJuice::OnExitDestroyAnimation() {
  m_onDestroyEnd.OnNext({});
  if (auto* board = BoardManager::Instance()) board->RemoveBoardElement(this, false);
}

void MixedJuice::Update() {
  if (m_destroyAnimation.Fire()) OnExitDestroyAnimation();
}

void MixerPieceManager::TryGenerateMixedJuices() {
  auto* board = BoardManager::Instance();
  auto* pools = ObjectPoolManager::Instance();
  std::vector<MixerPiece*> done;
  for (MixerPiece* m : MixerPieces) {
    if (!m->IsAllLampsOff()) continue;
    if (auto* juice = pools ? pools->Rent<MixedJuice>(ObjectType::MixedJuice) : nullptr) {
      if (board) {
        juice->transform()->SetParent(board->SpriteEffectParent(), false);
        board->RegisterBoardElement(juice);
      }
      juice->transform()->SetPosition(m->transform()->position());
      // Clears m_moving and cancels the timer, so it has to precede StartDestroy.
      juice->Initialize();
      juice->StartDestroy();
      if (auto* g = LayerGimmicks::Instance()) ++g->Tally.juicesMixed;
    }
    m->StartDestroy();
    // Erasing here would invalidate the loop's iterators, so it waits until the end. Once off the
    // list, a mixer still playing its destroy animation yields no second juice.
    done.push_back(m);
  }
  std::erase_if(MixerPieces, [&](MixerPiece* m) { return std::find(done.begin(), done.end(), m) != done.end(); });
}

}  // namespace puzzle::gimmicks
