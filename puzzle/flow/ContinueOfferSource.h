#pragma once
// Where the continue dialog's offers come from. The level flow only declares the source; the app
// implements it over the master data, so the offers can change without a new build. A scene without a
// source, or a source without offers, keeps the offers set in the scene.
#include <optional>
#include <string_view>
#include <vector>

#include "puzzle/flow/ContinueDialog.h"

namespace puzzle::flow::gameover {

class IContinueOfferSource {
 public:
  virtual ~IContinueOfferSource() = default;
  // The offers in order (one per coin continue); empty when there are none.
  virtual std::vector<ContinueMaster> ContinueOffers() = 0;
};

// Reads the offers from their JSON text: a list of {"Coin": n, "MoveCount": n, "BonusPieces":
// [{"PieceType": n, "Number": n}, ...]}, "BonusPieces" optional. None (logged) for text that is not such
// a list, for an offer without a whole non-negative price or move count, or for a bonus piece whose type
// is not a piece type or whose number is not whole and non-negative.
std::optional<std::vector<ContinueMaster>> ParseContinueOffers(std::string_view text);

}  // namespace puzzle::flow::gameover
