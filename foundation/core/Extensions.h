#pragma once
// Small stateless helpers used across the game: range tests, version comparison, JSON-shape tests,
// trimming of built text, a weighted index pick, collection fillers and a safe directory creation.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {
class GameObject;
}

namespace foundation {

namespace ValueExtensions {
// Bounds given the wrong way round are swapped first; the lower bound is included, the upper is not.
template <class T>
bool IsBetween(const T& value, T lower, T higher) {
  if (higher < lower) std::swap(lower, higher);
  return !(value < lower) && value < higher;
}
}  // namespace ValueExtensions

namespace StringExtensions {
inline bool IsNullOrEmpty(std::string_view source) { return source.empty(); }
inline bool IsValid(std::string_view source) { return !source.empty(); }
// Negative, 0 or positive. Versions with different numbers of parts compare by the count of parts
// alone; otherwise part by part as decimal integers. A part that is not a decimal integer throws
// std::invalid_argument.
int VersionCheck(std::string_view v1, std::string_view v2);
// The shape only: "…", […] or {…}; the content is not parsed.
bool IsJson(std::string_view str);
}  // namespace StringExtensions

namespace StringBuilderExtensions {
// Removes every trailing character that is one of trimChars; the start is untouched.
std::string& Trim(std::string& sb, std::string_view trimChars);
inline std::string& Trim(std::string& sb, char trimChar) { return Trim(sb, std::string_view(&trimChar, 1)); }
}  // namespace StringBuilderExtensions

namespace RandomExtensions {
// Draws an int in [0, maxExclusive); the game passes its seeded random source.
using RangeSource = std::function<int(int minInclusive, int maxExclusive)>;
// Index picked with probability proportional to its weight. n <= 1 gives n - 1 without drawing; a sum
// of weights that is not positive gives n - 1 without drawing (there is nothing to draw from).
int WeightedRandom(std::span<const int> weights, const RangeSource& range);
}  // namespace RandomExtensions

// Adds every pair with a plain insert: a key already present throws InvalidOperationException.
template <class Map>
void AddRange(Map& dst, const Map& src);

template <class Container, class Items>
void AppendRange(Container& c, const Items& items) {
  for (const auto& item : items) c.insert(c.end(), item);
}

namespace GameObjectExtensions {
// Puts the object and all its descendants on `layer`.
void SetLayerRecursively(engine::GameObject* go, int layer);
}  // namespace GameObjectExtensions

namespace DirectoryUtils {
// Creates the directory with its missing parents; gives its path when it was created, none when it
// already existed.
std::optional<std::filesystem::path> SafeCreateDirectory(const std::filesystem::path& path);
}  // namespace DirectoryUtils

}  // namespace foundation

#include "foundation/core/Exceptions.h"

namespace foundation {
template <class Map>
void AddRange(Map& dst, const Map& src) {
  for (const auto& [k, v] : src) {
    if (dst.find(k) != dst.end())
      throw InvalidOperationException("An item with the same key has already been added. Key: " + std::string(k));
    dst.emplace(k, v);
  }
}
}  // namespace foundation
