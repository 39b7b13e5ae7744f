#pragma once
// The heart shop: no screen of its own, a short conversation of message dialogs. A player without hearts
// is offered a refill for coins; one who lacks the coins is sent to the coin shop and then offered again.
#include "engine/Task.h"

namespace ui {

class HeartShop {
 public:
  static constexpr int k_CoinCost = 900;
  // The master setting "CoinCost", read anew at each use.
  static int CoinCost();

  static engine::Task<void> OpenTask();
  // One offer: true ends the conversation.
  static engine::Task<bool> HeartRecovery();
  // Pays and refills: true when refilled.
  static engine::Task<bool> RecoveryByCoin();
};

}  // namespace ui
