/*
 * Reads the coin continue offers from JSON text into the table the continue dialog uses.
 * ParseContinueOffers checks every member through Count and gives up at the first bad one, so a
 * caller gets the whole list or none.
 */
#include "puzzle/flow/ContinueOfferSource.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace puzzle::flow::gameover {

namespace {
// A member of PieceType (the board then decides whether it can make one).
bool IsPieceType(int type) {
  // Keep this in step with PieceType: an offer naming a number not listed here makes the whole
  // text fail.
  constexpr int kTypes[] = {0, 1, 10, 11, 12, 13, 14, 15, 50, 95, 100, 101, 102, 103, 104, 105, 106, 107, 150, 151};
  for (int t : kTypes)
    if (t == type) return true;
  return false;
}

// A missing optional member counts as 0, a missing required one gives none. Text and fractions
// such as 2.0 are refused. The range is checked before narrowing to int, so 1000000 passes and
// larger values cannot wrap.
std::optional<int> Count(const nlohmann::json& object, const char* key, bool required) {
  auto it = object.find(key);
  if (it == object.end()) return required ? std::nullopt : std::optional<int>(0);
  if (!it->is_number_integer()) return std::nullopt;
  const auto v = it->get<long long>();
  if (v < 0 || v > 1'000'000) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<std::vector<ContinueMaster>> Fail(const char* why) {
  engine::Log::Error("continue offers: {}; the scene's offers stay", why);
  return std::nullopt;
}
}  // namespace

std::optional<std::vector<ContinueMaster>> ParseContinueOffers(std::string_view text) {
  // Parsing with exceptions off marks bad text as discarded instead of throwing. An empty list is
  // valid and gives an empty table.
  auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_array()) return Fail("the text is not a JSON list");
  std::vector<ContinueMaster> offers;
  for (const auto& o : j) {
    if (!o.is_object()) return Fail("an offer is not an object");
    auto coin = Count(o, "Coin", true);
    auto moves = Count(o, "MoveCount", true);
    if (!coin || !moves) return Fail("an offer has no whole, non-negative Coin and MoveCount");
    ContinueMaster offer{*coin, *moves, {}};
    if (auto bonus = o.find("BonusPieces"); bonus != o.end()) {
      if (!bonus->is_array()) return Fail("BonusPieces is not a list");
      for (const auto& b : *bonus) {
        if (!b.is_object()) return Fail("a bonus piece is not an object");
        auto type = Count(b, "PieceType", true);
        auto number = Count(b, "Number", true);
        if (!type || !number || !IsPieceType(*type)) return Fail("a bonus piece has no piece type or number");
        offer.m_bonusPieces.push_back({static_cast<PieceType>(*type), *number});
      }
    }
    offers.push_back(std::move(offer));
  }
  return offers;
}

}  // namespace puzzle::flow::gameover
