#include "ui/shop/ShopDialogs.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/GameObject.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/ItemIcon.h"
#include "ui/dialogs/ShieldScreen.h"

namespace ui {

engine::Transform* DialogParent() {
  engine::GameObject* canvas = ShieldScreen::systemCanvas();
  return canvas ? canvas->transform() : nullptr;
}

std::string RewardLine(const net::MstAchievement::RewardItem& item) {
  std::string name = item.item == "Coin" ? std::string("Coins") : item.item;
  if (item.item != "Coin") {
    try {
      name = ItemIcon::GetItemName(item.item);
    } catch (const std::out_of_range&) {
      // An id the item master lacks shows as itself.
    }
  }
  return fmt::format("{} ×{}", name, item.count);
}

engine::Task<void> ShowRewardResult(std::string title, std::vector<net::MstAchievement::RewardItem> items) {
  std::vector<std::string> lines;
  if (!title.empty()) lines.push_back(title);
  for (const auto& item : items) lines.push_back(RewardLine(item));
  auto load = DialogTemplates::LoadTemplate<GenericDialog>("PurchaseDialog", DialogParent());
  GenericDialog* dialog = co_await load;
  const std::size_t slots = dialog->m_texts.size();
  if (lines.size() > slots && slots > 0) {
    // More rows than slots: the last slot takes the rest.
    std::string rest;
    for (std::size_t i = slots - 1; i < lines.size(); ++i) rest += (rest.empty() ? "" : "  ") + lines[i];
    lines.resize(slots - 1);
    lines.push_back(rest);
  }
  engine::Handle<GenericDialog> h = dialog;
  auto open = dialog->OpenMultifunctionTask(lines, {"OK"}, false);
  co_await open;
  if (h) DialogTemplates::ReleaseTemplate(h.Get());
}

}  // namespace ui
