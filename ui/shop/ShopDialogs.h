#pragma once
// Small pieces the menus share: where their dialogs are loaded (the dialog canvas), and the result dialog
// of a delivery, one line per reward item.
#include <string>
#include <vector>

#include "engine/Task.h"
#include "net/masterdata/MstRecords.h"

namespace engine {
class Transform;
}

namespace ui {

// The dialog canvas ("SystemCanvas"), or null (the scene's root).
engine::Transform* DialogParent();

// The reward dialog of one delivery: loads the object template "PurchaseDialog" (a generic dialog) and shows
// "name ×count" per item until it is closed.
engine::Task<void> ShowRewardResult(std::string title, std::vector<net::MstAchievement::RewardItem> items);
// "name ×count" of one reward item (the item master's name; "Coin" shows as coins).
std::string RewardLine(const net::MstAchievement::RewardItem& item);

}  // namespace ui
