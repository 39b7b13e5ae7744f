#include "ui/settings/SettingTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/settings/SettingDialogs.h"
#include "ui/settings/SettingMainDialog.h"
#include "ui/settings/WebViewDialog.h"
#include "ui/shop/MenuLayout.h"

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

GameObject* BuildSettingMain(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingDialog", {900, 600}, "Settings", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingMainDialog>();
  dialog->m_closeButton = close;
  auto* buttons = Grid(root, {250, 56}, 3, {0, 60}, {820, 290});
  const char* captions[] = {"Profile", "Help", "Account link", "Contact", "Coins", "Other", "Auto skip"};
  for (const char* c : captions) dialog->m_buttons.emplace_back(AddButton(buttons, c, c, {250, 56}));
  auto* toggles = Grid(root, {190, 48}, 4, {0, -200}, {820, 60});
  const char* switches[] = {"Notifications off", "Music", "Sound effects", "Voices"};
  for (const char* c : switches) dialog->m_buttons.emplace_back(AddCheckBox(toggles, c, c, {190, 48}));
  return root->gameObject();
}

GameObject* BuildCoinDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingCoinDialog", {560, 300}, "Coins", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingCoinDialog>();
  dialog->m_closeButton = close;
  dialog->m_purcasedCoinFormat = "Paid coins: {0:#,0}";
  dialog->m_complimentaryCoinFormat = "Free coins: {0:#,0}";
  dialog->m_purcasedCoinText = Label(root, "Paid", "", 24, {0.5f, 0.5f}, {0, 20}, {480, 40});
  dialog->m_complimentaryCoinText = Label(root, "Free", "", 24, {0.5f, 0.5f}, {0, -40}, {480, 40});
  return root->gameObject();
}

GameObject* BuildOtherDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingOtherDialog", {760, 420}, "Information", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingOtherDialog>();
  dialog->m_closeButton = close;
  auto* grid = Grid(root, {320, 56}, 2, {0, -20}, {680, 220});
  const char* captions[] = {"Credits", "Terms of use", "Privacy policy", "Commercial notice", "Payment notice",
                            "Health notice"};
  for (int i = 0; i < 6; ++i)
    dialog->m_buttons.emplace_back(AddButton(grid, SettingOtherDialog::kLabels[i], captions[i], {320, 56}));
  return root->gameObject();
}

GameObject* BuildLanguageDialog(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "SettingLanguageDialog", {640, 300}, "Language", &close);
  auto* dialog = root->gameObject()->AddComponent<SettingLanguageDialog>();
  dialog->m_closeButton = close;
  auto* grid = Grid(root, {170, 56}, 3, {0, -20}, {560, 60});
  dialog->m_jpButton = AddButton(grid, "Japanese", "日本語", {170, 56});
  dialog->m_enButton = AddButton(grid, "English", "English", {170, 56});
  dialog->m_cnButton = AddButton(grid, "Chinese", "中文", {170, 56});
  return root->gameObject();
}

GameObject* BuildWebView(Transform* parent, const std::string& name) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, name, {1100, 640}, "", &close);
  auto* dialog = root->gameObject()->AddComponent<WebViewDialog>();
  dialog->m_closeButton = close;
  dialog->m_titleText = root->Find("Title")->gameObject()->GetComponentInChildren<Text>();
  auto* area = NewRect("WebViewArea", root, {0, 0}, {1, 1});
  area->SetOffsetMin({20, 20});
  area->SetOffsetMax({-20, -64});
  AddPanel(area, Color(1, 1, 1, 1));
  dialog->m_webViewArea = area;
  dialog->m_testUrl = "https://127.0.0.1/";
  return root->gameObject();
}

}  // namespace

void RegisterSettingTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(SettingMainDialog::kTemplateName, BuildSettingMain);
  e.RegisterTemplate(SettingCoinDialog::kTemplateName, BuildCoinDialog);
  e.RegisterTemplate(SettingOtherDialog::kTemplateName, BuildOtherDialog);
  e.RegisterTemplate(SettingLanguageDialog::kTemplateName, BuildLanguageDialog);
  e.RegisterTemplate("WebViewDialog", [](Transform* parent) { return BuildWebView(parent, "WebViewDialog"); });
  e.RegisterTemplate("WebViewSettingDialog",
                     [](Transform* parent) { return BuildWebView(parent, "WebViewSettingDialog"); });
}

}  // namespace ui
