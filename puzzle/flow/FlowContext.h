#pragma once
// What every manager of the level flow reaches through: the settings, the app-state members the level
// reads and writes, the analytics it reports, the player-input lock, sound, the script and the board.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/appstate/AppData.h"
#include "puzzle/flow/FlowSettings.h"

namespace puzzle::board {
class BoardManager;
class Piece;
class Slot;
}  // namespace puzzle::board

namespace puzzle::flow {

// The application-state members the level flow touches; the app copies them to and from its saved data.
struct FlowAppState {
  int PuzzleLevel = 1;
  bool PuzzleMoveCountConsumed = false;
  foundation::DateTime LastPuzzlePlayUtc{};  // the first move of the last play; none before any play
  float PuzzleDifficulty = 0;                // the player's difficulty point
  int CurrentLevelPlay = 0;
  int CurrentLevelHeartBettingHeart = 0;
  bool IsHeartInvincible = false;
  bool PuzzleSuccess = false;
  int PuzzleSuccessDifficulty = 0;
  int PuzzleClearTotal = 0;
  int PuzzleFailTotal = 0;
  int CurrentLevelContinue = 0;
  long long NormalPieceDestroyTotal = 0;
  // The boosters chosen for this play, when the level runs without the app data.
  std::vector<foundation::BoostInfo> BoostItemBox;
};

struct AnalyticsEvent {
  std::string name;
  int level = 0;
  std::vector<std::pair<std::string, std::string>> data;
};

// The level's analytics events in order (tests and the summary read them); each is also reported to the
// app's analytics service, when one is registered, with the level number as "level": the level's start,
// completion, failure, quit and continue and the advert offer as those events, the rest as custom events.
class AnalyticsLog : public std::vector<AnalyticsEvent> {
 public:
  void push_back(AnalyticsEvent event);
};

struct FlowContext {
  FlowSettings settings = FlowSettings::Default();
  FlowAppState app;
  AnalyticsLog analytics;

  // The boost box: the app data's when it exists, else the level's own.
  std::vector<foundation::BoostInfo>& BoostItemBox();

  // Player input lock (counted); no-ops when no player control exists.
  static void LockControl();
  static void UnlockControl();
  static void PlaySe(const char* cue);
  static void SendScript(const std::string& line);
  static board::BoardManager* Board();
  // Whether the board can make a piece of the kind (its pool exists).
  static bool CanGenerate(PieceType type);
  // Puts a new piece of the kind into the slot in place of its piece, which leaves the board; null (and the
  // old piece kept) when none can be made.
  static board::Piece* ReplacePiece(board::Slot* slot, PieceType type);
  // A random order of a list (a fresh key per element).
  template <typename T>
  static void Shuffle(std::vector<T>& list);
};

void ShuffleIndices(std::vector<int>& order);
// The draws ShuffleIndices makes for `count` indices, without the order (for a caller that needs none).
void DrawShuffle(std::size_t count);
template <typename T>
void FlowContext::Shuffle(std::vector<T>& list) {
  std::vector<int> order(list.size());
  ShuffleIndices(order);
  std::vector<T> out;
  out.reserve(list.size());
  for (int i : order) out.push_back(list[static_cast<std::size_t>(i)]);
  list = std::move(out);
}

}  // namespace puzzle::flow
