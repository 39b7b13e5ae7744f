/*
 * Draws the player's controls around a level: help items, the settings window and the rewards
 * after a clear. The view keeps no game state of its own. Clicks are passed to the level's
 * player-side object, and once a frame the view reads that object back and sets visibility,
 * enabled states and captions from it. The widgets are built once, after the pointer to that
 * object is set.
 */
#include "app/LevelPlayerSideView.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "puzzle/flow/LevelFlow.h"
#include "puzzle/flow/LevelPlayerSide.h"
#include "ui/dialogs/DialogBuilder.h"

namespace app {
namespace {

using namespace engine;
namespace builder = ui::DialogBuilder;
using puzzle::flow::SoundGroup;

// Above the level's HUD, below the system canvas of the dialogs.
constexpr int kSortingOrder = 50;

// The item's name from the item table; the generic word when the table does not know it.
std::string ItemCaption(const std::string& name) {
  // A record with an empty name is treated like a missing one, so a button never stands without a
  // caption.
  if (auto item = net::MstManager::Instance().GetOne<net::MstItem>(name); item && !item->name.empty()) return item->name;
  return "アイテム";
}

// Both anchors take the same point, so the button keeps its size and the position is an offset
// from that point. Anchor {1, 0} with {-90, 50} means 90 left of the right edge and 50 above the
// bottom.
Button* PlaceButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 anchor,
                    Vector2 position, Vector2 size, Color color = {0.32f, 0.55f, 0.38f, 1}) {
  auto* b = builder::AddButton(parent, name, caption, size, color);
  auto* rt = static_cast<RectTransform*>(b->transform());
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
  return b;
}

// Finds the label by type, so a second text added below a button could be taken for its caption.
Text* CaptionOf(Button* b) { return b->gameObject()->GetComponentInChildren<Text>(); }

class LevelPlayerSideView : public Component {
 public:
  // Not owned. The click handlers use it without a null test, so it has to outlive the view.
  puzzle::flow::LevelPlayerSide* side = nullptr;

  // Needs the side pointer already set, since the help items are read here to make one button
  // each. Later changes to that list add no buttons.
  void Build() {
    auto* canvasGo = GameObject::Create<RectTransform>("PlayerSideUi", transform());
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
    canvas->UpdateLayout();
    Transform* root = canvasGo->transform();

    // Help items: the window button on the right edge, the item buttons above it while the window is open.
    m_itemsButton = PlaceButton(root, "HelpItemButton", "アイテム", {1, 0}, {-90, 50}, {150, 52});
    m_itemsButton->onClick().Subscribe([this](const Unit&) { side->helpItems.OnWindowButtonClick(); }).AddTo(this);
    for (std::size_t i = 0; i < side->helpItems.HelpItems.size(); ++i) {
      auto* item = side->helpItems.HelpItems[i].get();
      // Buttons stack upwards in steps of 66: item 0 at 120, item 1 at 186. At a height of 56 that
      // leaves a gap of 10.
      auto* b = PlaceButton(root, item->ItemName(), ItemCaption(item->ItemName()), {1, 0},
                            {-90, 120 + 66 * static_cast<float>(i)}, {150, 56}, {0.3f, 0.42f, 0.62f, 1});
      // The item pointer is captured by value and kept in the row too, so the item objects must
      // not be replaced while the view lives.
      b->onClick().Subscribe([this, item](const Unit&) { side->helpItems.OnIconTap(item); }).AddTo(this);
      m_items.push_back({b, item});
    }

    // Settings: a button at the top right and its window in the middle of the screen.
    m_settingsButton = PlaceButton(root, "SettingsButton", "メニュー", {1, 1}, {-80, -40}, {130, 48},
                                   {0.4f, 0.4f, 0.48f, 1});
    m_settingsButton->onClick().Subscribe([this](const Unit&) { side->settings.ToggleWindow(); }).AddTo(this);
    auto* window = builder::NewRect("SettingsWindow", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {420, 430});
    builder::AddPanel(window, {0.96f, 0.94f, 0.89f, 1}, "UI/dialog_frame");
    auto* title = builder::NewRect("Title", window, {0, 1}, {1, 1}, {0, -34}, {0, 50});
    builder::AddText(title, "設定", 28, TextAnchor::MiddleCenter, {0.16f, 0.14f, 0.12f, 1});
    const std::array<std::pair<SoundGroup, const char*>, 3> switches{
        {{SoundGroup::BGM, "Music"}, {SoundGroup::SE, "Sound"}, {SoundGroup::VOICE, "Voice"}}};
    // Matched to the switches above by index, so both arrays need the same order. The rows keep
    // the bare pointers, which works because these are string literals.
    const std::array<const char*, 3> switchCaptions{"音楽", "効果音", "ボイス"};
    for (std::size_t i = 0; i < switches.size(); ++i) {
      // Copied for the handler, because the array it comes from is gone when this method returns.
      const SoundGroup group = switches[i].first;
      auto* b = PlaceButton(window, switches[i].second, switchCaptions[i], {0.5f, 1},
                            {0, -100 - 58 * static_cast<float>(i)}, {300, 48});
      b->onClick().Subscribe([this, group](const Unit&) { side->settings.PressSoundSwitch(group); }).AddTo(this);
      m_switches.push_back({b, group, switchCaptions[i]});
    }
    PlaceButton(window, "Help", "ヘルプ", {0.5f, 0}, {0, 150}, {300, 46}, {0.3f, 0.42f, 0.62f, 1})
        ->onClick()
        .Subscribe([this](const Unit&) { side->settings.OpenHelpWindow(); }).AddTo(this);
    // Giving up returns a task, which is stored in the view so that it outlives the click handler.
    PlaceButton(window, "Giveup", "あきらめる", {0.5f, 0}, {-78, 70}, {146, 48}, {0.7f, 0.3f, 0.28f, 1})
        ->onClick()
        .Subscribe([this](const Unit&) { m_giveup = side->settings.TryGiveup(); }).AddTo(this);
    PlaceButton(window, "Close", "閉じる", {0.5f, 0}, {78, 70}, {146, 48}, {0.4f, 0.4f, 0.48f, 1})
        ->onClick()
        .Subscribe([this](const Unit&) { side->settings.Close(); }).AddTo(this);
    // The window is still active at this point; the first frame update hides it unless the
    // settings are open. The rewards panel below works the same way.
    m_settingsWindow = window->gameObject();

    // After a clear: the stars and the counters over the dimmed board; a click anywhere goes on.
    // Below the level's "Level clear!" caption in the middle of the screen.
    auto* resource = builder::NewRect("GainResource", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -190}, {760, 220});
    m_stars = builder::AddText(resource, "", 72, TextAnchor::UpperCenter, {1, 0.88f, 0.35f, 1});
    auto* counters = builder::NewRect("Counters", resource, {0, 0}, {1, 0}, {0, 50}, {0, 50});
    m_counters = builder::AddText(counters, "", 30, TextAnchor::MiddleCenter, {1, 0.95f, 0.8f, 1});
    auto* hint = builder::NewRect("Hint", resource, {0, 0}, {1, 0}, {0, 0}, {0, 40});
    m_hint = builder::AddText(hint, "", 24, TextAnchor::MiddleCenter, {0.85f, 0.9f, 1, 1});
    m_resource = resource->gameObject();
  }

  // State is polled here instead of being pushed by events, so a click handler need not refresh
  // any widget itself.
  void LateUpdate() override {
    if (!side) return;
    auto& help = side->helpItems;
    m_itemsButton->SetInteractable(help.IsWindowButtonInteractable && help.IsWindowTogglable);
    for (auto& row : m_items) {
      row.button->gameObject()->SetActive(help.IsWindowActive);
      // Captions of hidden rows are not rebuilt. They are brought up to date in the same pass that
      // shows the rows again.
      if (!help.IsWindowActive) continue;
      row.button->SetInteractable(row.item->IsButtonInteractable && row.item->IsItemSelectable());
      const bool selected = help.SelectingItem == row.item;
      // A selected item with three left reads "▶ name ×3"; the mark disappears once another item
      // is selected.
      CaptionOf(row.button)->SetText(fmt::format("{}{} ×{}", selected ? "▶ " : "", ItemCaption(row.item->ItemName()),
                                                 row.item->ItemCount));
    }

    auto& settings = side->settings;
    m_settingsButton->SetInteractable(settings.IsButtonInteractable);
    m_settingsWindow->SetActive(settings.IsOpen);
    if (settings.IsOpen)
      for (auto& s : m_switches)
        CaptionOf(s.button)->SetText(fmt::format("{}：{}", s.caption, settings.IsSwitchOn(s.group) ? "オン" : "オフ"));

    auto& gain = side->gainResource;
    m_resource->SetActive(gain.IsActive);
    if (gain.IsActive) {
      std::string stars;
      // Stars appear one by one as their flags are set: with two of three shown, the text holds
      // two.
      for (const auto& star : gain.Stars)
        if (star.IsShown) stars += "\u2605";
      m_stars->SetText(stars);
      // What this level earned; then, as it flies in, what the player holds.
      const int earned = static_cast<int>(gain.Stars.size());
      m_counters->SetText(fmt::format("スター{}個とコイン{}枚を獲得", earned, side->flow.coins.CoinCount));
      // Before the first tap the hint asks for one; from then on it shows the running star and
      // coin numbers.
      m_hint->SetText(gain.Taps == 0 ? std::string("タップして受け取る")
                                     : fmt::format("スター {}   コイン {}", gain.StarNumber, gain.CoinNumber));
    }
  }

 private:
  struct ItemRow {
    Button* button;
    puzzle::flow::HelpItem* item;
  };
  struct SwitchRow {
    Button* button;
    SoundGroup group;
    const char* caption;
  };
  Button* m_itemsButton = nullptr;
  std::vector<ItemRow> m_items;
  Button* m_settingsButton = nullptr;
  GameObject* m_settingsWindow = nullptr;
  std::vector<SwitchRow> m_switches;
  GameObject* m_resource = nullptr;
  Text* m_stars = nullptr;
  Text* m_counters = nullptr;
  Text* m_hint = nullptr;
  Task<void> m_giveup;
};

}  // namespace

void AddLevelPlayerSideView(puzzle::flow::LevelPlayerSide& side) {
  auto* go = GameObject::Create("LevelPlayerSideView");
  auto* view = go->AddComponent<LevelPlayerSideView>();
  // The pointer must be set before the build, which reads it at once. The update method tolerates
  // null, the build does not.
  view->side = &side;
  view->Build();
}

}  // namespace app
