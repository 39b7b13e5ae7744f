/*
 * Runs the refill as a loop of offers: OpenTask repeats HeartRecovery until it returns true, and
 * HeartRecovery hands an accepted offer to RecoveryByCoin. A false result arises only from a lack
 * of coins and brings the offer back.
 */
#include "ui/shop/HeartShop.h"

#include <stdexcept>
#include <string>

#include "boot/BootScreens.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "net/masterdata/MstSettings.h"
#include "ui/shop/CoinShop.h"

namespace ui {
namespace {

engine::Task<int> Message(std::string key, std::vector<std::string> values = {}) {
  auto open = boot::ScreensOrHeadless().OpenTask(std::move(key), std::move(values));
  co_return co_await open;
}

foundation::AppData& App() {
  auto* app = foundation::AppData::Instance();
  if (!app) throw std::runtime_error("the heart shop needs the app data");
  return *app;
}

}  // namespace

int HeartShop::CoinCost() { return net::MstSettings::GetValue<int>("CoinCost", k_CoinCost); }

engine::Task<void> HeartShop::OpenTask() {
  if (App().HasHeart()) {
    auto shown = Message("heart_comment");
    co_await shown;
    co_return;
  }
  for (;;) {
    auto offer = HeartRecovery();
    if (co_await offer) break;
  }
}

engine::Task<bool> HeartShop::HeartRecovery() {
  auto ask = Message("heart_recovery", {std::to_string(CoinCost())});
  const int r = co_await ask;
  // Answer 1 accepts; any other answer ends the conversation without paying.
  if (r == 1) {
    auto pay = RecoveryByCoin();
    co_return co_await pay;
  }
  co_return true;
}

engine::Task<bool> HeartShop::RecoveryByCoin() {
  const int cost = CoinCost();
  const int max = App().HeartCountMax();
  // A balance equal to the cost is enough: with a cost of 900, 900 pays and 899 does not.
  // Declining the coin shop also returns false, so the offer appears again.
  if (foundation::Inventory::Get("Coin") < cost) {
    auto ask = Message("coin_short");
    if (co_await ask == 0) {
      auto shop = CoinShop::TryOpenTask();
      co_await shop;
    }
    co_return false;
  }
  foundation::Inventory::Consume("Coin", cost, "HeartShop");
  App().AddHeart(max);
  auto told = Message("heart_recovery_comp");
  co_await told;
  co_return true;
}

}  // namespace ui
