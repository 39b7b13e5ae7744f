/*
 * Runs three small settings dialogs and opens web pages by label. Each Open starts the
 * in-transition and loops over ChoiceWait::First until a negative answer, the close, then plays
 * the out-transition and releases the dialog. Other answers play the choice sound and go round
 * again; only the list of information pages does more, through OpenWebViewPage.
 */
#include "ui/settings/SettingDialogs.h"

#include <stdexcept>

#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/core/CompositeFormat.h"
#include "net/purchase/WalletManager.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/ShopDialogs.h"

namespace ui {

using namespace engine;

namespace {

void Maru() {
  if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
}

}  // namespace

// The label is taken by value, so the coroutine keeps its own copy. A missing GameParameter
// throws, and the error reaches whoever awaits the task; the list and the main menu both log it
// and stay open. The task ends when the page has closed.
Task<void> OpenWebViewPage(std::string label) {
  auto* params = foundation::GameParameter::Instance();
  if (!params) throw std::runtime_error("no game parameters");
  const auto [address, title] = params->GetWebViewInfo(label);
  auto load = DialogTemplates::LoadTemplate<WebViewDialog>("WebViewSettingDialog", DialogParent());
  WebViewDialog* page = co_await load;
  auto open = page->OpenTask(address, title);
  co_await open;
}

// The two counts come from different stores: bought coins from the wallet, free ones from the
// inventory entry "FreeCoin".
int SettingCoinDialog::PurcasedCoinCount() { return net::WalletManager::GetCount(); }
int SettingCoinDialog::ComplimentaryCoinCount() { return foundation::Inventory::Get("FreeCoin"); }

const foundation::ScriptBinding& SettingCoinDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("SettingCoinDialog").Op("Open", &SettingCoinDialog::Open);
  return binding;
}

Task<void> SettingCoinDialog::Open() {
  Handle<SettingCoinDialog> self = this;
  // The counts are read once per opening and do not follow later changes. With the default format
  // "{0}", 120 coins show as "120".
  if (auto* t = m_purcasedCoinText.Get())
    t->SetText(foundation::FormatComposite(m_purcasedCoinFormat, std::int64_t{PurcasedCoinCount()}));
  if (auto* t = m_complimentaryCoinText.Get())
    t->SetText(foundation::FormatComposite(m_complimentaryCoinFormat, std::int64_t{ComplimentaryCoinCount()}));
  InOut()->onIn();
  for (;;) {
    auto first = ChoiceWait::First(this, m_closeButton.Get(), {});
    const int r = co_await first;
    if (r < 0) break;
    Maru();
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

const foundation::ScriptBinding& SettingOtherDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("SettingOtherDialog").Op("Open", &SettingOtherDialog::Open);
  return binding;
}

Task<void> SettingOtherDialog::Open() {
  Handle<SettingOtherDialog> self = this;
  // Started but not awaited, so the buttons are waited for while the dialog may still be moving
  // in.
  InOut()->onIn();
  for (;;) {
    // Built anew each round because First takes the list by move.
    std::vector<ChoiceWait::Wait> waits;
    // Each button adds a wait, an empty slot too, so the answer is both the place in m_buttons and
    // the index into kLabels: 2 opens "Privacy".
    for (auto& b : m_buttons) waits.push_back(ChoiceWait::Click(b.Get()));
    auto first = ChoiceWait::First(this, m_closeButton.Get(), std::move(waits));
    const int r = co_await first;
    if (!self) co_return;
    if (r < 0) break;
    Maru();
    // There are six labels, so a seventh button (r = 6) only plays the sound.
    if (r >= static_cast<int>(std::size(kLabels))) continue;
    try {
      auto page = OpenWebViewPage(kLabels[r]);
      co_await page;
    } catch (const OperationCanceledException&) {
      // Must come before the std::exception handler, which could otherwise log a cancellation as a
      // page failure and keep the loop running.
      throw;
    } catch (const std::exception& e) {
      // A page that cannot be shown is skipped; the list stays.
      Log::Warn("SettingOtherDialog: {}", e.what());
    }
    // The page may have been open for long; the dialog can be gone by now, and the next round
    // would use its members.
    if (!self) co_return;
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

const foundation::ScriptBinding& SettingLanguageDialog::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("SettingLanguageDialog").Op("Open", &SettingLanguageDialog::Open);
  return binding;
}

Task<void> SettingLanguageDialog::Open() {
  Handle<SettingLanguageDialog> self = this;
  InOut()->onIn();
  for (;;) {
    // Which of the three buttons was pressed does not matter here: the answer is only tested for
    // being negative.
    auto first = ChoiceWait::First(this, m_closeButton.Get(),
                                   {ChoiceWait::Click(m_jpButton.Get()), ChoiceWait::Click(m_enButton.Get()),
                                    ChoiceWait::Click(m_cnButton.Get())});
    const int r = co_await first;
    if (!self) co_return;
    if (r < 0) break;
    Maru();
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
}

}  // namespace ui
