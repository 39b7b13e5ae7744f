#pragma once
// Sprite names of what the board shows: the pictures the content build draws under "Board/".
#include <string>

#include "engine/Math.h"
#include "puzzle/board/BoardScene.h"
#include "puzzle/board/BoardTypes.h"

namespace app {

// The picture of a board element's kind ("Board/HorizontalBomb.png"); kinds without one get a name of their
// own, drawn as a placeholder.
inline std::string KindSpriteName(puzzle::board::ObjectType t) {
  using O = puzzle::board::ObjectType;
  const char* name = nullptr;
  switch (t) {
    case O::CollectorSlotEffect: name = "CollectorSlotEffect"; break;
    case O::EmptyPiece: name = "EmptyPiece"; break;
    case O::TubPiece: name = "TubPiece"; break;
    case O::Diamond: name = "Diamond"; break;
    case O::DharmaPiece: name = "DharmaPiece"; break;
    case O::PieceGeneratorPiece: name = "PieceGeneratorPiece"; break;
    case O::MiniCrossAndMissileBomb: name = "MiniCrossAndMissileBomb"; break;
    case O::MiddleBomb: name = "MiddleBomb"; break;
    case O::LargeBomb: name = "LargeBomb"; break;
    case O::ColorSweepBomb: name = "ColorSweepBomb"; break;
    case O::VerticalBomb: name = "VerticalBomb"; break;
    case O::HorizontalBomb: name = "HorizontalBomb"; break;
    case O::TripleCrossLineBomb: name = "TripleCrossLineBomb"; break;
    case O::BoxFrontLayer: name = "BoxFrontLayer"; break;
    case O::TapeFrontLayer: name = "TapeFrontLayer"; break;
    case O::SpiderwebFrontLayer: name = "SpiderwebFrontLayer"; break;
    case O::WeedBackLayer: name = "WeedBackLayer"; break;
    case O::NewspaperBackLayer: name = "NewspaperBackLayer"; break;
    case O::RiverHeadBackLayer: name = "RiverHeadBackLayer"; break;
    case O::RiverBackLayer: name = "RiverBackLayer"; break;
    case O::BeckoningCatBottomLayer: name = "BeckoningCatBottomLayer"; break;
    case O::DestroyableInterceptor: name = "DestroyableInterceptor"; break;
    case O::WarpGateSlotPartition: name = "WarpGateSlotPartition"; break;
    case O::UndestroyableInterceptor: name = "UndestroyableInterceptor"; break;
    case O::MixerPiece: name = "MixerPiece"; break;
    case O::MixerLamp: name = "MixerLamp"; break;
    case O::MixedJuice: name = "MixedJuice"; break;
    case O::Windmill: name = "Windmill"; break;
    default: break;
  }
  return name ? std::string("Board/") + name + ".png" : "Board/kind_" + std::to_string(static_cast<int>(t)) + ".png";
}

// The picture's size in pixels: walls and gates are edge-long strips, the rest fill a slot.
inline engine::Vector2 KindSpriteSize(puzzle::board::ObjectType t) {
  using O = puzzle::board::ObjectType;
  if (t == O::DestroyableInterceptor || t == O::UndestroyableInterceptor) return {100, 24};
  if (t == O::WarpGateSlotPartition) return {100, 30};
  return {100, 100};
}

// A coloured piece shows its colour's shape; a colourless one (bombs, special pieces) its kind.
inline std::string PieceSpriteName(puzzle::board::ColorLabel colour, puzzle::board::ObjectType kind) {
  if (colour == puzzle::board::ColorLabel::None || colour == puzzle::board::ColorLabel::Random) return KindSpriteName(kind);
  return std::string("Board/piece_") + puzzle::board::ColorLetter(colour) + ".png";
}

}  // namespace app
