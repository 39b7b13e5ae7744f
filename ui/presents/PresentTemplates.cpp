/*
 * Builds the object trees of the present and reward dialogs and registers each under its template
 * name. A builder makes a root, adds the dialog's component to it and fills that component's
 * handles with the buttons, texts and views it creates. Rows and cells whose number depends on
 * data are not made in advance: the component gets a function that makes one under a given parent.
 * Rects take two anchors, a position and a size; where the anchors span the parent, the size is
 * added to that span, so a width of -100 means 100 less than the parent.
 */
#include "ui/presents/PresentTemplates.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/MenuLayout.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/presents/LoginBonusDialog.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/PresentBoxTab.h"
#include "ui/presents/RewardDialog.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewRect;
using namespace MenuLayout;

namespace {

const Color kRow(1, 1, 1, 1);

// One present row: icon, title, creation time and time limit; the row is the tap target.
PresentBoxItem* BuildPresentRow(Transform* parent, float height) {
  auto* row = NewRect("PresentRow", parent, {0, 1}, {1, 1}, {}, {0, height});
  auto* back = AddPanel(row, kRow, "UI/row_frame");
  // Gives the list's layout the height of the row, 84 in the tabs.
  row->gameObject()->AddComponent<LayoutElement>()->preferredHeight = height;
  auto* item = row->gameObject()->AddComponent<PresentBoxItem>();
  auto* iconRt = NewRect("Icon", row, {0, 0.5f}, {0, 0.5f}, {40, 0}, {56, 56});
  item->m_iconSprite = AddPanel(iconRt, Color::white());
  item->m_titleText = TextAt(row, "TitleText", {0, 1}, {1, 1}, {40, -22}, {-100, 30}, "", 20);
  // This text and the time limit share one rectangle; the left and right alignment keeps them
  // apart.
  item->m_timestampText = TextAt(row, "Timestamp", {0, 0}, {1, 0}, {40, 18}, {-100, 24}, "", 15,
                                 TextAnchor::MiddleLeft, Color(0.4f, 0.38f, 0.34f, 1));
  item->m_timelimitText = TextAt(row, "Timelimit", {0, 0}, {1, 0}, {40, 18}, {-100, 24}, "", 15,
                                 TextAnchor::MiddleRight, Color(0.62f, 0.3f, 0.22f, 1));
  // Has to sit on the same object as the PresentBoxItem, because PresentBoxItem::Button looks for
  // it there.
  auto* button = row->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(back);
  return item;
}

PresentBoxTab* BuildPresentTab(Transform* root, Transform* listView, const std::string& name,
                               const std::string& caption, float tabX) {
  // The tab component lives on its own object under the root, outside the view it switches, so
  // hiding the view or the whole list leaves the component's object active.
  auto* tabGo = GameObject::Create<RectTransform>(name, root);
  auto* tab = tabGo->AddComponent<PresentBoxTab>();
  // The two tab buttons are 180 wide and their positions, 110 and 300, lie 190 apart, which leaves
  // a gap of 10.
  tab->m_tabButton = ButtonAt(listView, name + "Button", caption, {0, 1}, {tabX, -24}, {180, 44},
                              Color(0.55f, 0.45f, 0.35f, 1));
  // A child of the button and not of the view, so it can also be seen while the other tab is in
  // front.
  tab->m_newBadge = Badge(tab->m_tabButton->transform());
  auto* view = NewRect(name + "View", listView, {0, 0}, {1, 1});
  // Leaves 76 free at the bottom for the receive-all button and 52 at the top for the tab buttons.
  view->SetOffsetMin({16, 76});
  view->SetOffsetMax({-16, -52});
  AddPanel(view, kPage);
  tab->m_tabView = view->gameObject();
  auto* empty = TextAt(view, "EmptyView", {0, 0}, {1, 1}, {}, {}, "プレゼントはありません。", 22, TextAnchor::MiddleCenter);
  // The tab switches the text's parent object, not the text's own.
  tab->m_emptyView = empty->transform()->parent()->gameObject();
  ScrollRect* scroll = nullptr;
  // The call returns the content that the rows go under and hands the scroll rect back through the
  // pointer; the tab needs both.
  tab->m_content = AddScrollList(view, 8, 8, &scroll);
  tab->m_scrollRect = scroll;
  tab->m_listItemTemplate = [](Transform* content) { return BuildPresentRow(content, 84); };
  return tab;
}

GameObject* BuildPresentBox(Transform* parent) {
  auto* root = Root(parent, PresentBox::kTemplateName, {900, 600}, "プレゼントボックス");
  auto* box = root->gameObject()->AddComponent<PresentBox>();
  // Placed on the root and not in one of the views, because the list, detail and result views all
  // wait on this one button.
  box->m_closeButton = CloseButton(root);
  box->m_numbersText = TextAt(root, "Numbers", {1, 1}, {1, 1}, {-150, -30}, {150, 40}, "", 20, TextAnchor::MiddleRight,
                              Color::white());

  auto* list = NewRect("ListView", root, {0, 0}, {1, 1});
  // Each of the three views fills the root less the top 60, where the title, the count and the
  // close button are.
  list->SetOffsetMax({0, -60});
  box->m_listView = list->gameObject();
  box->m_itemTab = BuildPresentTab(root, list, "ItemTab", "アイテム", 110);
  box->m_heartTab = BuildPresentTab(root, list, "HeartTab", "ハート", 300);
  box->m_receiveAllButton = ButtonAt(list, "ReceiveAllButton", "すべて受け取る", {0.5f, 0}, {0, 40}, {240, 52});

  auto* detail = NewRect("DetailView", root, {0, 0}, {1, 1});
  detail->SetOffsetMax({0, -60});
  box->m_detailView = detail->gameObject();
  auto* detailRowHolder = NewRect("DetailItem", detail, {0, 1}, {1, 1}, {0, -60}, {-48, 96});
  // The same builder as for the list rows, so PresentBoxItem::Setup fills both. The row's own
  // button has no wait here: DetailViewTask listens only to the close and receive buttons.
  box->m_detailItem = BuildPresentRow(detailRowHolder, 96);
  static_cast<RectTransform*>(box->m_detailItem->transform())->SetAnchors({0, 0}, {1, 1});
  box->m_detailItemText = TextAt(detail, "ItemText", {0, 1}, {1, 1}, {0, -136}, {-48, 36}, "", 24,
                                 TextAnchor::MiddleCenter);
  auto* descRt = NewRect("Description", detail, {0, 0}, {1, 1});
  descRt->SetOffsetMin({24, 90});
  descRt->SetOffsetMax({-24, -160});
  AddPanel(descRt, kPage);
  ScrollRect* descScroll = nullptr;
  auto* descContent = AddScrollList(descRt, 8, 0, &descScroll);
  box->m_detailScrollRect = descScroll;
  auto* descTextRt = NewRect("DescriptionText", descContent, {0, 1}, {1, 1}, {}, {0, 200});
  descTextRt->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 200;
  box->m_detailDescriptionText = AddText(descTextRt, "", 20, TextAnchor::UpperLeft, kInk);
  box->m_receiveButton = ButtonAt(detail, "ReceiveButton", "受け取る", {0.5f, 0}, {0, 40}, {240, 52});

  auto* result = NewRect("ResultView", root, {0, 0}, {1, 1});
  result->SetOffsetMax({0, -60});
  box->m_resultView = result->gameObject();
  TextAt(result, "Heading", {0, 1}, {1, 1}, {0, -50}, {-48, 40}, "受け取りました", 26, TextAnchor::MiddleCenter);
  auto* resultRt = NewRect("ResultText", result, {0, 0}, {1, 1});
  resultRt->SetOffsetMin({48, 110});
  resultRt->SetOffsetMax({-48, -90});
  box->m_resultText = AddText(resultRt, "", 24, TextAnchor::MiddleCenter, kInk);
  box->m_resultAcceptButton = ButtonAt(result, "AcceptButton", "OK", {0.5f, 0}, {0, 40}, {200, 52});
  // Only the list starts active; PresentBox::OpenTask hides all three views again before it shows
  // one.
  detail->gameObject()->SetActive(false);
  result->gameObject()->SetActive(false);
  return root->gameObject();
}

RewardDialogItem* BuildRewardRow(Transform* parent, Vector2 size) {
  auto* rt = NewRect("RewardItem", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  AddPanel(rt, kRow, "UI/row_frame");
  auto* element = rt->gameObject()->AddComponent<LayoutElement>();
  // The reward list's layout does not stretch its children, so these preferred sizes decide how
  // large a row is there.
  element->preferredWidth = size.x;
  element->preferredHeight = size.y;
  auto* item = rt->gameObject()->AddComponent<RewardDialogItem>();
  // The icon is sized from the row's width, not its height: for 120 by 150 it is 72 square, placed
  // 48 below the top edge.
  auto* icon = NewRect("Icon", rt, {0.5f, 1}, {0.5f, 1}, {0, -size.x * 0.4f}, {size.x * 0.6f, size.x * 0.6f});
  item->m_iconImage = AddPanel(icon, Color::white());
  item->m_numberText =
      TextAt(rt, "Number", {0, 0}, {1, 0}, {0, 18}, {0, 28}, "", 20, TextAnchor::MiddleCenter);
  return item;
}

// One builder for three templates, which differ in their name and in the flag stored in
// m_addInventory.
GameObject* BuildRewardDialog(Transform* parent, const std::string& name, bool addInventory) {
  auto* root = Root(parent, name, {720, 420});
  auto* dialog = root->gameObject()->AddComponent<RewardDialog>();
  dialog->m_addInventory = addInventory;
  dialog->m_closeButton = CloseButton(root);
  dialog->m_text = TextAt(root, "TitleText", {0, 1}, {1, 1}, {0, -40}, {-100, 44}, "", 26, TextAnchor::MiddleCenter);
  dialog->m_CoinItem = BuildRewardRow(root, {120, 150});
  // BuildRewardRow centres what it makes. The coin item is not part of the list, so it is moved to
  // the left edge by hand.
  auto* coinRt = static_cast<RectTransform*>(dialog->m_CoinItem->transform());
  coinRt->SetAnchors({0, 0.5f}, {0, 0.5f});
  coinRt->SetAnchoredPosition({100, 10});
  // The width is 720 - 260 = 460, and the shift of 70 to the right keeps the coin item's side
  // free. Three rewards of 110 with gaps of 12 take 354 of it.
  auto* list = NewRect("List", root, {0, 0.5f}, {1, 0.5f}, {70, 10}, {-260, 160});
  auto* row = list->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 12;
  row->childAlignment = TextAnchor::MiddleCenter;
  // Without this the rewards would be spread over the whole width; now they keep their size and
  // stay together in the middle.
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  dialog->m_list = list;
  dialog->m_itemTemplate = [](Transform* l) { return BuildRewardRow(l, {110, 140}); };
  dialog->m_submitButton = ButtonAt(root, "SubmitButton", "OK", {0.5f, 0}, {0, 44}, {200, 52});
  return root->gameObject();
}

LoginBonusDialogItem* BuildLoginBonusCell(Transform* grid) {
  // The same size as the grid's cellSize in BuildLoginBonusDialog; the inner positions are laid
  // out for it, so change both together.
  auto* rt = NewRect("LoginBonusCell", grid, {0, 1}, {0, 1}, {}, {120, 150});
  auto* frame = AddPanel(rt, Color(1, 0.97f, 0.9f, 1));
  auto* cell = rt->gameObject()->AddComponent<LoginBonusDialogItem>();
  cell->m_frame = frame;
  cell->m_dateText = TextAt(rt, "Day", {0, 1}, {1, 1}, {0, -16}, {0, 26}, "", 18, TextAnchor::MiddleCenter);
  auto* rewardRt = NewRect("Reward", rt, {0.5f, 0}, {0.5f, 0}, {0, 60}, {96, 110});
  // The reward part is a RewardDialogItem of its own with its own icon and number, and the cell
  // reaches it through m_rewardItem.
  auto* reward = rewardRt->gameObject()->AddComponent<RewardDialogItem>();
  auto* icon = NewRect("Icon", rewardRt, {0.5f, 1}, {0.5f, 1}, {0, -36}, {64, 64});
  reward->m_iconImage = AddPanel(icon, Color::white());
  reward->m_numberText = TextAt(rewardRt, "Number", {0, 0}, {1, 0}, {0, 14}, {0, 24}, "", 18, TextAnchor::MiddleCenter);
  cell->m_rewardItem = reward;
  return cell;
}

GameObject* BuildLoginBonusDialog(Transform* parent) {
  auto* root = Root(parent, LoginBonusDialog::kTemplateName, {960, 560});
  auto* dialog = root->gameObject()->AddComponent<LoginBonusDialog>();
  dialog->m_closeButton = CloseButton(root);
  dialog->m_titleText = TextAt(root, "TitleText", {0, 1}, {1, 1}, {0, -40}, {-100, 44}, "ログインボーナス", 28,
                               TextAnchor::MiddleCenter);
  // The start date is aligned right and the end date left, at equal distances from the middle, so
  // both stay close to the dash whatever their length.
  dialog->m_periodStartText = TextAt(root, "PeriodStart", {0.5f, 1}, {0.5f, 1}, {-110, -84}, {200, 28}, "", 18,
                                     TextAnchor::MiddleRight);
  TextAt(root, "PeriodDash", {0.5f, 1}, {0.5f, 1}, {0, -84}, {20, 28}, "-", 18, TextAnchor::MiddleCenter);
  dialog->m_periodEndText =
      TextAt(root, "PeriodEnd", {0.5f, 1}, {0.5f, 1}, {110, -84}, {200, 28}, "", 18, TextAnchor::MiddleLeft);
  auto* grid = NewRect("Grid", root, {0, 0}, {1, 1});
  // The grid gets 960 - 80 = 880 by 560 - 210 = 350. Six cells in a row take 6 × 120 + 5 × 12 =
  // 780, a seventh would make 912, so a row holds six; two rows take 312 of the height.
  grid->SetOffsetMin({40, 100});
  grid->SetOffsetMax({-40, -110});
  auto* layout = grid->gameObject()->AddComponent<GridLayoutGroup>();
  layout->cellSize = {120, 150};
  layout->spacing = {12, 12};
  layout->childAlignment = TextAnchor::UpperCenter;
  dialog->m_grid = grid;
  // Called once for each day's cell with m_grid as the parent; the cells then are the grid's
  // children.
  dialog->m_itemTemplate = BuildLoginBonusCell;
  dialog->m_submitButton = ButtonAt(root, "SubmitButton", "OK", {0.5f, 0}, {0, 48}, {200, 52});
  return root->gameObject();
}

}  // namespace

// Needs a current engine, and has to run before one of these dialogs is opened by its name.
void RegisterPresentTemplates() {
  Engine& e = Engine::Current();
  e.RegisterTemplate(PresentBox::kTemplateName, BuildPresentBox);
  e.RegisterTemplate(LoginBonusDialog::kTemplateName, BuildLoginBonusDialog);
  // The lambda fixes the name and the flag, since a registered builder receives only the parent.
  e.RegisterTemplate("RewardDialog", [](Transform* p) { return BuildRewardDialog(p, "RewardDialog", false); });
  // The coin shop's delivery: the shop grants the items itself.
  e.RegisterTemplate("PurchaseDialog", [](Transform* p) { return BuildRewardDialog(p, "PurchaseDialog", false); });
  // The only one of the three reward templates built with the flag set to true.
  e.RegisterTemplate("BirthdayDialog", [](Transform* p) { return BuildRewardDialog(p, "BirthdayDialog", true); });
}

}  // namespace ui
