/*
 * Builds the dialogs of the settings menu, the web pages and the diary in code and registers the
 * builders with the engine under template names. RegisterSettingTemplates is the way in; the
 * engine later calls a builder with the parent to build under. A dialog builder makes its window
 * through DialogFrame, adds the dialog component to that window's object and stores the widgets it
 * creates in the component's public fields. No click handler is attached here, so a widget that is
 * not stored in its field has no link to its dialog.
 */
#include "ui/settings/SettingTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/settings/DiaryDialog.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/dialogs/MenuLayout.h"

namespace ui {

using namespace engine;
using DialogBuilder::AddButton;
using DialogBuilder::AddCheckBox;
using DialogBuilder::AddPanel;
using DialogBuilder::NewRect;
using MenuLayout::DialogFrame;
using MenuLayout::Label;
using MenuLayout::Place;

namespace {

// Centres a rectangle on its parent and lets a GridLayoutGroup place the children, so callers give
// them a size but no position. The width has to hold all columns and the gaps of 14 between them:
// three buttons of 250 need 3 * 250 + 2 * 14 = 778 of the 820 the main menu passes.
RectTransform* Grid(Transform* parent, Vector2 cell, int columns, Vector2 position, Vector2 size) {
  auto* rt = NewRect("Grid", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto* grid = rt->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {14, 14};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->childAlignment = TextAnchor::UpperCenter;
  return rt;
}

// Fills m_buttons in two passes, buttons first and switches second, because the list is indexed by
// SettingMainDialog::SettingButtons. A change of order here has to be made in that enum too.
GameObject* BuildSettingMain(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingDialog", {900, 600}, "設定", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingMainDialog>();
  dialog->m_closeButton = close;
  auto* buttons = Grid(root, {250, 56}, 3, {0, 60}, {820, 290});
  // Both arrays run in parallel: entry i gives the object name and the visible caption of the same
  // button.
  const char* names[] = {"Profile", "Help", "Account link", "Contact", "Coins", "Other", "Auto skip"};
  const char* captions[] = {"プロフィール", "ヘルプ", "アカウント連携", "お問い合わせ", "コイン", "その他", "オートスキップ"};
  // Gives the indices 0 (ProfileButton) to 6 (AutoSkipButton).
  for (int i = 0; i < 7; ++i) dialog->m_buttons.emplace_back(AddButton(buttons, names[i], captions[i], {250, 56}));
  auto* toggles = Grid(root, {190, 48}, 4, {0, -200}, {820, 60});
  const char* switchNames[] = {"Notifications off", "Music", "Sound effects", "Voices"};
  const char* switches[] = {"通知オフ", "音楽", "効果音", "ボイス"};
  // Appended behind the seven buttons, so switch i gets index 7 + i: the first is 7
  // (NotificationButton), the last 10 (VoiceButton). One more button above would shift all four.
  for (int i = 0; i < 4; ++i) dialog->m_buttons.emplace_back(AddCheckBox(toggles, switchNames[i], switches[i], {190, 48}));
  return root->gameObject();
}

// Hands the dialog two number formats and two empty labels to go with them. The placeholder
// {0:#,0} asks for grouped thousands, so 12500 reads 12,500 and zero still shows a 0.
GameObject* BuildCoinDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingCoinDialog", {560, 300}, "コイン", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingCoinDialog>();
  dialog->m_closeButton = close;
  dialog->m_purcasedCoinFormat = "有償コイン：{0:#,0}枚";
  dialog->m_complimentaryCoinFormat = "無償コイン：{0:#,0}枚";
  dialog->m_purcasedCoinText = Label(root, "Paid", "", 24, {0.5f, 0.5f}, {0, 20}, {480, 40});
  dialog->m_complimentaryCoinText = Label(root, "Free", "", 24, {0.5f, 0.5f}, {0, -40}, {480, 40});
  return root->gameObject();
}

GameObject* BuildOtherDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingOtherDialog", {760, 420}, "その他", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingOtherDialog>();
  dialog->m_closeButton = close;
  auto* grid = Grid(root, {320, 56}, 2, {0, -20}, {680, 220});
  const char* captions[] = {"クレジット", "利用規約", "プライバシーポリシー", "特定商取引法に基づく表記",
                            "資金決済法に基づく表示", "健康上のご注意"};
  // The object name comes from SettingOtherDialog::kLabels and the caption from the array above,
  // matched by position. Both need six entries in the same order, or a button shows one page's
  // caption under another's name.
  for (int i = 0; i < 6; ++i)
    dialog->m_buttons.emplace_back(AddButton(grid, SettingOtherDialog::kLabels[i], captions[i], {320, 56}));
  return root->gameObject();
}

// Stores each language button in a field of its own, so the order of the calls decides only the
// place in the row, unlike the lists of the other menus.
GameObject* BuildLanguageDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingLanguageDialog", {640, 300}, "言語", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingLanguageDialog>();
  dialog->m_closeButton = close;
  auto* grid = Grid(root, {170, 56}, 3, {0, -20}, {560, 60});
  dialog->m_jpButton = AddButton(grid, "Japanese", "日本語", {170, 56});
  dialog->m_enButton = AddButton(grid, "English", "English", {170, 56});
  dialog->m_cnButton = AddButton(grid, "Chinese", "中文", {170, 56});
  return root->gameObject();
}

// Serves both web-view templates, which differ only in the object name passed in. The frame gets
// an empty title because the real one is known only when WebViewDialog::OpenTask runs.
GameObject* BuildWebView(Transform* parent, const std::string& name) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, name, {1100, 640}, "", &close);
  auto* dialog = root->gameObject()->AddComponent<WebViewDialog>();
  dialog->m_closeButton = close;
  // Relies on DialogFrame making a child called "Title" with a Text in or below it, even for an
  // empty title.
  dialog->m_titleText = root->Find("Title")->gameObject()->GetComponentInChildren<Text>();
  auto* area = NewRect("WebViewArea", root, {0, 0}, {1, 1});
  // The area is stretched over the whole frame and then inset by 20 at the left, right and bottom
  // and by 64 at the top, which leaves the title row free. In a frame of 1100 by 640 that gives
  // 1060 by 556.
  area->SetOffsetMin({20, 20});
  area->SetOffsetMax({-20, -64});
  AddPanel(area, Color(1, 1, 1, 1));
  dialog->m_webViewArea = area;
  dialog->m_testUrl = "https://127.0.0.1/";
  return root->gameObject();
}

// Builds one diary row. It is registered as a template of its own and also called directly by
// BuildDiarySelect, so a change shows in both uses.
GameObject* BuildDiaryEntry(Transform* parent) {
  auto* rt = NewRect("DiaryRow", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {220, 160});
  auto* row = rt->gameObject()->AddComponent<DiarySelectEntry>();
  auto* back = AddPanel(rt, Color(1, 0.98f, 0.92f, 1), "UI/panel_frame");
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(back);
  row->m_picImage = AddPanel(NewRect("Picture", rt, {0.5f, 1}, {0.5f, 1}, {0, -66}, {200, 112}), Color::white());
  row->m_icon = AddPanel(NewRect("Icon", rt, {0, 0}, {0, 0}, {26, 22}, {40, 40}), Color::white());
  auto* badge = NewRect("New", rt, {1, 1}, {1, 1}, {-22, -12}, {40, 20});
  AddPanel(badge, Color(0.9f, 0.3f, 0.2f, 1));
  Label(badge, "Text", "NEW", 12, {0.5f, 0.5f}, {}, {40, 20}, Color::white());
  // Keeps the badge's whole object rather than its panel, so switching it on or off takes the
  // "NEW" text along.
  row->m_newArrival = badge->gameObject();
  return rt->gameObject();
}

// Both diary dialogs take their icon list from here, so a character has the same index in each.
// Reordering the names changes which icon an index yields.
std::vector<std::shared_ptr<Sprite>> CharacterIcons() {
  std::vector<std::shared_ptr<Sprite>> icons;
  for (const char* name : {"Nuvo", "Mervo", "Tavi", "Obrin", "Helko", "Dace", "Wistel"})
    icons.push_back(Sprite::Create(std::string("Chara/icon_") + name, {64, 64}));
  return icons;
}

GameObject* BuildDiarySelect(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, DiarySelectDialog::kTemplateName, {1000, 600}, "日記", &close);
  auto* dialog = root->gameObject()->AddComponent<DiarySelectDialog>();
  dialog->m_closeButton = close;
  auto* grid = Grid(root, {220, 160}, 4, {0, -20}, {940, 500});
  dialog->m_content = grid;
  // The sample row is a child of the same grid that m_content names, and its size of 220 by 160
  // equals the grid's cell.
  dialog->m_template = BuildDiaryEntry(grid)->GetComponent<DiarySelectEntry>();
  dialog->m_iconSprite = CharacterIcons();
  return root->gameObject();
}

// Anchors the picture to the top edge and the icon, text and date to the bottom edge. Text and
// date start empty, since the entry to show is not known at build time.
GameObject* BuildDiaryDetail(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, DiaryDialog::kTemplateName, {1000, 640}, "日記", &close);
  auto* dialog = root->gameObject()->AddComponent<DiaryDialog>();
  dialog->m_closeButton = close;
  dialog->m_picImage = AddPanel(NewRect("Picture", root, {0.5f, 1}, {0.5f, 1}, {0, -250}, {640, 360}), Color::white());
  dialog->m_puppetIcon = AddPanel(NewRect("Icon", root, {0, 0}, {0, 0}, {70, 150}, {64, 64}), Color::white());
  dialog->m_textArea = Label(root, "Text", "", 22, {0.5f, 0}, {40, 130}, {760, 120});
  dialog->m_dateArea = Label(root, "Date", "", 18, {1, 0}, {-110, 40}, {180, 30});
  dialog->m_iconSprite = CharacterIcons();
  return root->gameObject();
}

}  // namespace

// Has to run before any of these dialogs is loaded by its template name.
void RegisterSettingTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(SettingMainDialog::kTemplateName, BuildSettingMain);
  e.RegisterTemplate(SettingCoinDialog::kTemplateName, BuildCoinDialog);
  e.RegisterTemplate(SettingOtherDialog::kTemplateName, BuildOtherDialog);
  e.RegisterTemplate(SettingLanguageDialog::kTemplateName, BuildLanguageDialog);
  e.RegisterTemplate(DiarySelectDialog::kEntryTemplate, BuildDiaryEntry);
  e.RegisterTemplate(DiarySelectDialog::kTemplateName, BuildDiarySelect);
  e.RegisterTemplate(DiaryDialog::kTemplateName, BuildDiaryDetail);
  // BuildWebView needs a name besides the parent, so a lambda supplies it and leaves the
  // one-argument form that RegisterTemplate is given for the other builders.
  e.RegisterTemplate("WebViewDialog", [](Transform* parent) { return BuildWebView(parent, "WebViewDialog"); });
  e.RegisterTemplate("WebViewSettingDialog",
                     [](Transform* parent) { return BuildWebView(parent, "WebViewSettingDialog"); });
}

}  // namespace ui
