#pragma once
// Small list operations the board and its neighbours share: weighted random choices (ListSorter), a cyclic
// index, a no-duplicate append, shuffles and random picks (ListExtension), and the board's fixed numbers
// (ConstantValue). Every draw goes through the current engine's seeded random source.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace puzzle::board {

namespace ConstantValue {
inline constexpr int IPhoneXScreenHeight = 2436;
inline constexpr float IPhoneXSlotSize = 0.9f;
inline constexpr int SlotXNumberInWave = 11;
inline constexpr int SlotYNumberInWave = 9;
inline constexpr int SlotContentLayerNo = 10;
inline constexpr int FrontPieceLayerNo = 12;
}  // namespace ConstantValue

inline engine::Random& BoardRandom() { return engine::Engine::Current().random; }

namespace ListExtension {

template <typename T>
const T& LoopElementAt(const std::vector<T>& list, long long index) {
  if (list.empty()) throw std::invalid_argument("要素数が0のためアクセスできません");
  long long n = static_cast<long long>(list.size());
  long long i = index % n;
  if (i < 0) i += n;
  return list[static_cast<std::size_t>(i)];
}

template <typename T>
bool AddToNotDuplicate(std::vector<T>& list, const T& item) {
  if (std::find(list.begin(), list.end(), item) != list.end()) return false;
  list.push_back(item);
  return true;
}

// Swaps each position with a uniformly random position anywhere in the list.
template <typename T>
std::vector<T>& Shuffle(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(BoardRandom().Range(0, n))]);
  return list;
}

// The draws of a short random order: one key per item.
inline void RandomPermutationKeys(std::size_t n, std::uint64_t* keys) {
  auto& random = BoardRandom();
  for (std::size_t i = 0; i < n; ++i) keys[i] = random.NextUInt64();
}

// The place of each of `n` (at most 16) items in the order its keys make, ties kept in place.
inline void PlacesOfKeys(std::size_t n, const std::uint64_t* keys, std::size_t* places) {
  // Each item's place counted without branches (random keys defeat a sort's branch prediction): the
  // smaller keys ahead of it, and equal keys only from earlier items. One comparison per pair serves both:
  // the earlier item j is ahead of i exactly when i is not ahead of j.
  for (std::size_t i = 0; i < n; ++i) places[i] = 0;
  for (std::size_t i = 1; i < n; ++i)
    for (std::size_t j = 0; j < i; ++j) {
      const std::size_t earlierAhead = static_cast<std::size_t>(keys[j] <= keys[i]);
      places[i] += earlierAhead;
      places[j] += 1 - earlierAhead;
    }
}

// The order (the item at each place) the keys make.
inline void PermutationOfKeys(std::size_t n, const std::uint64_t* keys, std::size_t* order) {
  std::size_t places[16];
  PlacesOfKeys(n, keys, places);
  for (std::size_t i = 0; i < n; ++i) order[places[i]] = i;
}

// The places of `n` (at most 16) items in a random order, by one draw each: the permutation both forms of
// RandomOrder use for short lists.
inline void RandomPlaces(std::size_t n, std::size_t* places) {
  std::uint64_t keys[16] = {};
  RandomPermutationKeys(n, keys);
  PlacesOfKeys(n, keys, places);
}

// RandomOrder of a fixed short list into a caller's array (no heap; the same draws and order).
template <typename T, std::size_t N>
void RandomOrderInto(const T (&list)[N], T (&out)[N]) {
  static_assert(N <= 16);
  std::size_t places[N];
  RandomPlaces(N, places);
  for (std::size_t i = 0; i < N; ++i) out[places[i]] = list[i];
}

// A copy ordered by a fresh random key per element (every order equally likely).
template <typename T>
std::vector<T> RandomOrder(std::vector<T> list) {
  if (list.size() <= 16) {
    // Short lists (the direction lists, every search step) sort in place without a heap buffer; the same
    // keys in the same stable order.
    std::size_t places[16], order[16];
    const std::size_t n = list.size();
    RandomPlaces(n, places);
    for (std::size_t i = 0; i < n; ++i) order[places[i]] = i;
    std::vector<T> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(std::move(list[order[i]]));
    return out;
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(BoardRandom().NextUInt64(), i);
  std::stable_sort(keys.begin(), keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(list.size());
  for (auto& k : keys) out.push_back(std::move(list[k.second]));
  return out;
}

// The element at `targetNo`, removing the first element equal to it.
template <typename T>
T GetAndRemove(std::vector<T>& list, int targetNo) {
  if (targetNo < 0 || targetNo >= static_cast<int>(list.size())) {
    engine::Log::Error("リストの範囲を超えています！(ListCount : {}, No : {})", list.size(), targetNo);
    throw std::out_of_range("list index out of range");
  }
  T item = list[static_cast<std::size_t>(targetNo)];
  list.erase(std::find(list.begin(), list.end(), item));
  return item;
}
template <typename T>
T Dequeue(std::vector<T>& list) { return GetAndRemove(list, 0); }
template <typename T>
T Pop(std::vector<T>& list) { return GetAndRemove(list, static_cast<int>(list.size()) - 1); }

template <typename T>
const T& GetAtRandom(const std::vector<T>& list) {
  if (list.empty()) {
    engine::Log::Error("リストが空です！");
    throw std::out_of_range("list is empty");
  }
  return list[static_cast<std::size_t>(BoardRandom().Range(0, static_cast<int>(list.size())))];
}
template <typename T>
T GetAndRemoveAtRandom(std::vector<T>& list) {
  T item = GetAtRandom(list);
  list.erase(std::find(list.begin(), list.end(), item));
  return item;
}

}  // namespace ListExtension

namespace ListSorter {

template <typename W>
struct IndexedWeight {
  int Index = 0;
  W Weight{};
};

// The index drawn in proportion to the weights; no choice when the weights sum to zero or less, so a
// caller can never index one past the end.
std::optional<int> GetWeightedRandomIndex(const std::vector<int>& weights);

// Indexes drawn without replacement, heavier first by tendency; weight-0 entries after the others.
std::vector<int> GetWeightingRandomOrder(const std::vector<float>& weightList);

template <typename T>
std::vector<T> GetWeightingRandomList(const std::vector<T>& list, const std::vector<float>& weightList) {
  std::vector<T> out;
  for (int i : GetWeightingRandomOrder(weightList))
    if (i < static_cast<int>(list.size())) out.push_back(list[static_cast<std::size_t>(i)]);
  return out;
}

}  // namespace ListSorter

}  // namespace puzzle::board
