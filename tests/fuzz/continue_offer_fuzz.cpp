// The continue offers of the master settings (a list of {"Coin", "MoveCount", "BonusPieces"}) as the
// game-over screen reads them: refused with a log line, or a table whose every offer is whole and within
// bounds, and whose lookup by continue count always lands on an offer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "puzzle/flow/ContinueOfferSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Log::SetConsoleOutput(false);
  using namespace puzzle::flow::gameover;
  auto offers = ParseContinueOffers(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!offers) return 0;
  for (const auto& o : *offers) {
    if (o.m_coin < 0 || o.m_moveCount < 0) std::abort();
    for (const auto& b : o.m_bonusPieces)
      if (b.m_number < 0) std::abort();
  }
  const int n = static_cast<int>(offers->size());
  for (int count : {-1, 0, n - 1, n, n + 1})
    if ((GetContinueItemData(*offers, count) != nullptr) != (n > 0)) std::abort();
  return 0;
}
