#pragma once
// The managers of the obstacle layers and special pieces on the board's root (the spreaders, the river
// list, the mixer, windmill and diamond managers), the builder of a level's layers, and the board service
// through which the board core reaches them. Installing it registers the pooled kinds of the layers,
// walls and special pieces; the bomb calls of the board service go on to the bombs' own service.
#include <memory>
#include <unordered_map>

#include "engine/Stream.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/board/Direction.h"
#include "puzzle/gimmicks/DiamondPiece.h"
#include "puzzle/gimmicks/MixerPiece.h"
#include "puzzle/gimmicks/RiverBackLayer.h"
#include "puzzle/gimmicks/SpiderwebFrontLayer.h"
#include "puzzle/gimmicks/WeedBackLayer.h"
#include "puzzle/gimmicks/WindmillPiece.h"

namespace puzzle::board {
struct BoardScene;
class FrontLayer;
class BackLayer;
}  // namespace puzzle::board

namespace puzzle::gimmicks {

class BottomLayer;

// What the gimmicks did in the current level, for the level's summary and the content checks.
struct GimmickTally {
  int websSpread = 0;
  int weedsSpread = 0;
  int riverSlides = 0;
  int diamondsMade = 0;
  int juicesMixed = 0;
  int windmillTurns = 0;
  int catsRevealed = 0;
};

class LayerGimmicks : public foundation::SingletonBehaviour<LayerGimmicks> {
 public:
  // Adds the managers to the scene's root, registers the pooled kinds and installs the board service.
  static LayerGimmicks* Install(board::BoardScene& scene);

  board::FrontLayer* GenerateFrontLayer(board::FrontLayerType type, int durability);
  GimmickBackLayer* GenerateBackLayer(board::BackLayerType type, engine::Vector2Int position, int durability,
                                      board::Direction::Type direction);
  BottomLayer* GenerateBottomLayer(board::BottomLayerType type, engine::Vector2Int head, int width, int height,
                                   board::Direction::Type legDirection);
  // Builds the level's back, bottom and front layers on the board as it stands.
  void CreateLayers(const board::LevelData& level);
  void UnearthBottomLayer(engine::Vector2Int position);

  void InitializeForLevel();
  void ClearForLevel();

  std::vector<BottomLayer*> BottomLayers;
  SpiderwebMultiplyer spiderweb;
  WeedMultiplyer weed;
  RiverList river;
  MixerPieceManager mixers;
  WindmillPieceManager windmills;
  DiamondGenerateStablizer diamonds;
  GimmickTally Tally;

 protected:
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  std::unordered_map<board::BoardElement*, engine::Subscription> m_unearthWatch;
};

// The board's gimmick service: layers, spreading, river, mixers, windmills and diamonds answered here, the
// bomb calls passed on to `bombs` (a do-nothing one until the bombs hand in theirs).
class LayerBoardGimmicks : public board::IBoardGimmicks {
 public:
  explicit LayerBoardGimmicks(std::shared_ptr<board::IBoardGimmicks> inner) : bombs(std::move(inner)) {}
  void InitializeForLevel() override;
  void ClearForLevel() override;
  void TryGenerateMixedJuices() override;
  int RiverSlideCount() const override;
  void RiverSlideAll() override;
  void RiverChangeSprites() override;
  void ResetBombCombo() override { bombs->ResetBombCombo(); }
  void GrowOnBoardStable() override;
  void TrySetDiamondGenerateLightCountDown() override;
  void DoDiamondGenerateCountDown() override;
  std::optional<board::PieceInfo> GetDiamondPieceInfo() override;
  int GetNewComboID() override { return bombs->GetNewComboID(); }
  bool IsColorSweepBomb(const board::Piece* p) const override { return bombs->IsColorSweepBomb(p); }
  bool ArmColorSweep(board::Piece* p, board::Slot* s) override { return bombs->ArmColorSweep(p, s); }
  void OnPieceGenerated(board::Piece* piece, const board::PieceInfo& info) override;
  void CreateLayers(const board::LevelData& level) override;

  std::shared_ptr<board::IBoardGimmicks> bombs;
};

}  // namespace puzzle::gimmicks
