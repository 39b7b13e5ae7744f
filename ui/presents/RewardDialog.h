#pragma once
// A list of rewards (item and count) under a title, shown until the player closes or confirms it. One class
// serves several templates: the coin shop shows a purchase with it and grants the items itself, the story
// scripts open their own templates by name with an achievement key (Open) or a title and an item list
// (OpenItems); templates that set m_addInventory then add the rewards with the source "Reward". The class
// declares no template name, so each instance is a script target under its object's name.
//
// RewardDialogItem shows an item id's icon and count (the dialog's rows, the login bonus cells);
// RewardItem shows a reward master row (the coin shop's set rows).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "net/masterdata/MstRecords.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class RewardDialogItem : public engine::Component {
 public:
  engine::Handle<engine::Image> m_iconImage;  // may be absent
  engine::Handle<engine::Text> m_numberText;  // may be absent

  engine::Task<void> Setup(net::MstAchievement::RewardItem rewardItem);
  // The icon is tied to this row: a load that ends after the row is gone writes nothing.
  engine::Task<void> Setup(std::string itemID, int count);
};

class RewardItem : public engine::Component {
 public:
  engine::Handle<engine::Image> m_iconSprite;
  engine::Handle<engine::Text> m_numberText;

  engine::Task<void> Setup(net::MstReward reward);
  // "ItemIcon/<name>.png", or null (logged as an error) when it does not load; held until `owner` dies.
  static engine::Task<std::shared_ptr<engine::Sprite>> GetItemIcon(std::string name, engine::GameObject* owner);
};

class RewardDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  using RewardLine = net::MstAchievement::RewardItem;
  struct ItemInfo {
    std::string id;
    int count = 0;
    static constexpr auto Fields() {
      return std::make_tuple(foundation::Field("id", &ItemInfo::id), foundation::Field("count", &ItemInfo::count));
    }
  };
  static constexpr const char* kSource = "Reward";

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Button> m_submitButton;
  bool m_addInventory = false;
  engine::Handle<engine::Text> m_text;               // may be absent
  engine::Handle<RewardDialogItem> m_CoinItem;       // may be absent
  // Makes one row under the list; the rows are the list's children.
  std::function<RewardDialogItem*(engine::Transform* list)> m_itemTemplate;
  engine::Handle<engine::Transform> m_list;

  // The achievement record valid now under `key`; fails (std::out_of_range) before opening when there is none.
  engine::Task<void> Open(std::string key);
  engine::Task<void> OpenItems(std::string title, std::vector<ItemInfo> items);
  engine::Task<void> OpenTask(std::string title, std::vector<RewardLine> rewards);
  engine::Task<void> SetupItems(std::string title, std::vector<RewardLine> rewards);
  // Grants every line (coin lines too) when `addInventory`.
  static void Submit(const std::vector<RewardLine>& rewards, bool addInventory);
  // The developer command that opens the dialog "BirthdayDialog" with 3000 coins and one booster.
  static constexpr const char* kTestOpenCommand =
      "{\"id\":1234567,\"windowId\":0,\"data\":{\"to\":\"BirthdayDialog\",\"cmd\":\"OpenItems\",\"title\":"
      "\"TEST-TITLE\",\"items\":[{\"id\":\"Coin\",\"count\":3000},{\"id\":\"boost_RainbowAndBigBomb\",\"count\":1}]}}";

  const foundation::ScriptBinding& GetBinding() const override;
};

}  // namespace ui
