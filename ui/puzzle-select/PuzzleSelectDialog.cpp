/*
 * Prepares a level for play and hands the player's choices to the puzzle scene. OnOpenTrigger
 * stores the level and tells the scripts, ShowTask loads the level data, and Open fills the dialog
 * through initTask and then loops over buttonTask, handling one answer at a time until the dialog
 * is closed or playChecks lets the play go on. The booster choice lives in the toggles until then
 * and is copied to the app data only on play. A video reward is kept in the app data instead, so
 * it survives closing the dialog.
 */
#include "ui/puzzle-select/PuzzleSelectDialog.h"

#include <algorithm>
#include <stdexcept>

#include "boot/BootScreens.h"
#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/DateTime.h"
#include "net/masterdata/MstSettings.h"
#include "puzzle/flow/BoosterItemManager.h"
#include "puzzle/flow/LevelDataManager.h"
#include "script/ScriptInterfaces.h"
#include "ui/dialogs/ChoiceWait.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ItemIcon.h"
#include "ui/settings/CharaSelectDialog.h"
#include "ui/shop/ADPlayer.h"
#include "ui/shop/HeartShop.h"
#include "ui/shop/ShopDialogs.h"

namespace ui {

using namespace engine;
using puzzle::flow::BoosterItemManager;

namespace {

Task<int> Message(std::string key, std::vector<std::string> values = {}) {
  auto open = boot::ScreensOrHeadless().OpenTask(std::move(key), std::move(values));
  co_return co_await open;
}

// Throws instead of returning null, so callers use the reference without a check.
foundation::AppData& App() {
  auto* app = foundation::AppData::Instance();
  if (!app) throw std::runtime_error("the level select needs the app data");
  return *app;
}

}  // namespace

puzzle::flow::FlowSettings GameFlowSettings() {
  // The shipped defaults (the targets' pictures among them) with the level cap of the master settings.
  puzzle::flow::FlowSettings settings = puzzle::flow::FlowSettings::Default();
  settings.masterSetting = [](std::string_view key) -> std::optional<std::string> {
    // A marker default tells a missing setting from an empty one: a missing key gives nullopt,
    // while a stored empty value is passed on as it is.
    constexpr const char* kNone = "\x01";
    auto value = net::MstSettings::GetValue<std::string>(key, kNone);
    if (value == kNone) return std::nullopt;
    return value;
  };
  return settings;
}

// ---- BoosterItemIcon ----

void BoosterItemIcon::Initialize(int index) {
  Initialize(BoosterItemManager::GetBoosterName(index).value_or(""));
}

void BoosterItemIcon::Initialize(const std::string& boosterName) {
  m_boosterName = boosterName;
  int stock = 0;
  // A failed stock lookup is logged and counts as zero stock, which disables this one booster
  // instead of ending the setup of the whole dialog.
  try {
    stock = foundation::Inventory::Get(boosterName);
  } catch (const std::exception& e) {
    Log::Warn("BoosterItemIcon: {}", e.what());
  }
  if (auto* t = m_itemCountText.Get()) t->SetText(std::to_string(stock));
  if (auto* image = m_icon.Get()) image->SetSprite(Sprite::Create("ItemIcon/" + boosterName + ".png", {64, 64}));
  SetIsValid(stock > 0);
}

void BoosterItemIcon::BanByLevelData(const std::vector<int>& bannedTypes) {
  // Banned types count from one while booster indexes count from zero, so a ban on type 2 disables
  // the booster at index 1. This only ever disables, and must follow Initialize, which sets the
  // validity anew from the stock.
  const int type = BoosterItemManager::GetBoosterItemIndex(m_boosterName) + 1;
  if (std::find(bannedTypes.begin(), bannedTypes.end(), type) != bannedTypes.end()) SetIsValid(false);
}

void BoosterItemIcon::SetIsValid(bool valid) {
  m_isValid = valid;
  if (auto* t = m_toggle.Get()) {
    t->SetInteractable(valid);
    // Open collects each toggle that is on, so an invalid booster must also be switched off. Doing
    // it without notification keeps buttonTask from taking it for a player's choice.
    if (!valid) t->SetIsOnWithoutNotify(false);
  }
}

// ---- MainTargetIcon ----

void MainTargetIcon::Initialize(puzzle::board::TargetType type, puzzle::board::ColorLabel color, int required,
                                const std::string& iconPicture) {
  m_required = required;
  if (auto* t = m_requiredText.Get()) t->SetText(required > 0 ? std::to_string(required) : "✓");
  // A given picture wins; otherwise the path is built from the enum values, so type 3 with color 1
  // gives "PuzzleTarget/3_1".
  const std::string picture = !iconPicture.empty()
                                  ? iconPicture
                                  : "PuzzleTarget/" + std::to_string(static_cast<int>(type)) + "_" +
                                        std::to_string(static_cast<int>(color));
  if (auto* image = m_image.Get()) image->SetSprite(Sprite::Create(picture, {56, 56}));
}

// ---- PuzzleSelectDialog ----

void PuzzleSelectDialog::StartChild() {
  if (auto* d = m_defaultIcon.Get()) d->gameObject()->SetActive(false);
}

const foundation::ScriptBinding& PuzzleSelectDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("PuzzleSelectDialog")
                                                       .Op("Show", &PuzzleSelectDialog::ShowTask)
                                                       .Op("OnOpenTrigger", &PuzzleSelectDialog::OnOpenTrigger, {"level"});
  return binding;
}

void PuzzleSelectDialog::OnOpenTrigger(int level) {
  // The level is stored before the trigger goes out, because the scripts may answer with Show,
  // which loads m_levelNumber.
  SetLevel(level);
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>()) bridge->Send("onTrigger(\"puzzle\")");
}

void PuzzleSelectDialog::SetLevel(int value) {
  m_levelNumber = value;
  if (auto* t = m_levelText.Get()) t->SetText("Lv." + std::to_string(value));
}

void PuzzleSelectDialog::SetDifficult(int value) {
  m_difficult = value;
  // The list is shifted by one: -1, used when there is no level, shows entry 0, and difficulty 0
  // shows entry 1. A value past the end hides them all.
  for (std::size_t i = 0; i < m_difficulties.size(); ++i)
    if (auto* go = m_difficulties[i].Get()) go->SetActive(static_cast<int>(i) == value + 1);
}

void PuzzleSelectDialog::Clear() {
  // The default icon belongs to the dialog and is spared; the others were instantiated by
  // initTask.
  for (auto& icon : m_normaIcons)
    if (icon && icon.Get() != m_defaultIcon.Get()) Destroy(icon->gameObject());
  m_normaIcons.clear();
}

void PuzzleSelectDialog::setCharaImage(int num) {
  // An index without a sprite leaves the present picture in place.
  if (num < 0 || num >= static_cast<int>(m_charaSprites.size())) return;
  if (auto* image = m_charaButtonImage.Get()) image->SetSprite(m_charaSprites[num]);
}

void PuzzleSelectDialog::toggleAdBooster(bool value) {
  auto* icon = m_videoAdBoosterItemButton.Get();
  if (!icon || !icon->Toggle()) return;
  if (auto* g = icon->Toggle()->graphic()) g->SetColor(Color(0.2f, 0.8f, 0.3f, 1));
  icon->Toggle()->SetIsOnWithoutNotify(value);
}

void PuzzleSelectDialog::videoADTest() { App().SetVideoAdFieldItems("MoveUp3"); }

Task<void> PuzzleSelectDialog::ShowTask() {
  Handle<PuzzleSelectDialog> self = this;
  const auto* settings = Engine::Current().GetService<PuzzleSelectSettings>();
  puzzle::flow::FolderLevelFileSource source(settings ? settings->levelFolder : "content/levels");
  std::string error;
  // A failed load is only logged and the dialog opens all the same; initTask copes with having no
  // level.
  if (!puzzle::flow::LevelDataManager::LoadLevelDataFromLocal(m_levelNumber, source, GameFlowSettings(), &error))
    Log::Warn("PuzzleSelectDialog: level {} is not loaded ({})", m_levelNumber, error);
  auto awaited = NextFrame();
  co_await awaited;
  // The dialog may have been destroyed during the frame waited for, so members are not used before
  // this check.
  if (!self) co_return;
  auto open = Open();
  co_await open;
}

Task<void> PuzzleSelectDialog::initTask() {
  auto& app = App();
  Clear();
  const puzzle::board::LevelData* level = puzzle::flow::LevelDataManager::CurrentLevelData();
  for (std::size_t i = 0; i < m_boosterItemButtons.size(); ++i) {
    auto* b = m_boosterItemButtons[i].Get();
    if (!b) continue;
    b->Initialize(static_cast<int>(i));
    // Without level data the bans are unknown, so every booster is disabled.
    if (level) b->BanByLevelData(level->m_bannedBoosterItemTypes);
    else b->SetIsValid(false);
  }
  // Drops boosters left from an earlier start; Open fills the box again only when the player goes
  // on to play.
  app.BoostItemBox().clear();
  setCharaImage(app.PuzzlePuppet());
  SetDifficult(level ? static_cast<int>(level->m_difficulty) : -1);
  if (level) {
    const auto settings = GameFlowSettings();
    for (const auto& goal : level->m_goalDatas) {
      GameObject* go = Engine::Current().Instantiate(kGoalTemplate, m_normaIconRoot.Get());
      auto* icon = go ? go->GetComponent<MainTargetIcon>() : nullptr;
      if (!icon) break;
      go->transform()->SetLocalScale({1, 1, 1});
      m_normaIcons.emplace_back(icon);
      std::string picture;
      // The first row matching both type and color supplies the picture. With no match it stays
      // empty and the icon builds its own path.
      for (const auto& row : settings.m_targetMasterData)
        if (row.m_targetType == goal.m_type && row.m_targetColor == goal.m_color) {
          picture = row.m_iconImageAssetReference;
          break;
        }
      icon->Initialize(goal.m_type, goal.m_color, goal.m_required, picture);
      go->SetActive(true);
    }
  }
  // Without a level nothing is offered. Otherwise a booster already earned by video but not yet
  // used goes before the current offer.
  const std::string offered = !level ? VideoAdMissItem
                              : !app.videoAdFieldItemsFixed().empty() ? app.videoAdFieldItemsFixed()
                                                                      : app.videoAdFieldItems();
  if (!offered.empty() && offered != VideoAdMissItem) {
    app.SetVideoAdFieldPlayDate(foundation::UtcClock::Now());
    if (auto* b = m_videoAdButton.Get()) b->gameObject()->SetActive(true);
    if (auto* icon = m_videoAdBoosterItemButton.Get()) {
      icon->Initialize(offered);
      // This booster comes from a video and not from the stock, so the count is hidden. Initialize
      // disables the toggle when the stock is zero, which is why it is made interactable again
      // afterwards.
      if (auto* t = icon->ItemCountText()) t->gameObject()->SetActive(false);
      if (auto* t = icon->Toggle()) t->SetInteractable(true);
    }
    toggleAdBooster(!app.videoAdFieldItemsFixed().empty());
    if (auto* analytics = foundation::FindService<foundation::IAnalytics>())
      analytics->AdOffer(true, std::nullopt, std::nullopt,
                         {{"ad_id", foundation::JsonValue(std::string("puzzleStart"))},
                          {"reward", foundation::JsonValue(app.videoAdFieldItems())}});
  } else {
    // An empty offer is turned into the "-" marker and dated; an offer that is already "-" keeps
    // its date.
    if (offered.empty()) {
      app.SetVideoAdFieldPlayDate(foundation::UtcClock::Now());
      app.SetVideoAdFieldItems(VideoAdMissItem);
    }
    if (auto* b = m_videoAdButton.Get()) b->gameObject()->SetActive(false);
  }
  co_return;
}

Task<int> PuzzleSelectDialog::buttonTask() {
  std::vector<ChoiceWait::Wait> waits{ChoiceWait::Click(m_playButton.Get()), ChoiceWait::Click(m_puppetButton.Get()),
                                      ChoiceWait::Click(m_videoAdButton.Get())};
  // A missing booster still takes a place in the list, so booster i always answers 3 + i, after
  // play (0), character (1) and video (2).
  for (auto& b : m_boosterItemButtons) waits.push_back(ChoiceWait::Change(b ? b->Toggle() : nullptr));
  auto first = ChoiceWait::First(this, m_closeButton.Get(), std::move(waits));
  const int r = co_await first;
  if (r >= 0)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return r;
}

Task<bool> PuzzleSelectDialog::playChecks() {
  auto& app = App();
  // The cap itself is playable: with a cap of 100, level 100 passes and level 101 gets the
  // message.
  if (m_levelNumber > GameFlowSettings().MaxLevel()) {
    std::string key = net::MstSettings::GetMessage("MaxLevel").value_or("");
    if (key.empty()) key = "puzzle_lvmax_stop";
    auto shown = Message(key, {std::to_string(m_levelNumber)});
    co_await shown;
    co_return false;
  }
  auto* params = foundation::GameParameter::Instance();
  // Without game parameters the star limit is not checked and only the hearts decide.
  if (!params || params->CheckThresholdLimit("Star", app.resourceCount())) {
    if (app.HasHeart()) co_return true;
    auto shop = HeartShop::OpenTask();
    co_await shop;
    // The play stops here even if the shop visit brought hearts; the player has to press play
    // again.
    co_return false;
  }
  auto shown = Message("item_overflow_star");
  co_await shown;
  co_return false;
}

Task<void> PuzzleSelectDialog::charaSelectProc() {
  auto load = DialogTemplates::LoadTemplate<CharaSelectDialog>(CharaSelectDialog::kTemplateName, DialogParent());
  CharaSelectDialog* chara = co_await load;
  if (auto* bridge = foundation::FindService<foundation::IScriptBridge>())
    bridge->Send("onTrigger(\"puzzleSupportSelect\")");
  auto open = chara->OpenTask();
  const int result = co_await open;
  // A negative result keeps the current character. Otherwise the choice goes to the app data,
  // where Open reads it when counting uses and initTask at the next opening.
  if (result >= 0) {
    App().SetPuzzlePuppet(result);
    setCharaImage(result);
  }
}

Task<void> PuzzleSelectDialog::playVideoProc() {
  Handle<PuzzleSelectDialog> self = this;
  auto ask = Message("watch_ad_field");
  if (co_await ask <= 0) co_return;
  auto& app = App();
  // Copied first, because the stored offer may be replaced by "-" just below, while the booster
  // name is still needed once the video ends.
  const std::string offered = app.videoAdFieldItems();
  if (app.playerInfo().LazyWriteBack()) {
    app.SetVideoAdFieldItems(VideoAdMissItem);
    app.SetLazyWriteBack(false);
  }
  auto load = DialogTemplates::LoadTemplate<ADPlayer>(ADPlayer::kTemplateName, DialogParent());
  ADPlayer* player = co_await load;
  auto show = player->ShowTask("puzzleStart");
  const int result = co_await show;
  if (!self) co_return;
  // Only result 2 earns the booster. Any other result shows the interruption message, hides the
  // video button and clears the earned booster.
  if (result == 2) {
    app.SetVideoAdFieldItemsFixed(offered);
    toggleAdBooster(true);
    co_return;
  }
  auto told = Message("watch_ad_interruption");
  co_await told;
  if (!self) co_return;
  if (auto* b = m_videoAdButton.Get()) b->gameObject()->SetActive(false);
  app.SetVideoAdFieldItemsFixed("");
}

Task<void> PuzzleSelectDialog::Open() {
  Handle<PuzzleSelectDialog> self = this;
  auto init = initTask();
  co_await init;
  auto in = InOut()->onInTask();
  co_await in;
  if (!self) co_return;
  for (bool done = false; !done;) {
    auto wait = buttonTask();
    const int answer = co_await wait;
    if (!self) co_return;
    m_lastAnswer = answer;
    switch (m_lastAnswer) {
      case -1: done = true; break;
      case 0: {
        auto checks = playChecks();
        // A failed check gives false, so the loop goes on and the dialog stays open for another
        // choice.
        done = co_await checks;
        break;
      }
      case 1: {
        auto chara = charaSelectProc();
        co_await chara;
        break;
      }
      case 2: {
        auto* icon = m_videoAdBoosterItemButton.Get();
        // The toggle is on once the booster is earned, so a further click then does not start
        // another video.
        if (icon && icon->Toggle() && !icon->Toggle()->isOn()) {
          auto video = playVideoProc();
          co_await video;
        }
        break;
      }
      default: break;  // a booster toggle keeps its new state
    }
    // Each branch above can wait on other dialogs, during which this one may have been destroyed.
    if (!self) co_return;
  }
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (!self) co_return;
  Clear();
  // Observers are told while the dialog still exists, but before the chosen boosters are put in
  // the box.
  m_onClosed.OnNext(Unit{});
  if (m_lastAnswer == 0) {
    auto& app = App();
    // The toggles must be read before the dialog is released. Stock boosters are marked for
    // consumption with their index, while the video booster below sets only its name.
    for (auto& b : m_boosterItemButtons) {
      if (!b || !b->Toggle() || !b->Toggle()->isOn()) continue;
      foundation::BoostInfo info;
      info.BoostName = b->BoosterName();
      info.IsConsumeBoosterItem = true;
      info.BoosterItemConsumeIndex = BoosterItemManager::GetBoosterItemIndex(b->BoosterName());
      app.BoostItemBox().push_back(info);
    }
    if (!app.videoAdFieldItemsFixed().empty()) {
      foundation::BoostInfo info;
      info.BoostName = app.videoAdFieldItemsFixed();
      app.BoostItemBox().push_back(info);
      // Cleared once handed over, so one video gives the booster to one play only.
      app.SetVideoAdFieldItemsFixed("");
    }
    // Starting a level uses up the offer, whether or not the video was watched.
    app.SetVideoAdFieldItems(VideoAdMissItem);
    const int puppet = app.PuzzlePuppet();
    if (puppet >= 0 && puppet < foundation::PuzzlePuppetCounter::Size)
      app.UsePuzzlePuppet().Set(puppet, app.UsePuzzlePuppet().Get(puppet) + 1);
    // The scene change follows the release of this dialog; the menu bar goes with the field.
    DialogTemplates::ReleaseTemplate(this);
    // From here on only services are used, as the dialog has been released.
    if (auto* container = boot::SceneTransitionContainer::Instance()) container->SendTrigger("ToPuzzle");
    if (auto* menu = foundation::ScriptRegistry::Get().GetTarget<script::IActiveControl>("MainMenu")) menu->SetActive(false);
    co_return;
  }
  // On closing, the toggled boosters are dropped and the box stays as initTask emptied it, but an
  // earned video booster remains and is shown switched on at the next opening with a level.
  DialogTemplates::ReleaseTemplate(this);
}

}  // namespace ui
