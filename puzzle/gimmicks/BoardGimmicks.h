#pragma once
// The gimmicks' answer to the board: the board's null gimmick service is replaced by this one when the
// gimmicks are installed on a board scene. It resets the bomb combo at the settled board, hands out combo
// IDs, arms colour-sweep bombs, counts the bombs made and gone off per kind (for the automatic player's
// summary) and returns the blasts and effects still playing when the board is cleared.
#include <map>
#include <string>

#include "puzzle/board/BoardServices.h"

namespace puzzle::board {
struct BoardScene;
}

namespace puzzle::gimmicks {

class BoardGimmicks : public board::IBoardGimmicks {
 public:
  void ClearForLevel() override;
  void ResetBombCombo() override;
  int GetNewComboID() override;
  bool IsColorSweepBomb(const board::Piece* piece) const override;
  bool ArmColorSweep(board::Piece* bomb, board::Slot* partner) override;
  void OnPieceGenerated(board::Piece* piece, const board::PieceInfo& info) override;

  // Bombs made since the engine started, by the enumerator name of their kind; their detonations are
  // counted by the detonation counter and summed here across levels.
  std::map<std::string, long long> BombsMade;
  std::map<std::string, long long> BombsDetonated;
  // Adds the detonation counter's counts of the level that ends to BombsDetonated.
  void CollectDetonations();
};

// Registers the gimmicks' pooled kinds (bombs, blasts, effects, telops), puts their managers on the board
// scene's root and installs BoardGimmicks as the board's gimmick service (or hands it to the layers'
// service when the layers were installed first). The tuning values are read from `settingsPath` when given
// (a missing or broken file is logged and keeps the defaults). Returns the service.
BoardGimmicks& InstallGimmicks(board::BoardScene& scene, const std::string& settingsPath = "");

}  // namespace puzzle::gimmicks
