/*
 * Gives the puzzle access to the player's items and hearts. Item calls turn an inventory exception
 * into a log line and a plain result, so callers need no handling of their own.
 */
#include "puzzle/flow/PlayerStock.h"

#include <exception>

#include "engine/Log.h"
#include "foundation/appstate/Inventory.h"

namespace puzzle::flow {

int PlayerStock::Get(const std::string& key) {
  if (key.empty()) return 0;
  try {
    return foundation::Inventory::Get(key);
  } catch (const std::exception& e) {
    engine::Log::Warn("PlayerStock.Get: {}", e.what());
    return 0;
  }
}

bool PlayerStock::Consume(const std::string& key, int amount, const std::string& context) {
  // Nothing to pay counts as paid, without touching the inventory.
  if (amount <= 0) return true;
  // A failed read counts as 0, so it refuses the purchase.
  if (Get(key) < amount) return false;
  try {
    foundation::Inventory::Consume(key, amount, context);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("PlayerStock.Consume: {}", e.what());
    return false;
  }
}

void PlayerStock::Add(const std::string& key, int amount, const std::string& context) {
  try {
    foundation::Inventory::Add(key, amount, context, false);
  } catch (const std::exception& e) {
    engine::Log::Error("PlayerStock.Add: {}", e.what());
  }
}

bool PlayerStock::ConsumeHeart() {
  auto* app = App();
  // Without an app hearts are not limited: consuming succeeds and HasHeart is true, though the
  // count to show is 0.
  if (!app) return true;
  try {
    return app->ConsumeHeart();
  } catch (const std::exception& e) {
    engine::Log::Error("PlayerStock.ConsumeHeart: {}", e.what());
    return true;
  }
}

bool PlayerStock::HasHeart() {
  auto* app = App();
  return !app || app->HasHeart();
}

int PlayerStock::ViewHeartCount() {
  auto* app = App();
  return app ? app->ViewHeartCount() : 0;
}

}  // namespace puzzle::flow
