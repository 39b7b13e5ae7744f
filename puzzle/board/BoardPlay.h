#pragma once
// Puts the play side of the board in place: the match, reach, swap, input, stalemate, suggestion and
// cursor managers on the board's root, and the board's play service that routes the board core's calls
// (match search after a landing, pending-match queries, stalemate, warning areas) to them.
#include <string>

#include "puzzle/board/BoardScene.h"
#include "puzzle/board/BoardServices.h"

namespace puzzle::board {

class MatchManager;
class ReachManager;
class SwapManager;
class PlayerControl;
class StalemateManager;
class Suggester;
class SlotCursorIndicator;
class DifficultyModulator;

class BoardPlay : public IBoardPlay {
 public:
  void ActivateWaitingMatches() override;
  void SearchMatchAfterFit(Slot* slot) override;
  bool HasMatchAt(Slot* slot) override;
  bool IsInMatch(engine::Vector2Int position) const override;
  bool IsSlotSwapping(const Slot* slot) const override;
  bool RelocatePiecesIfStalemate() override;
  void SetShufflable(bool value) override;
  void TryActivateMatchForcibly(Piece* piece) override;
  void UpdateWarningArea(Slot* slot, WarningArea& reach, WarningArea& match) override;
  std::vector<InitialReachInfo> GetInitialReachInfo() override;
  std::vector<ReachCandidate> GetReachPattern2(Slot* swapTarget, const InitialReachInfo& info,
                                               const std::vector<Slot*>& candidates,
                                               const std::vector<engine::Vector2Int>& frontLayerCells) override;
  std::optional<int> DequeuePieceGenerationBonus() override;
};

struct BoardPlayScene {
  MatchManager* matches = nullptr;
  ReachManager* reach = nullptr;
  SwapManager* swap = nullptr;
  PlayerControl* control = nullptr;
  StalemateManager* stalemate = nullptr;
  Suggester* suggester = nullptr;
  SlotCursorIndicator* cursor = nullptr;
  DifficultyModulator* difficulty = nullptr;

  // Adds the play managers to the scene's root and installs the play service. The bomb rules are read from
  // `bombRulesPath` when given (a missing or broken file is logged and leaves no rules: no bombs earned).
  static BoardPlayScene Add(BoardScene& scene, const std::string& bombRulesPath = "");
};

}  // namespace puzzle::board
