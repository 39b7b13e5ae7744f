#pragma once
// When the settled board has no possible move left, shows the stalemate banner and, at its marked moment,
// reshuffles the pieces of the current wave: lifts every shufflable piece, plants reach patterns of one
// colour so that a move exists, scatters the rest at random, moves every piece to its new slot and lets
// them land. The banner's animation is a timer here; its four marked moments call the same handlers.
#include <vector>

#include "engine/Disposable.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace puzzle::board {

class Slot;
class Piece;

class StalemateManager : public foundation::SingletonBehaviour<StalemateManager>, public foundation::IScriptTarget {
 public:
  // The scripts reach it as "StalemateManager".
  const foundation::ScriptBinding& GetBinding() const override;
  int m_miniReachNumber = 1;
  std::string m_onShuffleJSTrigger = "Shuffle";
  float m_pieceMoveDuration = 0.3f;
  engine::Ease m_pieceMoveEase = engine::Ease::Linear;
  // Banner timing: when the shuffle starts and when the banner hides, in seconds after it shows.
  float m_telopShuffleTime = 0.4f;
  float m_telopEndTime = 0.8f;
  // Reshuffles in a row (with no move between) that planted no reach; at the next stalemate past this the
  // board is taken as hopeless (no colour has three pieces, no pattern fits) and the level flow ends it.
  int m_unplantedRetryLimit = 3;

  std::vector<Slot*> ShufflingSlots;
  bool IsShufflable = true;
  bool IsTelopActive() const { return m_telopTime >= 0; }
  long long ShuffleCount = 0;

  bool RelocatePiecesIfStalemate(bool isForcibly);
  // The same check for a board that was built at rest (no stable report brings it). A board with a move is
  // left exactly as it was, its random draws too, so a seeded start plays as it did.
  bool RelocatePiecesIfStalemateAtStart();
  void ExecuteRelocate();
  void OnFinishShuffle();
  void SendShuffleTrigger();
  void DisableTelop() { m_telopTime = -1; }
  void Initialize();
  // Whether the last reshuffle planted at least one reach.
  bool LastPlanted() const { return m_lastPlanted; }

 protected:
  void AwakeChild() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  struct Move {
    Piece* piece;
    Slot* slot;
    engine::Vector3 from;
  };
  std::vector<Move> m_moves;
  float m_moveElapsed = 0;
  int m_shuffleCompletedSlotNumber = 0;
  float m_telopTime = -1;
  bool m_shuffleFired = false;
  bool m_lastPlanted = false;
  int m_unplantedInRow = 0;
  engine::Subscription m_levelInit;
  engine::Subscription m_consumeMove;
};

}  // namespace puzzle::board
