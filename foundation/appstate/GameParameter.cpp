/*
 * Loads the game parameters from a JSON asset and answers display questions from them: how a
 * number is written and which address a page label leads to. LoadFile only builds and checks the
 * object; the caller owns it, and Instance returns it only after Setup. The limit and page lookups
 * scan their lists in order, so the first match wins, and throw when there is none.
 */
#include "foundation/appstate/GameParameter.h"

#include <optional>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/Files.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Singleton.h"

namespace foundation {
namespace {
struct GameParameterRegistration {
  GameParameter* instance = nullptr;
};
}  // namespace

std::unique_ptr<GameParameter> GameParameter::LoadFile(const std::filesystem::path& file) {
  const std::optional<std::string> text = engine::Files::ReadFile(file);
  if (!text) throw std::runtime_error(fmt::format("GameParameter: cannot read {}", file.string()));
  auto params = std::make_unique<GameParameter>();
  try {
    FromJsonOverwrite(*text, *params);
  } catch (const std::exception& e) {
    throw std::runtime_error(fmt::format("GameParameter: {} does not read ({})", file.string(), e.what()));
  }
  // GetLimit throws for a category without a limit, so a gap is caught here at load time and not
  // at the first number shown.
  for (std::string_view category : ExpectedCategories) {
    bool found = false;
    for (const auto& l : params->CategoryLimits) found = found || l.category == category;
    if (!found) throw std::runtime_error(fmt::format("GameParameter: {} has no limit for \"{}\"", file.string(), category));
  }
  return params;
}

void GameParameter::Setup() { Singleton<GameParameterRegistration>::Instance().instance = this; }

void GameParameter::Clear() {
  auto& r = Singleton<GameParameterRegistration>::Instance();
  // An asset that has since been replaced by another Setup leaves the newer registration alone.
  if (r.instance == this) r.instance = nullptr;
}

GameParameter* GameParameter::Instance() { return Singleton<GameParameterRegistration>::Instance().instance; }

const CategoryLimitSet& GameParameter::GetLimit(std::string_view category) const {
  for (const auto& l : CategoryLimits)
    if (l.category == category) return l;
  throw std::out_of_range(fmt::format("no category limit \"{}\"", category));
}

std::string GameParameter::GroupDigits(long long value) {
  // Negating after the cast to unsigned keeps the smallest long long well defined.
  std::string digits = fmt::format("{}", value < 0 ? -static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value));
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes in wherever a multiple of three digits remains: 1234567 has n = 7, so before i
    // = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

std::string GameParameter::GetValueString(std::string_view category, int value) const {
  const CategoryLimitSet& limit = GetLimit(category);
  // The limit itself still prints as a number: with displayLimit 999, 999 is shown and 1000 gives
  // displayLimitString.
  if (value > limit.displayLimit) return limit.displayLimitString;
  if (category == "Coin" || category == "Star") return GroupDigits(value);
  return fmt::format("{}", value);
}

std::pair<std::string, std::string> GameParameter::GetWebViewInfo(std::string_view label) const {
  for (const auto& entry : WebViewURLs) {
    if (entry.name != label) continue;
    for (auto prefix : AddressPrefixes)
      if (entry.URL.starts_with(prefix)) return {entry.URL, entry.displayName};
    // Other entries are appended to the host as they stand, with no separator added; without a
    // host service the entry's text is returned alone.
    auto* host = FindService<IInformationHost>();
    return {(host ? host->GetInformationHost() : std::string()) + entry.URL, entry.displayName};
  }
  throw std::out_of_range(fmt::format("no web page \"{}\"", label));
}

}  // namespace foundation
