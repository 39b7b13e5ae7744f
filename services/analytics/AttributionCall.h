#pragma once
// The attribution milestones: daily activity, the first start, the end of the tutorial, the shop page,
// purchases, the clearing of story chapters and chosen levels, and three extra features. Each milestone has
// a keyword of the game's own; the table read from the content ("settings/Attribution.json": the tokens,
// the chapters by story list and id, the levels) turns it into the service's event token. Class-wide only:
// the tables are read once, before the first use, and only read afterwards. Events go to the engine's
// attribution backend; without one nothing is sent.
#include <filesystem>
#include <optional>
#include <string>

namespace services {

class AttributionCall {
 public:
  struct PurchaseParam {
    int m_revenue = 0;
    std::string m_currency;  // empty: yen
  };

  // Replaces the tables with those of `file`; false (with `error`, the tables left empty) when the file is
  // missing or broken: a token that is not 6 lower-case letters or digits, a chapter or level keyword
  // without a token. The first use without a call reads the content folder's file.
  static bool LoadTables(const std::filesystem::path& file, std::string* error = nullptr);

  // Throw std::out_of_range for a keyword without a token, before anything is sent.
  static void TrackEvent(const std::string& keyword);
  static void TrackEvent(const std::string& keyword, const std::string& paramKey, const std::string& paramValue);
  static void TrackEvent(const std::string& keyword, const PurchaseParam& purchaseParam);

  static void EventActiveDay();
  static void Event1stBoot();
  static void EventTutorial();
  static void EventPurchasePage();
  // The "(1st)" keywords go with every purchase, not only the first.
  static void EventPurchase(const PurchaseParam& purchaseParam);
  static void EventPack(const PurchaseParam& purchaseParam);
  static void EventPackLimit(const PurchaseParam& purchaseParam);
  static void EventStoryClear(int listID, int id);
  static void EventPuzzleClear(int level);
  static void EventTeachWord();
  static void EventFittingComplete();
  static void EventRemakeStart();

  // The keyword a cleared chapter or level sends; none for the others.
  static std::optional<std::string> ChapterKeyword(int listID, int id);
  static std::optional<std::string> LevelKeyword(int level);
};

}  // namespace services
