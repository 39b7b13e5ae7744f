#pragma once
// Finds matches and turns them into destruction. It searches from one slot at a time for lines of three or
// more through it and for 2x2 squares containing it, keeps the matches found and not yet activated,
// resolves pending matches that share pieces in favour of the stronger one, holds back a match that is
// about to grow once the falling pieces arrive, and activates matches, counting the activations of one
// move as a combo with a rising cue. It also judges which bomb a match earns and how strong it is, and
// moves the pieces that gather towards a bomb's slot.
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "foundation/core/Singleton.h"
#include "puzzle/board/BoardElement.h"
#include "puzzle/board/Direction.h"
#include "puzzle/board/Match.h"

namespace puzzle::board {

class Slot;
class Piece;
class PredictionSlot;

class MatchManager : public foundation::SingletonBehaviour<MatchManager> {
 public:
  static constexpr int StraightMatchMini = 3;
  static constexpr int SquareMatchMini = 2;

  std::vector<BombGenerateDataByMatch> m_bombGenerateDatasByMatch;
  float m_predictionMatchActivateDelay = 0.15f;
  float PredictionMatchActivateDelay() const { return m_predictionMatchActivateDelay; }

  int MatchCombo = 0;
  std::vector<std::shared_ptr<Match>> Matches;
  std::vector<std::shared_ptr<Match>> SkipMatches;

  using Bans = std::vector<Vector2Int>;
  std::shared_ptr<Match> SearchMatch(ISlot* baseSlot, bool isUpdateInfo, const Bans* banSlots);
  std::shared_ptr<Match> SearchPredictionMatch(PredictionSlot* baseSlot);
  void SearchStraightMatch(ISlot* baseSlot, Match* match, bool isVertical, const Bans* banSlots);
  std::shared_ptr<Match> SearchSquareMatch(ISlot* baseSlot, Direction::Type direction, const Bans* banSlots);
  bool IsValidMatchTarget(ISlot* baseSlot, ISlot* targetSlot, const Bans* banSlots) const;
  void SolveMatchOverlap();
  PieceType GudgeBombType(const Match& match) const;
  static int GetMatchPriority(const Match* match);
  bool ActivateMatch(const std::shared_ptr<Match>& match, bool isIgnoreWait);
  bool ActivateMatch(Slot* slot);
  bool TryActivateMatchForcibly(Piece* piece);
  bool IsInMatch(const ISlot* slot) const;
  bool IsInMatch(Vector2Int position) const;
  // The search after a piece came to rest: follow-ups from the match's other cells, then overlaps.
  void SearchMatchAfterFit(Slot* slot);
  // Every pending match, delay ignored (the board has settled).
  void ActivateWaitingMatches();
  void Initialize();
  void ResetComboNumber() { MatchCombo = 0; }

  // Moves a matched piece to the bomb's slot, then hits the slot it was matched in.
  void StartGathering(Piece* piece, Slot* matchedSlot, engine::Vector3 to);
  std::size_t GatheringCount() const { return m_gatherings.size(); }

  // Activations of all moves so far (for summaries).
  long long TotalActivations = 0;

 protected:
  void AwakeChild() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void PlayComboCue();
  void RemoveDone();

  struct Gathering {
    Piece* piece;
    Slot* slot;
    engine::Vector3 from, to;
    float elapsed;
  };
  std::vector<Gathering> m_gatherings;
  engine::Subscription m_levelInit;
};

}  // namespace puzzle::board
