#pragma once
// The player's stock as the level's player side sees it: item counts, coins and hearts from the
// foundation's inventory and app data. A level scene without the app state (a bare test board) reads every
// count as 0 and hearts as unlimited; an inventory that refuses a key (no master record) logs and reads 0,
// so a missing record never ends a level.
#include <string>
#include <vector>

#include "foundation/appstate/AppData.h"

namespace puzzle::flow {

class PlayerStock {
 public:
  static foundation::AppData* App() { return foundation::AppData::Instance(); }
  static int Get(const std::string& key);
  // Takes `amount` when the player owns that many; false (nothing taken) otherwise.
  static bool Consume(const std::string& key, int amount, const std::string& context);
  static void Add(const std::string& key, int amount, const std::string& context);
  // One heart for a booked failure: false when none was left; true while unlimited or without app state.
  static bool ConsumeHeart();
  static bool HasHeart();
  static int ViewHeartCount();
};

}  // namespace puzzle::flow
