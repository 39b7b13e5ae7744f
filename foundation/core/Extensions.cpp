/*
 * Holds small independent helpers for version texts, string checks, weighted picks, directories
 * and object layers. Of these, VersionCheck alone builds on the two local functions, splitting
 * with Split and reading numbers with ParsePart.
 */
#include "foundation/core/Extensions.h"

#include "engine/GameObject.h"

#include <charconv>
#include <vector>

namespace foundation {
namespace {

// Empty parts are kept, so "1..2" gives three. The parts are views into `s` and must not outlive
// its text.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return parts;
}

int ParsePart(std::string_view part) {
  std::string_view digits = part;
  // from_chars accepts a minus but no plus, so a leading plus is removed first.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size())
    throw std::invalid_argument("version part is not a decimal integer: \"" + std::string(part) + "\"");
  return v;
}

}  // namespace

int StringExtensions::VersionCheck(std::string_view v1, std::string_view v2) {
  auto a = Split(v1, '.');
  auto b = Split(v2, '.');
  // The part count decides before any number is read: "1.2" against "1.2.0" gives -1.
  if (a.size() != b.size()) return static_cast<int>(a.size()) - static_cast<int>(b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    int x = ParsePart(a[i]);
    int y = ParsePart(b[i]);
    // Compares as numbers, so "1.10" ranks above "1.9".
    if (x != y) return x - y;
  }
  return 0;
}

// Looks at the outer characters alone; the content is not parsed.
bool StringExtensions::IsJson(std::string_view s) {
  if (s.empty()) return false;
  return (s.front() == '"' && s.back() == '"') || (s.front() == '[' && s.back() == ']') ||
         (s.front() == '{' && s.back() == '}');
}

std::string& StringBuilderExtensions::Trim(std::string& sb, std::string_view trimChars) {
  while (!sb.empty() && trimChars.find(sb.back()) != std::string_view::npos) sb.pop_back();
  return sb;
}

// Gives -1 for no weights, and the last index when the sum is not positive.
int RandomExtensions::WeightedRandom(std::span<const int> weights, const RangeSource& range) {
  const int n = static_cast<int>(weights.size());
  if (n <= 1) return n - 1;
  long long sum = 0;
  for (int w : weights) sum += w;
  if (sum <= 0) return n - 1;
  if (sum > INT32_MAX) sum = INT32_MAX;
  const int r = range(0, static_cast<int>(sum));
  long long running = 0;
  for (int i = 0; i < n; ++i) {
    running += weights[i];
    // With weights 1 and 3, a draw of 0 picks index 0 and draws 1 to 3 pick index 1.
    if (running > r) return i;
  }
  return n - 1;
}

// Gives the path only when this call succeeds in creating it; an existing path and a failure both
// give none.
std::optional<std::filesystem::path> DirectoryUtils::SafeCreateDirectory(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return std::nullopt;
  std::filesystem::create_directories(path, ec);
  if (ec) return std::nullopt;
  return path;
}

void GameObjectExtensions::SetLayerRecursively(engine::GameObject* go, int layer) {
  go->SetLayer(layer);
  for (auto* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}

}  // namespace foundation
