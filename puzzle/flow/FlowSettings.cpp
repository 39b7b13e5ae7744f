/*
 * Supplies the level cap and the default tables of the level flow. MakeDefault fills the tables
 * once and Default hands out copies of the result. Single values, such as durations and the coin
 * counts, are not set here but keep the initial values of their members. MaxLevel is worked out at
 * each call, so a changed master setting takes effect without rebuilding the settings.
 */
#include "puzzle/flow/FlowSettings.h"

#include <charconv>

namespace puzzle::flow {

int FlowSettings::MaxLevel() const {
  // The lookup function is optional and empty in the defaults, so settings fresh from Default
  // answer with m_maxLevel until a lookup is assigned.
  if (masterSetting) {
    if (auto text = masterSetting("MaxLevel")) {
      int value = 0;
      const char* end = text->data() + text->size();
      auto [ptr, ec] = std::from_chars(text->data(), end, value);
      // The whole text has to be one number: "40" gives 40, while "40a", " 40", an empty text or a
      // number too large for an int falls back to m_maxLevel. The sign is not checked, so "-3"
      // comes back as -3.
      if (ec == std::errc() && ptr == end) return value;
    }
  }
  return m_maxLevel;
}

namespace {
FlowSettings MakeDefault() {
  FlowSettings s;
  auto target = [&](TargetType type, TargetRoughType rough, ObjectType object, ColorLabel color, float priority,
                    std::string icon) {
    // The list follows the member order of TargetMasterData, where the colour stands before the
    // object; the helper's own parameters have them the other way round.
    s.m_targetMasterData.push_back({type, rough, color, object, priority, std::move(icon)});
  };
  // Target icons are the board's own pictures, so a target shows the very piece or layer it asks for.
  const std::pair<ColorLabel, const char*> colors[] = {{ColorLabel::White, "W"}, {ColorLabel::Black, "K"},
                                                       {ColorLabel::Red, "R"},   {ColorLabel::Blue, "B"},
                                                       {ColorLabel::Green, "G"}, {ColorLabel::Yellow, "Y"}};
  // These six rows share one target type and differ only in colour and picture, so finding the
  // right one takes the colour as well as the type. Red, for example, gets Board/piece_R.png.
  for (auto& [c, letter] : colors)
    target(TargetType::DestroyColoredPiece, TargetRoughType::DestroyPiece, ObjectType::NormalPiece, c, 1,
           std::string("Board/piece_") + letter + ".png");
  target(TargetType::DestroyTubPiece, TargetRoughType::DestroyPiece, ObjectType::TubPiece, ColorLabel::None, 3, "Board/TubPiece.png");
  target(TargetType::CollectDiamond, TargetRoughType::CollectPiece, ObjectType::Diamond, ColorLabel::None, 2,
         "Board/Diamond.png");
  target(TargetType::DestroyBoxFrontLayer, TargetRoughType::DestroyFrontLayer, ObjectType::BoxFrontLayer,
         ColorLabel::None, 4, "Board/BoxFrontLayer.png");
  target(TargetType::DestroyWeedBackLayer, TargetRoughType::DestroyBackLayer, ObjectType::WeedBackLayer,
         ColorLabel::None, 4, "Board/WeedBackLayer.png");
  target(TargetType::RevealBeckoningCatBottomLayer, TargetRoughType::RevealBottomLayer,
         ObjectType::BeckoningCatBottomLayer, ColorLabel::None, 5, "Board/BeckoningCatBottomLayer.png");
  target(TargetType::DestroyTapeFrontLayer, TargetRoughType::DestroyFrontLayer, ObjectType::TapeFrontLayer,
         ColorLabel::None, 4, "Board/TapeFrontLayer.png");
  target(TargetType::DestroySpiderwebFrontLayer, TargetRoughType::DestroyFrontLayer, ObjectType::SpiderwebFrontLayer,
         ColorLabel::None, 4, "Board/SpiderwebFrontLayer.png");
  target(TargetType::DestroyDharma, TargetRoughType::DestroyPiece, ObjectType::DharmaPiece, ColorLabel::None, 3,
         "Board/DharmaPiece.png");
  target(TargetType::CollectMixedJuice, TargetRoughType::CollectPiece, ObjectType::MixedJuice, ColorLabel::None, 2,
         "Board/MixedJuice.png");
  target(TargetType::DestroyWindmill, TargetRoughType::DestroyPiece, ObjectType::Windmill, ColorLabel::None, 3,
         "Board/Windmill.png");
  // The one target row without a board object: its rough kind is Else, its priority is 0, and its
  // icon is the same as that of the move reward below.
  target(TargetType::ConsumeMoves, TargetRoughType::Else, ObjectType::None, ColorLabel::None, 0, "Puzzle/Reward/moves");

  // GeneratePiece has a row for each of five bomb kinds, so the reward type alone does not
  // identify a row; the piece type is the other half of the key. The first two rewards make no
  // piece and carry None.
  s.m_subTargetRewardMasterData = {
      {SubTargetRewardType::GainSpecialGauge, PieceType::None, "Puzzle/Reward/gauge"},
      {SubTargetRewardType::GainMoveCount, PieceType::None, "Puzzle/Reward/moves"},
      {SubTargetRewardType::GeneratePiece, PieceType::HorizontalBomb, "Puzzle/Reward/horizontal"},
      {SubTargetRewardType::GeneratePiece, PieceType::VerticalBomb, "Puzzle/Reward/vertical"},
      {SubTargetRewardType::GeneratePiece, PieceType::MiddleBomb, "Puzzle/Reward/middle"},
      {SubTargetRewardType::GeneratePiece, PieceType::MiniCrossAndMissileBomb, "Puzzle/Reward/missile"},
      {SubTargetRewardType::GeneratePiece, PieceType::ColorSweepBomb, "Puzzle/Reward/colorsweep"},
  };
  // Gauge points per bomb kind. ColorSweepBomb has no row here, although the skip table below has
  // one for it.
  s.gaugeIncreaseDatas = {{PieceType::HorizontalBomb, 10},         {PieceType::VerticalBomb, 10},
                          {PieceType::MiddleBomb, 15},             {PieceType::LargeBomb, 25},
                          {PieceType::MiniCrossAndMissileBomb, 10}, {PieceType::TripleCrossLineBomb, 20}};
  // GainCoinManager::Setup searches these rows for the level's difficulty and turns all coins off
  // when it finds none, so a new difficulty needs a row here.
  s.coinByLevelDifficulties = {{LevelDifficulty::Normal, 10}, {LevelDifficulty::Hard, 20},
                               {LevelDifficulty::VeryHard, 30}};
  s.bonusBombs = {{PieceType::HorizontalBomb, 3}, {PieceType::VerticalBomb, 3}, {PieceType::MiddleBomb, 2},
                  {PieceType::MiniCrossAndMissileBomb, 2}};
  // Each row holds the bomb kind, the lowest and highest count of destroyed pieces, and the same
  // pair for after a piece colour was added. HorizontalBomb goes from 5-8 to 6-9. The second pair
  // is the higher one for every bomb except ColorSweepBomb, which drops from 10-16 to 8-12.
  s.skipBombData = {{PieceType::HorizontalBomb, {5, 8}, {6, 9}},
                    {PieceType::VerticalBomb, {5, 8}, {6, 9}},
                    {PieceType::MiddleBomb, {8, 12}, {9, 14}},
                    {PieceType::LargeBomb, {14, 20}, {16, 24}},
                    {PieceType::MiniCrossAndMissileBomb, {4, 6}, {5, 7}},
                    {PieceType::TripleCrossLineBomb, {14, 20}, {16, 24}},
                    {PieceType::ColorSweepBomb, {10, 16}, {8, 12}}};
  return s;
}
}  // namespace

FlowSettings FlowSettings::Default() {
  // Every level flow starts from these: made once, copied for each.
  static const FlowSettings defaults = MakeDefault();
  // Returned by value, so a flow can change its tables or assign its lookup without affecting the
  // shared set. The language makes the first initialisation of the static safe across threads.
  return defaults;
}

}  // namespace puzzle::flow
