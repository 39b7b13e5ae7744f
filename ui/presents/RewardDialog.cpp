/*
 * Fills a title and a list of reward rows whose icons load asynchronously, waits until the player
 * closes or confirms, and then grants the rewards if the dialog is set to do so. Open and
 * OpenItems turn their input into reward lines and both go through OpenTask, which calls
 * SetupItems, waits for a button and releases the dialog. Submit runs last, on data held by the
 * coroutine, because the dialog is already released by then. Loads can outlast the objects that
 * asked for them, so handles are checked after the waits.
 */
#include "ui/presents/RewardDialog.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/core/Debug.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "net/masterdata/MstManager.h"
#include "ui/dialogs/ButtonCycle.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ItemIcon.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

Task<void> RewardDialogItem::Setup(net::MstAchievement::RewardItem rewardItem) {
  auto setup = Setup(rewardItem.item, rewardItem.count);
  co_await setup;
}

Task<void> RewardDialogItem::Setup(std::string itemID, int count) {
  // The row can be destroyed while its icon loads, so the sprite is set only if this handle still
  // holds.
  Handle<RewardDialogItem> self = this;
  if (m_numberText) m_numberText->SetText(std::to_string(count));
  if (m_iconImage) {
    Handle<Image> image = m_iconImage;
    std::shared_ptr<Sprite> sprite;
    try {
      auto icon = ItemIcon::GetItemIcon(itemID, gameObject());
      sprite = co_await icon;
    } catch (const OperationCanceledException&) {
      co_return;  // the row went before its icon came
    }
    if (self && image) image->SetSprite(std::move(sprite));
  }
}

Task<std::shared_ptr<Sprite>> RewardItem::GetItemIcon(std::string name, GameObject* owner) {
  auto handle = Assets::Get().LoadAssetAsync<Sprite>("ItemIcon/" + name + ".png", owner);
  auto loaded = foundation::GetAwaiter(handle);
  std::shared_ptr<Sprite> sprite = co_await loaded;
  // A failed load is logged and still returns null, so the other rows and the dialog carry on
  // without that icon.
  if (!sprite) ::Debug::LogError("RewardItem: no icon for " + name + ": " + handle.OperationException());
  co_return sprite;
}

Task<void> RewardItem::Setup(net::MstReward reward) {
  Handle<RewardItem> self = this;
  if (m_numberText) m_numberText->SetText(std::to_string(reward.Count));
  std::shared_ptr<Sprite> sprite;
  try {
    auto icon = GetItemIcon(reward.MasterID, gameObject());
    sprite = co_await icon;
  } catch (const OperationCanceledException&) {
    co_return;
  }
  if (self && m_iconSprite) m_iconSprite->SetSprite(std::move(sprite));
}

const foundation::ScriptBinding& RewardDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("RewardDialog")
                                                       .Op("Open", &RewardDialog::Open, {"key"})
                                                       .Op("OpenItems", &RewardDialog::OpenItems, {"title", "items"});
  return binding;
}

Task<void> RewardDialog::Open(std::string key) {
  auto record = net::MstManager::Instance().GetOne<net::MstAchievement>(key);
  if (!record) throw std::out_of_range("RewardDialog: no achievement '" + key + "' valid now");
  // Read before the wait because OpenTask releases the dialog, after which its members must not be
  // touched.
  const bool addInventory = m_addInventory;
  auto open = OpenTask(record->title, record->reward);
  co_await open;
  Submit(record->reward, addInventory);
}

Task<void> RewardDialog::OpenItems(std::string title, std::vector<ItemInfo> items) {
  std::vector<RewardLine> lines;
  for (const auto& item : items) lines.push_back({item.id, item.count});
  const bool addInventory = m_addInventory;
  // The title is moved but the lines are copied, since Submit needs them after the dialog has
  // ended.
  auto open = OpenTask(std::move(title), lines);
  co_await open;
  Submit(lines, addInventory);
}

Task<void> RewardDialog::OpenTask(std::string title, std::vector<RewardLine> rewards) {
  Handle<RewardDialog> self = this;
  InOut()->onIn();
  auto setup = SetupItems(std::move(title), std::move(rewards));
  co_await setup;
  // Throwing instead of returning keeps Open and OpenItems from reaching Submit when the dialog
  // vanished before the player answered.
  if (!self) throw OperationCanceledException();
  // Closing and confirming end the dialog alike; only the sound differs.
  auto wait = CloseOrClick(Shield(), m_closeButton.Get(), m_submitButton.Get());
  co_await wait;
  if (!self) throw OperationCanceledException();
  auto out = InOut()->onOutTask(false);
  co_await out;
  // No exception here: the player has answered, so the caller goes on to Submit even if the dialog
  // vanished on its way out.
  if (self) DialogTemplates::ReleaseTemplate(self.Get());
}

Task<void> RewardDialog::SetupItems(std::string title, std::vector<RewardLine> rewards) {
  Handle<RewardDialog> self = this;
  if (m_text) m_text->SetText(title);
  // Old rows are removed before the empty check, so an empty reward list does not leave the rows
  // of an earlier call.
  if (Transform* list = m_list.Get())
    for (Transform* child : Transform::ChildList(list->children())) Destroy(child->gameObject());
  if (rewards.empty()) co_return;
  std::vector<RewardLine> rows;
  bool coinShown = false;
  for (const auto& line : rewards) {
    // With a coin slot, 3000 "Coin" and one booster fill the slot with 3000 and make one row;
    // without a slot, coins get a row too.
    if (m_CoinItem && line.item == "Coin") {
      // The coin slot shows the first coin line; the others are granted but shown nowhere.
      if (!coinShown) m_CoinItem->Setup(line).Forget();
      coinShown = true;
      continue;
    }
    rows.push_back(line);
  }
  std::vector<Task<void>> setups;
  for (const auto& line : rows) {
    if (!m_itemTemplate || !m_list) break;
    RewardDialogItem* row = m_itemTemplate(m_list.Get());
    row->gameObject()->SetActive(true);
    setups.push_back(row->Setup(line));
  }
  // The wait for a button starts only after these row setups end; the coin slot's load is not
  // among them.
  auto all = WhenAll(std::move(setups));
  co_await all;
  if (!self) throw OperationCanceledException();
}

void RewardDialog::Submit(const std::vector<RewardLine>& rewards, bool addInventory) {
  if (!addInventory) return;
  for (const auto& line : rewards) foundation::Inventory::Add(line.item, line.count, kSource, false);
}

}  // namespace ui
