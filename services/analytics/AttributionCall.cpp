/*
 * Turns named game moments into attribution events, translating a readable keyword into the
 * six-character token that the backend receives. The tables behind this come from a JSON file,
 * read on the first lookup unless LoadTables has already installed a set, and they are shared by
 * the whole process. Story and puzzle clears take one step more: their numbers select a keyword,
 * and that keyword selects the token. A number without a row sends nothing, while a keyword
 * without a token throws.
 */
#include "services/analytics/AttributionCall.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/services/AnalyticsBackend.h"
#include "foundation/appstate/AppData.h"

namespace services {
namespace {

// Chapters and levels store keywords, not tokens, so a clear needs two lookups: the pair {listId,
// id} or the level gives a keyword, and s_KeywordTokenMap gives its token.
struct Tables {
  std::map<std::string, std::string> s_KeywordTokenMap;
  std::map<std::pair<int, int>, std::string> chapters;
  std::map<int, std::string> levels;
  // Means that a load was attempted, not that it succeeded; after a failure it is true while the
  // maps are empty.
  bool loaded = false;
};

Tables& TheTables() {
  static Tables tables;
  return tables;
}

std::mutex& LoadMutex() {
  static std::mutex m;
  return m;
}

bool IsToken(const std::string& token) {
  if (token.size() != 6) return false;
  for (char c : token)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Stops at the first bad entry with error set and out possibly half filled, so callers parse into
// a local Tables and install it only on success.
bool Parse(const std::string& text, Tables& out, std::string& error) {
  // With exceptions turned off, malformed text yields a discarded value, which is not an object
  // and so fails the next check.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("tokens") || !json["tokens"].is_object()) {
    error = "no object \"tokens\"";
    return false;
  }
  for (const auto& [keyword, token] : json["tokens"].items()) {
    if (!token.is_string() || !IsToken(token.get<std::string>())) {
      error = "the token of \"" + keyword + "\" is not 6 lower-case letters or digits";
      return false;
    }
    out.s_KeywordTokenMap[keyword] = token.get<std::string>();
  }
  // Rejects rows whose keyword has no token, so the tokens must be read before the rows. This
  // keeps a keyword found through a chapter or level from throwing in TokenOf.
  const auto keywordOf = [&](const nlohmann::json& row, const char* table) -> std::optional<std::string> {
    if (!row.is_object() || !row.contains("keyword") || !row["keyword"].is_string()) {
      error = std::string(table) + ": a row without a keyword";
      return std::nullopt;
    }
    const auto keyword = row["keyword"].get<std::string>();
    if (!out.s_KeywordTokenMap.count(keyword)) {
      error = std::string(table) + ": the keyword \"" + keyword + "\" has no token";
      return std::nullopt;
    }
    return keyword;
  };
  const auto intOf = [](const nlohmann::json& row, const char* key) -> std::optional<int> {
    if (!row.contains(key) || !row[key].is_number_integer()) return std::nullopt;
    const auto v = row[key].get<long long>();
    // The range is checked while the value is still a long long, so the narrowing below cannot
    // change it: 1000000 passes, 1000001 is refused. A number written as 2.0 already failed the
    // integer test.
    if (v < 0 || v > 1'000'000) return std::nullopt;
    return static_cast<int>(v);
  };
  for (const auto& row : json.value("chapters", nlohmann::json::array())) {
    auto keyword = keywordOf(row, "chapters");
    if (!keyword) return false;
    auto list = intOf(row, "listId"), id = intOf(row, "id");
    if (!list || !id) {
      error = "chapters: \"" + *keyword + "\" needs a whole \"listId\" and \"id\" from 0 to 1000000";
      return false;
    }
    // If two rows have the same listId and id, the later one wins.
    out.chapters[{*list, *id}] = *keyword;
  }
  for (const auto& row : json.value("levels", nlohmann::json::array())) {
    auto keyword = keywordOf(row, "levels");
    if (!keyword) return false;
    auto level = intOf(row, "level");
    if (!level) {
      error = "levels: \"" + *keyword + "\" needs a whole \"level\" from 0 to 1000000";
      return false;
    }
    out.levels[*level] = *keyword;
  }
  return true;
}

const Tables& Loaded() {
  // Held during the file read too, so threads arriving during the first load wait for it instead
  // of reading the file again.
  std::lock_guard lock(LoadMutex());
  Tables& tables = TheTables();
  if (!tables.loaded) {
    // Set before reading, so a missing or invalid file is logged once and not retried at every
    // event.
    tables.loaded = true;
    std::filesystem::path folder = engine::Engine::HasCurrent() ? engine::Assets::Get().contentFolder() : "";
    if (folder.empty()) folder = "content";
    const auto file = folder / "settings" / "Attribution.json";
    const auto text = engine::Files::ReadFile(file);
    std::string error = "cannot be read";
    Tables read;
    if (text && Parse(*text, read, error)) {
      // The move replaces the whole struct including the flag, so without this line the next call
      // would load again.
      read.loaded = true;
      tables = std::move(read);
    } else {
      engine::Log::Error("AttributionCall: {}: {}", file.string(), error);
    }
  }
  return tables;
}

// Runs before Send looks for an engine, so an unknown keyword throws std::out_of_range even when
// nothing could be sent.
const std::string& TokenOf(const std::string& keyword) {
  const auto& map = Loaded().s_KeywordTokenMap;
  auto it = map.find(keyword);
  if (it == map.end()) throw std::out_of_range("AttributionCall: the keyword \"" + keyword + "\" has no event token");
  return it->second;
}

// Without a current engine or a registered backend the event is dropped silently; it is not
// queued.
void Send(engine::AttributionEvent event) {
  if (!engine::Engine::HasCurrent()) return;
  if (auto* backend = engine::Engine::Current().GetService<engine::IAttributionBackend>()) backend->TrackEvent(event);
}

}  // namespace

bool AttributionCall::LoadTables(const std::filesystem::path& file, std::string* error) {
  std::string why = "cannot be read";
  Tables read;
  const auto text = engine::Files::ReadFile(file);
  const bool ok = text && Parse(*text, read, why);
  std::lock_guard lock(LoadMutex());
  // A failed load also discards the tables held before, leaving them empty.
  TheTables() = ok ? std::move(read) : Tables{};
  // Set on failure as well, so that Loaded does not replace this result with the default file.
  TheTables().loaded = true;
  if (!ok && error) *error = file.string() + ": " + why;
  return ok;
}

void AttributionCall::TrackEvent(const std::string& keyword) { Send({TokenOf(keyword), {}, std::nullopt, ""}); }

void AttributionCall::TrackEvent(const std::string& keyword, const std::string& paramKey, const std::string& paramValue) {
  Send({TokenOf(keyword), {{paramKey, paramValue}}, std::nullopt, ""});
}

void AttributionCall::TrackEvent(const std::string& keyword, const PurchaseParam& p) {
  // An empty currency is sent as "JPY"; any other text passes unchanged.
  Send({TokenOf(keyword), {}, static_cast<double>(p.m_revenue), p.m_currency.empty() ? "JPY" : p.m_currency});
}

void AttributionCall::EventActiveDay() { TrackEvent("active-day"); }
void AttributionCall::Event1stBoot() {
  auto* app = foundation::AppData::TryInstance();
  // Without an AppData instance the event still goes out, with an empty "PublicID".
  TrackEvent("1st-boot", "PublicID", app ? app->PublicId() : std::string());
}
void AttributionCall::EventTutorial() { TrackEvent("Tutorial"); }
void AttributionCall::EventPurchasePage() { TrackEvent("Purchase_Page"); }
void AttributionCall::EventPurchase(const PurchaseParam& p) {
  TrackEvent("Purchase(1st)", p);
  TrackEvent("Purchase", p);
}
void AttributionCall::EventPack(const PurchaseParam& p) {
  TrackEvent("Pack(1st)", p);
  TrackEvent("Pack", p);
}
void AttributionCall::EventPackLimit(const PurchaseParam& p) {
  TrackEvent("Pack(LIMIT-1st)", p);
  TrackEvent("Pack(LIMIT)", p);
}
// For listID 2 and id 5, a row {2, 5} sends that row's keyword; with no such row the call does
// nothing.
void AttributionCall::EventStoryClear(int listID, int id) {
  if (auto keyword = ChapterKeyword(listID, id)) TrackEvent(*keyword);
}
void AttributionCall::EventPuzzleClear(int level) {
  if (auto keyword = LevelKeyword(level)) TrackEvent(*keyword);
}
void AttributionCall::EventTeachWord() { TrackEvent("Extra_kotoba"); }
void AttributionCall::EventFittingComplete() { TrackEvent("Extra_kigae"); }
void AttributionCall::EventRemakeStart() { TrackEvent("Extra_moyougae"); }

std::optional<std::string> AttributionCall::ChapterKeyword(int listID, int id) {
  const auto& chapters = Loaded().chapters;
  auto it = chapters.find({listID, id});
  if (it == chapters.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> AttributionCall::LevelKeyword(int level) {
  const auto& levels = Loaded().levels;
  auto it = levels.find(level);
  if (it == levels.end()) return std::nullopt;
  return it->second;
}

}  // namespace services
