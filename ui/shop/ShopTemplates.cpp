/*
 * Builds the object trees of the coin shop, its panels, the advert player and the icon choice in
 * code, and wires the created parts into their components' fields. RegisterShopTemplates puts the
 * builders under names with the engine; a tree comes into being when such a name is instantiated.
 * The set panel itself instantiates the set row, so the row's name must be registered by then.
 * InstallShopServices separately hands the level flow two stateless adapters onto the same shop
 * and advert player.
 */
#include "ui/shop/ShopTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/presents/RewardDialog.h"
#include "ui/shop/ADPlayer.h"
#include "ui/shop/CoinShop.h"
#include "ui/shop/CoinShopItemPanel.h"
#include "ui/dialogs/MenuLayout.h"
#include "ui/shop/UserIconDialog.h"
#include "ui/shop/ShopDialogs.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "ui/dialogs/DialogTemplates.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewRect;
using MenuLayout::DialogFrame;
using MenuLayout::kInk;
using MenuLayout::Label;
using MenuLayout::Place;

namespace {

// One coin amount of a panel. A panel gets two of these at the same position, one plain and one
// with a second, smaller line below; in the plain one m_freeCoinText stays unset.
CoinShopItemCoinColumn* CoinColumn(Transform* parent, const std::string& name, bool bonus) {
  auto* rt = NewRect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -22}, {190, 60});
  auto* column = rt->gameObject()->AddComponent<CoinShopItemCoinColumn>();
  column->m_coinText = Label(rt, "Coins", "0", 26, {0.5f, 1}, {0, -16}, {190, 30}, Color(0.75f, 0.5f, 0.1f, 1));
  if (bonus)
    column->m_freeCoinText = Label(rt, "Bonus", "", 15, {0.5f, 0}, {0, 12}, {190, 22}, Color(0.8f, 0.3f, 0.2f, 1));
  return column;
}

// Builds either panel from one layout. A set panel is 300 high, a plain one 250, the same heights
// BuildCoinShop gives the rows that hold them, so change them together. Only the set variant fills
// the m_setItem fields; in a plain panel they keep their defaults.
GameObject* BuildPanel(Transform* parent, bool set) {
  auto* root = NewRect(set ? "SetPanel" : "Panel", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {220, set ? 300.0f : 250.0f});
  AddPanel(root, set ? Color(1, 0.93f, 0.8f, 1) : Color(1, 1, 1, 1), "UI/panel_frame");
  auto* panel = root->gameObject()->AddComponent<CoinShopItemPanel>();
  auto* imageRt = NewRect("Image", root, {0.5f, 1}, {0.5f, 1}, {0, -80}, {120, 96});
  panel->m_coinImage = AddPanel(imageRt, Color::white());
  panel->m_titleText = Label(root, "Title", "", 18, {0.5f, 1}, {0, -14}, {200, 24});
  panel->m_coinColumn = CoinColumn(root, "CoinColumn", false);
  panel->m_bonusCoinColumn = CoinColumn(root, "BonusCoinColumn", true);
  auto* buy = AddButton(root, "BuyButton", "", {170, 44}, Color(0.3f, 0.55f, 0.8f, 1));
  Place(buy, {0.5f, 0}, {0, 30});
  panel->m_submitButton = buy;
  // The price is written on the buy button itself: this is the label AddButton made, found through
  // the button.
  panel->m_priceText = buy->gameObject()->GetComponentInChildren<Text>();
  auto* sticker = NewRect("Sticker", root, {0, 1}, {0, 1}, {26, -26}, {48, 48});
  panel->m_stickerImage = AddPanel(sticker, Color::white());
  panel->m_no1Sprite = Sprite::Create("CoinShop/sticker_no1", {48, 48});
  panel->m_recommendSprite = Sprite::Create("CoinShop/sticker_recommend", {48, 48});
  auto* sale = NewRect("Sale", root, {1, 1}, {1, 1}, {-30, -26}, {56, 30});
  AddPanel(sale, Color(0.85f, 0.2f, 0.2f, 1));
  panel->m_offText = Label(sale, "Off", "", 16, {0.5f, 0.5f}, {}, {56, 30}, Color::white());
  panel->m_animator = sale->gameObject()->AddComponent<Animator>();
  sale->gameObject()->SetActive(false);
  auto* limit = NewRect("Limit", root, {1, 0}, {1, 0}, {-26, 76}, {44, 28});
  AddPanel(limit, Color(0.3f, 0.3f, 0.35f, 1));
  panel->m_limitCountText = Label(limit, "Count", "", 16, {0.5f, 0.5f}, {}, {44, 28}, Color::white());
  panel->m_limitSet = limit->gameObject();
  if (set) {
    auto* rows = NewRect("SetItems", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -48}, {200, 60});
    auto* vlg = rows->gameObject()->AddComponent<VerticalLayoutGroup>();
    vlg->childControlWidth = vlg->childControlHeight = true;
    panel->m_setItemContent = rows;
    panel->m_setItemTemplateName = "CoinShop/SetRow";
    // Needs the row's name registered before a set panel is built. The copy is switched off, so it
    // serves as a pattern and stays out of sight.
    GameObject* templ = Engine::Current().Instantiate("CoinShop/SetRow", rows);
    templ->SetActive(false);
    panel->m_setItemTemplate = templ;
  }
  return root->gameObject();
}

GameObject* BuildSetRow(Transform* parent) {
  auto* rt = NewRect("SetRow", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 24});
  auto* row = rt->gameObject()->AddComponent<RewardItem>();
  row->m_iconSprite = AddPanel(NewRect("Icon", rt, {0, 0.5f}, {0, 0.5f}, {12, 0}, {22, 22}), Color::white());
  auto* text = AddText(rt, "", 15, TextAnchor::MiddleLeft, kInk);
  // Clears the icon: centred at 12 and 22 wide, it ends at 23, so text starting at 28 leaves a gap
  // of 5.
  static_cast<RectTransform*>(text->transform())->SetOffsetMin({28, 0});
  row->m_numberText = text;
  return rt->gameObject();
}

// A strip as wide as its parent whose children keep their own widths and stand centred, 12 apart.
// The height is given twice: as the rect's size and as the preferred height that a parent layout
// group reads.
RectTransform* Row(Transform* parent, const std::string& name, float height) {
  auto* rt = NewRect(name, parent, {0, 1}, {1, 1}, {}, {0, height});
  auto* hlg = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 12;
  hlg->childAlignment = TextAnchor::MiddleCenter;
  hlg->childForceExpandWidth = hlg->childForceExpandHeight = false;
  auto* element = rt->gameObject()->AddComponent<LayoutElement>();
  element->preferredHeight = height;
  return rt;
}

GameObject* BuildCoinShop(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "CoinShop", {1080, 680}, "コインショップ", &close);
  auto* shop = root->gameObject()->AddComponent<CoinShop>();
  shop->m_closeButton = close;
  auto* content = NewRect("Content", root, {0, 0}, {1, 1});
  // The 70 at the bottom clears the legal buttons, which reach from 14 to 54, and the 64 at the
  // top clears the sale banner, which reaches down to 50.
  content->SetOffsetMin({20, 70});
  content->SetOffsetMax({-20, -64});
  auto* vlg = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  vlg->spacing = 10;
  vlg->childControlWidth = true;
  vlg->childForceExpandHeight = false;
  shop->m_content = content;
  auto* special = Row(content, "SpecialContent", 300);
  auto* regular = Row(content, "RegularContent", 250);
  shop->m_specialContent = special;
  shop->m_regularContent = regular;
  shop->m_specialItemTemplateName = "CoinShop/SetPanel";
  shop->m_itemTemplateName = "CoinShop/Panel";
  shop->m_specialItemTemplate = BuildPanel(special, true)->GetComponent<CoinShopItemPanel>();
  shop->m_itemTemplate = BuildPanel(regular, false)->GetComponent<CoinShopItemPanel>();
  shop->m_noitem = Label(root, "NoItem", "現在販売中の商品はありません。", 24, {0.5f, 0.5f}, {}, {600, 60})
                       ->gameObject();
  auto* sale = NewRect("SaleBanner", root, {0, 1}, {0, 1}, {110, -30}, {160, 40});
  AddPanel(sale, Color(0.85f, 0.2f, 0.2f, 1));
  shop->m_saleOffText = Label(sale, "SaleText", "セール", 22, {0.5f, 0.5f}, {}, {160, 40}, Color::white());
  shop->m_saleItems = sale->gameObject();
  const char* legal[] = {"特定商取引法に基づく表記", "資金決済法に基づく表示"};
  // The position in m_legalButtons tells the two apart: 0 is commerce, 1 is settlement. At 220
  // wide and centred on -130 and 130 they span -240 to -20 and 20 to 240, a gap of 40.
  for (int i = 0; i < 2; ++i) {
    auto* b = AddButton(root, i == 0 ? "CommerceButton" : "SettlementButton", legal[i], {220, 40},
                        Color(0.55f, 0.5f, 0.45f, 1));
    Place(b, {0.5f, 0}, {i == 0 ? -130.0f : 130.0f, 34});
    shop->m_legalButtons.emplace_back(b);
  }
  return root->gameObject();
}

// Covers its whole parent with a nearly opaque panel and a fixed text; no picture is drawn here.
// The canvas group sits on the root, so its alpha applies to panel and text together.
GameObject* BuildAdPlayer(Transform* parent) {
  auto* root = NewRect("AdPlayer", parent, {0, 0}, {1, 1});
  AddPanel(root, Color(0.05f, 0.05f, 0.08f, 0.92f));
  root->gameObject()->AddComponent<CanvasGroup>();
  Label(root, "Video", "動画を再生中…", 36, {0.5f, 0.5f}, {}, {800, 80}, Color::white());
  auto* io = root->gameObject()->AddComponent<InOutHelper>();
  io->m_duration = 0.15f;
  root->gameObject()->AddComponent<ADPlayer>();
  return root->gameObject();
}

class GameCoinShop : public puzzle::flow::ICoinShop {
 public:
  Task<void> TryOpenTask() override {
    auto awaited = CoinShop::TryOpenTask();
    co_await awaited;
  }
};

class GameAdPlayer : public puzzle::flow::IRewardedAdPlayer {
 public:
  Task<int> ShowTask(std::string from) override {
    auto load = DialogTemplates::LoadTemplate<ADPlayer>(ADPlayer::kTemplateName, DialogParent());
    ADPlayer* player = co_await load;
    auto show = player->ShowTask(std::move(from));
    co_return co_await show;
  }
};

// A tile can be pressed anywhere on its picture, since image and button share the root object.
// Badge and check mark are built visible; UserIconDialog::Add switches both off before it shows
// the tile.
GameObject* BuildUserIconEntry(Transform* parent) {
  auto* rt = NewRect("UserIcon", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110, 110});
  auto* entry = rt->gameObject()->AddComponent<UserIconEntry>();
  auto* image = AddPanel(rt, Color::white());
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(image);
  entry->m_button = button;
  entry->m_userIcon = image;
  auto* badge = NewRect("New", rt, {1, 1}, {1, 1}, {-16, -12}, {36, 20});
  AddPanel(badge, Color(0.9f, 0.3f, 0.2f, 1));
  Label(badge, "Text", "NEW", 12, {0.5f, 0.5f}, {}, {36, 20}, Color::white());
  entry->m_newBadge = badge->gameObject();
  auto* check = NewRect("Check", rt, {0, 0}, {0, 0}, {18, 18}, {30, 30});
  AddPanel(check, Color(0.25f, 0.6f, 0.3f, 1));
  Label(check, "Text", "✓", 18, {0.5f, 0.5f}, {}, {30, 30}, Color::white());
  entry->m_checkMark = check->gameObject();
  return rt->gameObject();
}

GameObject* BuildUserIconDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, UserIconDialog::kTemplateName, {860, 560}, "アイコン", &close);
  auto* dialog = root->gameObject()->AddComponent<UserIconDialog>();
  dialog->m_closeButton = close;
  auto* content = NewRect("Content", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {800, 440});
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {110, 110};
  grid->spacing = {14, 14};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  // Six columns need 6 * 110 + 5 * 14 = 730 of the 800 the content is wide; a seventh would take
  // 854. The cell size equals the tile's own size.
  grid->constraintCount = 6;
  dialog->m_content = content;
  // This tile is only a pattern, which StartChild hides; the tiles shown are instantiated by name
  // through kEntryTemplate.
  dialog->m_template = BuildUserIconEntry(content)->GetComponent<UserIconEntry>();
  return root->gameObject();
}

}  // namespace

void InstallShopServices() {
  auto& e = Engine::Current();
  e.SetService<puzzle::flow::ICoinShop>(std::make_shared<GameCoinShop>());
  e.SetService<puzzle::flow::IRewardedAdPlayer>(std::make_shared<GameAdPlayer>());
}

// The order here does not matter, since nested names are looked up when a tree is built. The two
// panel names share one builder and differ only in the flag bound here.
void RegisterShopTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate("CoinShop/SetRow", BuildSetRow);
  e.RegisterTemplate("CoinShop/SetPanel", [](Transform* parent) { return BuildPanel(parent, true); });
  e.RegisterTemplate("CoinShop/Panel", [](Transform* parent) { return BuildPanel(parent, false); });
  e.RegisterTemplate(CoinShop::kTemplateName, BuildCoinShop);
  e.RegisterTemplate(ADPlayer::kTemplateName, BuildAdPlayer);
  e.RegisterTemplate(UserIconDialog::kEntryTemplate, BuildUserIconEntry);
  e.RegisterTemplate(UserIconDialog::kTemplateName, BuildUserIconDialog);
}

}  // namespace ui
