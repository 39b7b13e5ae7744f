/*
 * Builds the object trees of the three friends dialogs in code and registers a builder for each
 * under its template name. The builders create the objects and hand them to the public members of
 * the dialogs and tabs, which load no data here. Several orders are a contract with the other
 * classes: header blocks, own buttons, text lines and button sets are found by position, so moving
 * an entry changes what a number means. The list tab also receives BuildRow, BuildCard and Header
 * as functions and calls them for each row, card or header it adds.
 */
#include "ui/friends/FriendTemplates.h"

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/MenuLayout.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/FriendProfileDialog.h"
#include "ui/friends/MyProfileDialog.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddPanel;
using DialogBuilder::AddText;
using DialogBuilder::NewRect;
using namespace MenuLayout;

namespace {

// The same point serves as both anchors, so the badge keeps its 48 by 48 size whatever the size of
// its parent.
ProfileLevelIcon* LevelIcon(Transform* parent, Vector2 anchor, Vector2 pos) {
  auto* rt = NewRect("LevelIcon", parent, anchor, anchor, pos, {48, 48});
  auto* icon = rt->gameObject()->AddComponent<ProfileLevelIcon>();
  icon->m_image = AddPanel(rt, Color::white());
  icon->m_text = AddText(rt, "", 18, TextAnchor::MiddleCenter, kInk);
  return icon;
}

// A player card: icon, ribbon behind the title, name, favourite word, last login and level badge.
FriendListEntry* BuildCard(Transform* row) {
  // Two cards of 396 and the row's spacing of 12 take 804, which fits the 868 left of the 900 wide
  // dialog after the view's insets of 16 on each side.
  auto* rt = NewRect("FriendCard", row, {0, 0}, {0, 0}, {}, {396, 112});
  auto* back = AddPanel(rt, Color::white(), "UI/row_frame");
  // The row does not stretch its children, so the card has to state the size it wants here.
  auto* element = rt->gameObject()->AddComponent<LayoutElement>();
  element->preferredWidth = 396;
  element->preferredHeight = 112;
  auto* card = rt->gameObject()->AddComponent<FriendListEntry>();
  card->m_userIcon = AddPanel(NewRect("Icon", rt, {0, 0.5f}, {0, 0.5f}, {52, 0}, {80, 80}), Color::white());
  // Anchored from the left to the right edge, so the size is relative: 396 - 140 gives a ribbon
  // 256 wide.
  card->m_titleRibbon = AddPanel(NewRect("Ribbon", rt, {0, 1}, {1, 1}, {60, -20}, {-140, 26}), Color(0.85f, 0.8f, 0.7f, 1));
  // A child of the ribbon, so the title moves with it and is drawn over it.
  card->m_title = AddText(card->m_titleRibbon->transform(), "", 15, TextAnchor::MiddleCenter, kInk);
  // The dashes stay visible when FriendListEntry::Set cannot read the player record, since it
  // returns before writing the name.
  card->m_playerName = TextAt(rt, "Name", {0, 0.5f}, {1, 0.5f}, {60, 4}, {-140, 30}, "----", 22);
  card->m_favoliteWord = TextAt(rt, "Word", {0, 0}, {1, 0}, {60, 20}, {-140, 24}, "", 15, TextAnchor::MiddleLeft,
                                kNote);
  card->m_lastLogin = TextAt(rt, "LastLogin", {1, 0}, {1, 0}, {-50, 20}, {100, 24}, "", 14, TextAnchor::MiddleRight,
                             kNote);
  card->m_levelIcon = LevelIcon(rt, {1, 1}, {-34, -34});
  // ButtonTask looks for this component on the recorded object itself, so it must sit on the
  // card's root beside FriendListEntry. Rows and headers must not get one: each buttoned item
  // takes a number, and the numbers would no longer match Cards().
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(back);
  return card;
}

GameObject* BuildRow(Transform* content) {
  auto* rt = NewRect("CardRow", content, {0, 1}, {1, 1}, {}, {0, 112});
  rt->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 112;
  auto* row = rt->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 12;
  // Without forced expansion a single card in the last row keeps its width and does not spread
  // over the whole row.
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  return rt->gameObject();
}

// Returns a function that makes the header on demand. The caption is captured by value, because
// the function is stored in the tab and runs long after the argument is gone.
std::function<GameObject*(Transform*)> Header(const std::string& caption) {
  return [caption](Transform* content) {
    auto* rt = NewRect("Header", content, {0, 1}, {1, 1}, {}, {0, 34});
    rt->gameObject()->AddComponent<LayoutElement>()->preferredHeight = 34;
    AddPanel(rt, Color(0.62f, 0.52f, 0.42f, 1));
    AddText(rt, caption, 18, TextAnchor::MiddleLeft, Color::white(), 8);
    return rt->gameObject();
  };
}

// Makes one tab: its component on a holder under `root`, its button and view under `body`. `x`
// places the button; the tabs use 110, 300 and 490, so buttons 180 wide stand 10 apart. `listTop`
// keeps a strip free above the list.
template <class Tab>
Tab* BuildFriendTab(Transform* root, Transform* body, const std::string& name, const std::string& caption, float x,
                    std::vector<std::string> headers, float listTop) {
  auto* holder = GameObject::Create<RectTransform>(name, root);
  auto* tab = holder->AddComponent<Tab>();
  tab->m_tabButton = ButtonAt(body, name + "Button", caption, {0, 1}, {x, -24}, {180, 44}, kTab);
  tab->m_newBadge = Badge(tab->m_tabButton->transform());
  auto* view = NewRect(name + "View", body, {0, 0}, {1, 1});
  view->SetOffsetMin({16, 16});
  // The 52 at the top keeps the view clear of the tab buttons, which are 44 high and placed near
  // the top of the body.
  view->SetOffsetMax({-16, -52});
  AddPanel(view, kPage);
  tab->m_tabView = view->gameObject();
  auto* listRt = NewRect("List", view, {0, 0}, {1, 1});
  // The search tab passes 64, which leaves room for its id field and buttons, 44 high; the other
  // tabs pass 0 and the list fills the view.
  listRt->SetOffsetMax({0, -listTop});
  ScrollRect* scroll = nullptr;
  tab->m_content = AddScrollList(listRt, 8, 8, &scroll);
  tab->m_scrollRect = scroll;
  tab->m_horizontalTemplate = BuildRow;
  tab->m_listItemTemplate = BuildCard;
  // The position in `headers` becomes the number that AddSpliter takes.
  for (const auto& h : headers) tab->m_spliterTemplates.push_back(Header(h));
  return tab;
}

GameObject* BuildFriendListDialog(Transform* parent) {
  auto* root = Root(parent, FriendListDialog::kTemplateName, {900, 620}, "フレンド");
  auto* dialog = root->gameObject()->AddComponent<FriendListDialog>();
  dialog->m_closeButton = CloseButton(root);
  // Left blank until MakeTabList writes the count, or "0/" and the limit after a failed load.
  dialog->m_friendCount =
      TextAt(root, "FriendCount", {1, 1}, {1, 1}, {-150, -30}, {150, 40}, "", 20, TextAnchor::MiddleRight, Color::white());
  dialog->m_profileButton = ButtonAt(root, "ProfileButton", "マイプロフィール", {0, 1}, {100, -30}, {160, 40});
  auto* body = NewRect("Body", root, {0, 0}, {1, 1});
  body->SetOffsetMax({0, -60});
  dialog->m_tabViews[FriendListDialog::FriendView] =
      BuildFriendTab<FriendListTab>(root, body, "FriendTab", "フレンド", 110, {"フレンド"}, 0);
  // The order of the two headers is fixed by the callers: searchTask puts its hits under 0 and the
  // suggestions under 1, and MakeTabList uses 1 for the suggestions it loads.
  auto* search = BuildFriendTab<FriendSearchTab>(root, body, "SearchTab", "さがす", 300,
                                                 {"検索結果", "おすすめ"}, 64);
  auto* fieldRt = NewRect("IdField", search->m_tabView->transform(), {0, 1}, {0, 1}, {220, -32}, {400, 44});
  auto* fieldBack = AddPanel(fieldRt, Color::white(), "UI/row_frame");
  auto* field = fieldRt->gameObject()->AddComponent<InputField>();
  field->SetTargetGraphic(fieldBack);
  field->SetTextComponent(AddText(fieldRt, "", 20, TextAnchor::MiddleLeft, kInk, 10));
  field->SetPlaceholder(AddText(fieldRt, "プレイヤーID", 20, TextAnchor::MiddleLeft, Color(0.6f, 0.6f, 0.6f, 1), 10));
  // This limits the length only; which characters are taken is decided by OnValidateInput,
  // attached in FriendSearchTab::Start.
  field->characterLimit = 20;
  search->m_inputField = field;
  // The order of these buttons must follow SearchTabButton. The first one gives -1 in ButtonTask,
  // which FriendSearchTab::UpdateTask turns into 0, SearchByID.
  search->m_buttons.push_back(ButtonAt(search->m_tabView->transform(), "SearchByID", "検索", {0, 1}, {500, -32}, {120, 44}));
  search->m_buttons.push_back(ButtonAt(search->m_tabView->transform(), "SearchByQR", "QR", {0, 1}, {620, -32}, {90, 44}));
  dialog->m_tabViews[FriendListDialog::SearchView] = search;
  // MakeTabList adds header 0 before the sent requests and header 1 before the received ones, so
  // the captions must stay in this order.
  dialog->m_tabViews[FriendListDialog::RequestView] = BuildFriendTab<FriendRequestTab>(
      root, body, "RequestTab", "申請", 490, {"送った申請", "届いた申請"}, 0);
  return root->gameObject();
}

// The profile's basic and detail pages with their tab buttons; `Basic` and `Detail` pick the page classes.
template <class Basic, class Detail>
std::pair<Basic*, Detail*> BuildProfilePages(RectTransform* root) {
  auto* body = NewRect("Body", root, {0, 0}, {1, 1});
  body->SetOffsetMax({0, -60});
  auto* basicHolder = GameObject::Create<RectTransform>("BasicTab", root);
  auto* basic = basicHolder->AddComponent<Basic>();
  basic->m_tabButton = ButtonAt(body, "BasicTabButton", "プロフィール", {0, 1}, {110, -24}, {180, 44}, kTab);
  basic->m_newBadge = Badge(basic->m_tabButton->transform());
  auto* basicView = NewRect("BasicView", body, {0, 0}, {1, 1});
  // The 80 at the bottom of the body stays free for the control buttons, which both profile
  // dialogs place below the page. In a dialog 600 high the page gets 600 - 60 - 80 - 52 = 408.
  basicView->SetOffsetMin({16, 80});
  basicView->SetOffsetMax({-16, -52});
  AddPanel(basicView, kPage);
  basic->m_tabView = basicView->gameObject();
  basic->m_userIcon = AddPanel(NewRect("Icon", basicView, {0, 1}, {0, 1}, {90, -90}, {128, 128}), Color::white());
  basic->m_levelIcon = LevelIcon(basicView, {0, 1}, {150, -150});
  // These names label the objects in the tree; the captions below are what the player sees. The
  // two arrays are read with the same index, so an entry has to be added or moved in both, and the
  // loop count adjusted.
  const char* basicLabels[] = {"Name", "Title", "Favourite word", "Last login", "Player id"};
  const char* basicCaptions[] = {"名前", "称号", "好きな言葉", "最終ログイン", "プレイヤーID"};
  for (int i = 0; i < 5; ++i) {
    // The lines go down in steps of 44: y is -40 for the first and -216 for the fifth.
    const float y = -40.0f - i * 44.0f;
    TextAt(basicView, std::string(basicLabels[i]) + "Label", {0, 1}, {0, 1}, {270, y}, {160, 36}, basicCaptions[i], 18,
           TextAnchor::MiddleLeft, kNote);
    basic->m_texts.push_back(TextAt(basicView, basicLabels[i], {0, 1}, {1, 1}, {300, y}, {-520, 36}, "", 22));
  }

  auto* detailHolder = GameObject::Create<RectTransform>("DetailTab", root);
  auto* detail = detailHolder->AddComponent<Detail>();
  detail->m_tabButton = ButtonAt(body, "DetailTabButton", "記録", {0, 1}, {300, -24}, {180, 44}, kTab);
  detail->m_newBadge = Badge(detail->m_tabButton->transform());
  auto* detailView = NewRect("DetailView", body, {0, 0}, {1, 1});
  detailView->SetOffsetMin({16, 80});
  detailView->SetOffsetMax({-16, -52});
  AddPanel(detailView, kPage);
  detail->m_tabView = detailView->gameObject();
  detail->m_puzzlePuppet = AddPanel(NewRect("Partner", detailView, {0, 1}, {0, 1}, {90, -90}, {128, 128}), Color::white());
  // As on the basic page, names and captions pair up by index, and the position in the array is
  // also the position of the value text in m_texts.
  const char* detailLabels[] = {"Partner", "People met", "Words in all", "Words", "Pieces", "Since", "Birthday",
                                "Friends since"};
  const char* detailCaptions[] = {"パートナー", "出会った人", "言葉の総数", "言葉", "ピース", "はじめた日", "誕生日",
                                  "フレンドになった日"};
  for (int i = 0; i < 8; ++i) {
    // Eight lines need a tighter step of 34, from -30 down to -268, which stays inside the page.
    const float y = -30.0f - i * 34.0f;
    TextAt(detailView, std::string(detailLabels[i]) + "Label", {0, 1}, {0, 1}, {270, y}, {160, 30}, detailCaptions[i], 17,
           TextAnchor::MiddleLeft, kNote);
    detail->m_texts.push_back(TextAt(detailView, detailLabels[i], {0, 1}, {1, 1}, {300, y}, {-520, 30}, "", 20));
  }
  // FriendDate is an index into m_texts, so this has to come after the loop that fills it.
  detail->m_texts[ProfileDetailTab::FriendDate]->SetText(ProfileDetailTab::kNoDate);
  for (int i = 0; i < 10; ++i) {
    // The picture names count from 0 and the labels from 1: entry 0 pairs "Puppet/partner0" with
    // "パートナー1". Both lists must grow together to keep the pairs.
    detail->m_puppetIcons.push_back(Sprite::Create("Puppet/partner" + std::to_string(i), {128, 128}, {}));
    detail->m_puppetLabels.push_back("パートナー" + std::to_string(i + 1));
  }
  return {basic, detail};
}

GameObject* BuildFriendProfileDialog(Transform* parent) {
  auto* root = Root(parent, FriendProfileDialog::kTemplateName, {900, 600}, "プレイヤー");
  auto* dialog = root->gameObject()->AddComponent<FriendProfileDialog>();
  dialog->m_closeButton = CloseButton(root);
  auto [basic, detail] = BuildProfilePages<FriendProfileBasicTab, FriendProfileDetailTab>(root);
  dialog->m_tabViews = {basic, detail};
  for (int i = 0; i < 2; ++i) {
    // Centres at -130 and 130 with a width of 220 leave a gap of 40 between the two buttons.
    auto* button = ButtonAt(root, "CtrlButton" + std::to_string(i), "", {0.5f, 0}, {i == 0 ? -130.0f : 130.0f, 44},
                            {220, 52});
    dialog->m_ctrlButtons[static_cast<std::size_t>(i)] = button;
    // The caption is a Text below the button; updateCtrlButton writes to it through m_ctrlTexts,
    // so button and text must share the index.
    for (auto* t : button->gameObject()->GetComponentsInChildren<Text>(true))
      dialog->m_ctrlTexts[static_cast<std::size_t>(i)] = t;
    // Both pages hold the same two objects, so a change by updateCtrlButton shows on either page.
    basic->m_ctrlButtons.push_back(button->gameObject());
    detail->m_ctrlButtons.push_back(button->gameObject());
  }
  // In the sets below a null image makes updateCtrlButton hide that button. A received request is
  // the one case with two; its second button is the accepting one, matching index 1 in ChangeFor.
  auto sprite = [](const char* name) { return Sprite::Create(std::string("UI/") + name, {64, 64}, {20, 20, 20, 20}); };
  // One set per status: None, Friend, SendRequest, RecvRequest (refuse, accept), Blocked, Own.
  dialog->m_buttonSet = {
      {sprite("button_frame"), "フレンド申請", nullptr, ""},
      {sprite("button_frame"), "フレンド解除", nullptr, ""},
      {sprite("button_frame"), "申請取り消し", nullptr, ""},
      {sprite("button_frame"), "断る", sprite("button_frame"), "承認する"},
      {nullptr, "", nullptr, ""},
      {nullptr, "", nullptr, ""},
  };
  return root->gameObject();
}

GameObject* BuildMyProfileDialog(Transform* parent) {
  auto* root = Root(parent, MyProfileDialog::kTemplateName, {900, 600}, "マイプロフィール");
  auto* dialog = root->gameObject()->AddComponent<MyProfileDialog>();
  dialog->m_closeButton = CloseButton(root);
  auto [basic, detail] = BuildProfilePages<MyProfileBasicTab, MyProfileDetailTab>(root);
  dialog->m_tabViews = {basic, detail};
  const char* captions[] = {"名前を変更", "アイコンを変更", "IDをコピー"};
  // The offsets are -220, 0 and 220; with a width of 200 the buttons stand 20 apart. At y -40 from
  // the lower edge they lie below the page, in the strip of 80 kept free there.
  for (int i = 0; i < 3; ++i)
    basic->m_ctrlButtons.push_back(
        ButtonAt(basic->m_tabView->transform(), std::string("Ctrl") + std::to_string(i), captions[i], {0.5f, 0},
                 {(i - 1) * 220.0f, -40}, {200, 48})
            ->gameObject());
  // Only the detail page gets the check box, while the three buttons above belong to the basic
  // page; each is a child of its page's view and is hidden along with it.
  auto* hide = DialogBuilder::AddCheckBox(detail->m_tabView->transform(), "HideBirthday", "誕生日を非公開", {260, 44});
  auto* hideRt = static_cast<RectTransform*>(hide->transform());
  // Anchored to the middle of the view's lower edge; the offset of -40 then puts it in the free
  // strip below, level with the basic page's buttons.
  hideRt->SetAnchors({0.5f, 0}, {0.5f, 0});
  hideRt->SetAnchoredPosition({0, -40});
  detail->m_ctrlButtons.push_back(hide->gameObject());
  return root->gameObject();
}

}  // namespace

// Has to run before one of these dialogs is loaded by name. The names come from the classes' own
// kTemplateName, the constant that FriendListTab::UpdateTask passes to LoadTemplate, so the two
// cannot drift apart.
void RegisterFriendTemplates() {
  Engine& e = Engine::Current();
  e.RegisterTemplate(FriendListDialog::kTemplateName, BuildFriendListDialog);
  e.RegisterTemplate(FriendProfileDialog::kTemplateName, BuildFriendProfileDialog);
  e.RegisterTemplate(MyProfileDialog::kTemplateName, BuildMyProfileDialog);
}

}  // namespace ui
