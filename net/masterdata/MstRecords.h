#pragma once
// The master-data record kinds and their table classes, except the settings (MstSettings.h). Each record
// is a plain class whose fields are named exactly as the members of its JSON object in the table text;
// its field table drives both the reading and the script accessor's writing. Records are read-only to
// the game, except MstPurchase::Limit, which the shop overwrites with the server's remaining count.
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "foundation/core/Reflect.h"
#include "net/masterdata/BaseMstPackage.h"

namespace net {

using foundation::Field;

// An item that can be owned, given or used. Category keys with rules of their own: "Coin", "Heart",
// "HeartInvincible", "Furniture", "Costume".
struct MstItem : IMst {
  static constexpr std::string_view kTypeName = "MstItem";
  std::string id;
  std::string name;
  std::string parameter;  // JSON text whose form depends on the item's use
  std::string category;   // an MstCategory key
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstItem::id), Field("name", &MstItem::name),
                           Field("parameter", &MstItem::parameter), Field("category", &MstItem::category),
                           Field("StartDate", &MstItem::StartDate), Field("EndDate", &MstItem::EndDate));
  }
};

struct MstCategory : IMst {
  static constexpr std::string_view kTypeName = "MstCategory";
  std::string id;
  std::string description;  // the heading of a group of presents

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstCategory::id), Field("description", &MstCategory::description));
  }
};

struct MstAchievement : IMst {
  static constexpr std::string_view kTypeName = "MstAchievement";
  // One granted reward; also the general form of a reward that the shop and the reward dialogs pass on.
  struct RewardItem {
    std::string item;  // an item master id, or "Coin"
    int count = 0;
    static constexpr auto Fields() {
      return std::make_tuple(Field("item", &RewardItem::item), Field("count", &RewardItem::count));
    }
  };
  std::string id;
  std::string title;
  std::string category;
  int value = 0;
  std::string parameter;
  std::vector<RewardItem> reward;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstAchievement::id), Field("title", &MstAchievement::title),
                           Field("category", &MstAchievement::category), Field("value", &MstAchievement::value),
                           Field("parameter", &MstAchievement::parameter), Field("reward", &MstAchievement::reward));
  }
};

struct MstAdMovie : IMst {
  static constexpr std::string_view kTypeName = "MstAdMovie";
  struct RewordItem {
    std::string item;
    int rate = 0;
    int count = 0;
    static constexpr auto Fields() {
      return std::make_tuple(Field("item", &RewordItem::item), Field("rate", &RewordItem::rate),
                             Field("count", &RewordItem::count));
    }
  };
  std::string id;
  int time = 0;
  int rate = 0;
  std::vector<RewordItem> item;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstAdMovie::id), Field("time", &MstAdMovie::time),
                           Field("rate", &MstAdMovie::rate), Field("item", &MstAdMovie::item));
  }
};

// A message dialog definition, opened by its `key`.
struct MstMessage : IMst {
  static constexpr std::string_view kTypeName = "MstMessage";
  std::string id;
  std::string key;
  std::string category;              // the dialog template, "Message/<category>.prefab"
  std::vector<std::string> message;  // format texts, one a line
  std::vector<std::string> button;   // format texts, one a button
  bool closeButton = false;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return key; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstMessage::id), Field("key", &MstMessage::key),
                           Field("category", &MstMessage::category), Field("message", &MstMessage::message),
                           Field("button", &MstMessage::button), Field("closeButton", &MstMessage::closeButton),
                           Field("StartDate", &MstMessage::StartDate), Field("EndDate", &MstMessage::EndDate));
  }
};

// A shop entry; ids containing "set" are packs.
struct MstPurchase : IMst {
  static constexpr std::string_view kTypeName = "MstPurchase";
  std::string PurchaseID;
  std::string ProductID;  // the store's consumable product id
  std::string Store;      // only entries of the purchase manager's store are offered
  int Price = 0;
  std::string Title;
  std::string Image;
  int Coin = 0;
  std::string Reward;  // an MstReward RewardID; empty grants only Coin
  int Limit = 0;       // above 0: a limited entry; the shop writes the server's remaining count here
  float SaleOff = 0;   // discount as a fraction
  bool No1Mark = false;
  bool Recommend = false;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return PurchaseID; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("PurchaseID", &MstPurchase::PurchaseID), Field("ProductID", &MstPurchase::ProductID),
                           Field("Store", &MstPurchase::Store), Field("Price", &MstPurchase::Price),
                           Field("Title", &MstPurchase::Title), Field("Image", &MstPurchase::Image),
                           Field("Coin", &MstPurchase::Coin), Field("Reward", &MstPurchase::Reward),
                           Field("Limit", &MstPurchase::Limit), Field("SaleOff", &MstPurchase::SaleOff),
                           Field("No1Mark", &MstPurchase::No1Mark), Field("Recommend", &MstPurchase::Recommend),
                           Field("StartDate", &MstPurchase::StartDate), Field("EndDate", &MstPurchase::EndDate));
  }
};

// One line of a reward set; a line of Type "reward" stands for the whole set named by MasterID.
struct MstReward : IMst {
  static constexpr std::string_view kTypeName = "MstReward";
  std::string ID;
  std::string RewardID;
  int Weight = 0;
  std::string Type;
  std::string MasterID;
  int Count = 0;
  std::string MetaData;

  std::string GetKey() const override { return ID; }
  int GetWeight() const override { return Weight; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("ID", &MstReward::ID), Field("RewardID", &MstReward::RewardID),
                           Field("Weight", &MstReward::Weight), Field("Type", &MstReward::Type),
                           Field("MasterID", &MstReward::MasterID), Field("Count", &MstReward::Count),
                           Field("MetaData", &MstReward::MetaData));
  }
};

struct MstFurniture : IMst {
  static constexpr std::string_view kTypeName = "MstFurniture";
  std::string id;
  std::string goodsId;
  std::string name;
  std::string category;
  std::string typeCategory;
  float x = 0;
  float y = 0;
  float size = 0;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstFurniture::id), Field("goodsId", &MstFurniture::goodsId),
                           Field("name", &MstFurniture::name), Field("category", &MstFurniture::category),
                           Field("typeCategory", &MstFurniture::typeCategory), Field("x", &MstFurniture::x),
                           Field("y", &MstFurniture::y), Field("size", &MstFurniture::size),
                           Field("StartDate", &MstFurniture::StartDate), Field("EndDate", &MstFurniture::EndDate));
  }
};

struct MstFurnitureTypes : IMst {
  static constexpr std::string_view kTypeName = "MstFurnitureTypes";
  std::string id;
  std::string category;
  std::string type;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstFurnitureTypes::id), Field("category", &MstFurnitureTypes::category),
                           Field("type", &MstFurnitureTypes::type));
  }
};

// A costume, looked up by primary key with the name of its costume item.
struct MstCostume : IMst {
  static constexpr std::string_view kTypeName = "MstCostume";
  std::string id;
  std::string puppet;  // the character wearing it: "ItemIcon/Cosicon_<puppet>.png"
  std::string bodyName;
  std::string name;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstCostume::id), Field("puppet", &MstCostume::puppet),
                           Field("bodyName", &MstCostume::bodyName), Field("name", &MstCostume::name),
                           Field("StartDate", &MstCostume::StartDate), Field("EndDate", &MstCostume::EndDate));
  }
};

// One day of a login-bonus period.
struct MstTotalPeriodLoginBonus : IMst {
  static constexpr std::string_view kTypeName = "MstTotalPeriodLoginBonus";
  std::string ID;
  std::string RewardID;
  std::string CategoryID;
  int Count = 0;     // the day number
  std::string Type;  // the frame picture, "LoginBonusFrame/<Type>"

  std::string GetKey() const override { return ID; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("ID", &MstTotalPeriodLoginBonus::ID), Field("RewardID", &MstTotalPeriodLoginBonus::RewardID),
        Field("CategoryID", &MstTotalPeriodLoginBonus::CategoryID), Field("Count", &MstTotalPeriodLoginBonus::Count),
        Field("Type", &MstTotalPeriodLoginBonus::Type));
  }
};

// A login-bonus period; its dates are shown, they do not limit lookups.
struct MstLoginBonusCategory : IMst {
  static constexpr std::string_view kTypeName = "MstLoginBonusCategory";
  std::string CategoryID;
  std::string Title;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return CategoryID; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  static constexpr auto Fields() {
    return std::make_tuple(
        Field("CategoryID", &MstLoginBonusCategory::CategoryID), Field("Title", &MstLoginBonusCategory::Title),
        Field("StartDate", &MstLoginBonusCategory::StartDate), Field("EndDate", &MstLoginBonusCategory::EndDate));
  }
};

struct MstUserIcon : IMst {
  static constexpr std::string_view kTypeName = "MstUserIcon";
  std::string id;
  std::string name;
  std::string category;  // "default" for icons every player has
  std::string ribbon;    // "UserRibbon/<ribbon>.png"
  std::string puppet;
  DateTime StartDate;
  DateTime EndDate;

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime now) const override { return IsInPeriod(StartDate, EndDate, now); }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstUserIcon::id), Field("name", &MstUserIcon::name),
                           Field("category", &MstUserIcon::category), Field("ribbon", &MstUserIcon::ribbon),
                           Field("puppet", &MstUserIcon::puppet), Field("StartDate", &MstUserIcon::StartDate),
                           Field("EndDate", &MstUserIcon::EndDate));
  }
};

// The icon earned from a player level on.
struct MstLevelIcon : IMst {
  static constexpr std::string_view kTypeName = "MstLevelIcon";
  std::string id;
  std::string name;
  int level = 0;     // the lowest level from which the icon applies
  std::string icon;  // "PuzzleLvIcon/<icon>.png"

  std::string GetKey() const override { return id; }
  int GetWeight() const override { return 1; }
  bool IsValid(DateTime) const override { return true; }
  int CompareTo(const MstLevelIcon& other) const { return level - other.level; }
  static constexpr auto Fields() {
    return std::make_tuple(Field("id", &MstLevelIcon::id), Field("name", &MstLevelIcon::name),
                           Field("level", &MstLevelIcon::level), Field("icon", &MstLevelIcon::icon));
  }
};

class MstItemPackage : public BaseMstPackage<MstItem> {};
class MstCategoryPackage : public BaseMstPackage<MstCategory> {};
class MstAchievementPackage : public BaseMstPackage<MstAchievement> {};
class MstAdMoviePackage : public BaseMstPackage<MstAdMovie> {};
class MstMessagePackage : public BaseMstPackage<MstMessage> {};
class MstPurchasePackage : public BaseMstPackage<MstPurchase> {};
class MstFurniturePackage : public BaseMstPackage<MstFurniture> {};
class MstFurnitureTypesPackage : public BaseMstPackage<MstFurnitureTypes> {};
class MstCostumePackage : public BaseMstPackage<MstCostume> {};
class MstLoginBonusCategoryPackage : public BaseMstPackage<MstLoginBonusCategory> {};
class MstUserIconPackage : public BaseMstPackage<MstUserIcon> {};

class MstRewardPackage : public BaseMstPackage<MstReward> {
 public:
  // The lines a reward set grants, nested sets expanded. A set of two or more lines whose weights sum
  // above 0 grants one of them, each equally likely; otherwise all. A draw is made at every nesting
  // level. Nesting deeper than kMaxNesting (a set that contains itself) is cut off and logged.
  std::vector<std::shared_ptr<MstReward>> GetRewards(std::string_view rewardID) const;
  static constexpr int kMaxNesting = 16;

 private:
  void Expand(std::string_view rewardID, int depth, std::vector<std::shared_ptr<MstReward>>& out) const;
};

class MstLevelIconPackage : public BaseMstPackage<MstLevelIcon> {
 public:
  // The record with the greatest level not above `level` (the first in table order among equals); null
  // when none qualifies.
  std::shared_ptr<MstLevelIcon> GetIcon(int level) const;
};

class MstTotalPeriodLoginBonusPackage : public BaseMstPackage<MstTotalPeriodLoginBonus> {
 public:
  // The days of a period, in table order.
  std::vector<std::shared_ptr<MstTotalPeriodLoginBonus>> GetPeriodLoginBonuses(std::string_view categoryID) const;
};

}  // namespace net
