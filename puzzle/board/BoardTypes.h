/*
 * Plain value types that name what can stand on the board and what it is doing, with almost no
 * behaviour of their own. The enumerations give kinds, colours, layers, explosions and states, and
 * PieceInfo combines a kind and a colour with durability and size into one request that is handed
 * around by value or reference.
 */
#pragma once
// The enumerations shared by the whole puzzle (their numbers are stored in level files and scene pool
// lists and must not change) and the piece description that generators and constructors pass around.
#include <string_view>
#include <vector>

namespace puzzle::board {

// Zero is Random here, not None, so a value-initialised PieceType means a random piece. Where no
// piece is meant, None has to be set explicitly, as PieceInfo does.
enum class PieceType : int {
  Random = 0,
  None = 1,
  NormalPiece = 10,
  Tub = 11,
  Dharma = 12,
  PieceGeneratorPiece = 13,
  Mixer = 14,
  Windmill = 15,
  Diamond = 50,
  MiniBomb = 95,
  SmallBomb = 100,
  MissileBomb = 101,
  HorizontalBomb = 102,
  VerticalBomb = 103,
  MiddleBomb = 104,
  LargeBomb = 105,
  MiniCrossAndMissileBomb = 106,
  TripleCrossLineBomb = 107,
  ColorSweepBomb = 150,
  EmptyPiece = 151,
};

// Zero is White, so a value-initialised label is a real colour. None and Random sit far above the
// six colours, which keeps 0 to 5 usable as a dense index.
enum class ColorLabel : int {
  White = 0,
  Black = 1,
  Red = 2,
  Blue = 3,
  Green = 4,
  Yellow = 5,
  None = 100,
  Random = 101,
};

// Class-level colour operations.
namespace PieceColor {
// White, Black, Red, Blue, Green, Yellow.
std::vector<ColorLabel> GetColorList();
// Case-insensitive; any other text gives None.
ColorLabel StringToColorLabel(std::string_view text);
}  // namespace PieceColor

enum class SlotPartitionType : int { None = 0, DestroyableInterceptor = 1, WarpGate = 2, UndestroyableInterceptor = 3 };
enum class FrontLayerType : int { None = 0, Box = 1, Tape = 2, Spiderweb = 3 };
enum class BackLayerType : int { None = 0, Weed = 1, Newspaper = 2, RiverHead = 3, River = 4 };
enum class BottomLayerType : int { None = 0, BeckoningCat = 1 };
enum class BombExplosionType : int { None = 0, Missile = 1, Mini = 2, MiniCross = 3, Small = 4, Middle = 5, Large = 6, Line = 7 };

// A piece holds one of these at a time; they are not bit flags. Combining Swapping (1) with
// SwapMoveEnd (2) would give 3, which is Destroying.
enum class PieceStateType : int {
  Stable = 0,
  Swapping = 1,
  SwapMoveEnd = 2,
  Destroying = 3,
  Falling = 4,
  WarpEnterFalling = 5,
  WarpExitFalling = 6,
  FallMoveEnd = 7,
  Landing = 8,
  Shuffling = 9,
  ShuffleMoveEnd = 10,
  HelpItemSwapping = 11,
  HelpItemSwappingEnd = 12,
  Sliding = 13,
  SlideMoveEnd = 14,
  ToTargetIcon = 15,
  GatheringToGenerateBomb = 16,
  ColorSweepTarget = 17,
  ChangingToOtherPiece = 18,
  MovingToCargo = 19,
};

// The pooled kinds, numbered in this order from 0 to 78.
enum class ObjectType : int {
  // Position alone sets each value, so the NoUse entries must stay: without NoUse1, MiddleBomb
  // would drop from 11 to 10 and all after it would shift. The destroy effects run Yellow, then
  // Green, unlike ColorLabel, so a colour must not be added to the White entry as an offset: 37 +
  // 4 for Green lands on Yellow's 41.
  None, Slot, CollectorSlotEffect, NormalPiece, EmptyPiece, TubPiece, Diamond, DharmaPiece, PieceGeneratorPiece,
  MiniCrossAndMissileBomb, NoUse1, MiddleBomb, LargeBomb, ColorSweepBomb, VerticalBomb, HorizontalBomb,
  TripleCrossLineBomb, MissileBombExplosion, NoUse2, MiniCrossBombExplosion, NoUse3, MiddleBombExplosion,
  LargeBombExplosion, LineBombExplosion, BoxFrontLayer, TapeFrontLayer, SpiderwebFrontLayer, WeedBackLayer,
  NewspaperBackLayer, RiverHeadBackLayer, RiverBackLayer, BeckoningCatBottomLayer, DestroyableInterceptor,
  WarpGateSlotPartition, UndestroyableInterceptor, MainTargetIcon, HelpItemIcon, WhiteNormalPieceDestroyEffect,
  BlackNormalPieceDestroyEffect, RedNormalPieceDestroyEffect, BlueNormalPieceDestroyEffect,
  YellowNormalPieceDestroyEffect, GreenNormalPieceDestroyEffect, NormalPieceDestroyEffectByColorSweepBomb,
  MissileHitEffect, TubPieceDamageParticle, TubPieceDestroyParticle, BoxDamageParticle, TapeDamageParticle,
  NewsPaperDamageParticle, SpiderwebDamageParticle, GainCoinPopUpEffect, GainCoinParticle, ColorSweepParticle,
  LowComboTelop, MiddleComboTelop, HighComboTelop, ColorSweepBombGenerateEffect, ColorSweepBombGenerateTrailer,
  ColorSweepLockEffect, ColorSweepMixPieceDestroyEffect, BombToSpecialGaugeEffect, SubRewardGenerateCometEffect,
  TargetCollectEffect, SubTargetRewardMoveCountTrailer, MixerPiece, MixerLamp, MixedJuice, Windmill,
  DharmaPieceDamageEffectHp3, DharmaPieceDamageEffectHp1, ColorSweepBombDetonateEffect, BoxDestroyEffect,
  WeedMultiplyEffect, WeedDamageEffect, FallDirectionEffect, PoleDestroyEffect, ColorSweepMixScreenEffect, Glove,
};
// One more than the last entry, Glove at 78. Nothing ties it to the enumeration, so appending a
// kind means raising it by hand.
inline constexpr int kObjectTypeCount = 79;

// What to generate: the board's generators and constructors pass these around.
struct PieceInfo {
  PieceType pieceType = PieceType::None;
  ColorLabel pieceColor = ColorLabel::None;
  // Durability and size start at 1 rather than 0, so an info that sets only a kind still describes
  // a one-by-one piece.
  int durability = 1;
  int width = 1;
  int height = 1;
  bool isActive = false;
  std::vector<ColorLabel> lampColors;
};

}  // namespace puzzle::board
