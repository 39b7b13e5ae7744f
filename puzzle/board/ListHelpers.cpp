/*
 * Picks indexes by weight with draws from the engine's seeded random source, either one index from
 * integer weights or a full order from float weights, built by drawing, removing and drawing
 * again.
 */
#include "puzzle/board/ListHelpers.h"

namespace puzzle::board::ListSorter {

// Walks the running sum until it passes the draw. With weights {2, 0, 3} the draw is 0 to 4: 0 and
// 1 give index 0, 2 to 4 give index 2.
std::optional<int> GetWeightedRandomIndex(const std::vector<int>& weights) {
  long long total = 0;
  for (int w : weights) total += w;
  if (total <= 0) {
    engine::Log::Warn("weighted random index: total weight {} gives no choice", total);
    return std::nullopt;
  }
  const long long r = BoardRandom().Range(0, static_cast<int>(std::min<long long>(total, 0x7fffffff)));
  long long sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (r < sum) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::vector<int> GetWeightingRandomOrder(const std::vector<float>& weightList) {
  std::vector<IndexedWeight<float>> remaining;
  for (std::size_t i = 0; i < weightList.size(); ++i) remaining.push_back({static_cast<int>(i), weightList[i]});
  std::vector<int> order;
  while (!remaining.empty()) {
    float total = 0;
    for (auto& e : remaining) total += e.Weight;
    const float r = BoardRandom().Range(0.0f, total);
    float running = 0;
    // The last entry stands if no running sum reaches the draw, so each round removes one entry
    // and the loop ends.
    std::size_t pick = remaining.size() - 1;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      running += remaining[i].Weight;
      if (running >= r) {
        pick = i;
        break;
      }
    }
    order.push_back(remaining[pick].Index);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return order;
}

}  // namespace puzzle::board::ListSorter
