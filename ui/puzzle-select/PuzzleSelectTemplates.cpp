/*
 * Builds the level select, its goal icon and the character choice as scene objects in code, and
 * registers one builder for each under a template name. Each builder makes a frame or rect,
 * attaches the component that will run it, and then stores the parts it creates in that
 * component's fields. Booster and BuildGoal are shared pieces: Booster serves both the row and the
 * video button, and BuildGoal is a template of its own as well as the default icon inside the
 * level select. Lists filled in loops take their meaning from position, so the loop order must be
 * kept.
 */
#include "ui/puzzle-select/PuzzleSelectTemplates.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/puzzle-select/PuzzleSelectDialog.h"
#include "ui/settings/CharaSelectDialog.h"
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

const char* const kBoosterCaptions[] = {"ミサイル", "レインボー", "ボム", "レインボー＋大ボム"};

// The check box, its picture and its count end up under one object, and the returned component
// points at all three. The count starts at "0".
BoosterItemIcon* Booster(Transform* parent, const std::string& name, const std::string& caption) {
  auto* toggle = AddCheckBox(parent, name, caption, {190, 56});
  auto* icon = toggle->gameObject()->AddComponent<BoosterItemIcon>();
  icon->m_toggle = toggle;
  // Both anchors sit on the middle of the right edge, so the negative offset counts leftwards from
  // that edge whatever the width of the box.
  auto* image = NewRect("Icon", toggle->transform(), {1, 0.5f}, {1, 0.5f}, {-36, 0}, {40, 40});
  icon->m_icon = AddPanel(image, Color::white());
  icon->m_itemCountText = Label(toggle->transform(), "Count", "0", 16, {1, 0.5f}, {-12, -16}, {28, 22});
  // The caption keeps left of the picture and its count, a word a line at most.
  if (auto* label = toggle->transform()->Find("Text")) {
    // If the picture is placed by its centre, its left side lies 36 + 20 = 56 units from the right
    // edge; ending the caption at 58 leaves a gap of 2.
    static_cast<RectTransform*>(label)->SetOffsetMax({-58, 0});
    if (auto* text = label->gameObject()->GetComponent<Text>()) text->SetFontSize(16);
  }
  return icon;
}

// Returns the object and not the icon component, because the same function is registered as a
// template factory.
GameObject* BuildGoal(Transform* parent) {
  auto* rt = NewRect("Goal", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {90, 90});
  auto* icon = rt->gameObject()->AddComponent<MainTargetIcon>();
  icon->m_image = AddPanel(NewRect("Picture", rt, {0.5f, 1}, {0.5f, 1}, {0, -32}, {56, 56}), Color::white());
  icon->m_requiredText = Label(rt, "Required", "", 20, {0.5f, 0}, {0, 14}, {90, 26});
  return rt->gameObject();
}

GameObject* BuildPuzzleDialog(Transform* parent) {
  Button* close = nullptr;
  // Named as the scenario runners look for the level select and its way back.
  auto* root = DialogFrame(parent, "PuzzleSelectDialog(Clone)", {900, 600}, "次のレベル", &close);
  // DialogFrame must have filled in the close button by now, as it is used here without a check.
  close->gameObject()->SetName("Button_Back");
  auto* dialog = root->gameObject()->AddComponent<PuzzleSelectDialog>();
  dialog->m_closeButton = close;
  dialog->m_levelText = Label(root, "Level", "Lv.0", 40, {0.5f, 1}, {0, -100}, {400, 56});
  const char* marks[] = {"", "ふつう", "むずかしい", "とてもむずかしい"};
  const Color colours[] = {Color(0, 0, 0, 0), Color(0.3f, 0.6f, 0.35f, 1), Color(0.85f, 0.55f, 0.2f, 1),
                           Color(0.8f, 0.25f, 0.25f, 1)};
  // Every mark is created at the same spot, so they overlap unless only one is active. Number 0
  // has no panel and no text but still gets an object, which keeps the position in m_difficulties
  // equal to the number.
  for (int i = 0; i < 4; ++i) {
    auto* rt = NewRect(std::string("Difficulty") + std::to_string(i), root, {0.5f, 1}, {0.5f, 1}, {0, -146}, {180, 32});
    if (i > 0) AddPanel(rt, colours[i]);
    Label(rt, "Text", marks[i], 18, {0.5f, 0.5f}, {}, {180, 32}, Color::white());
    dialog->m_difficulties.emplace_back(rt->gameObject());
  }
  auto* goals = NewRect("Goals", root, {0.5f, 1}, {0.5f, 1}, {0, -230}, {600, 100});
  auto* hlg = goals->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 16;
  hlg->childAlignment = TextAnchor::MiddleCenter;
  hlg->childForceExpandWidth = hlg->childForceExpandHeight = false;
  dialog->m_normaIconRoot = goals;
  // BuildGoal adds a MainTargetIcon to each object it makes, so this lookup finds one.
  dialog->m_defaultIcon = BuildGoal(goals)->GetComponent<MainTargetIcon>();
  // Four boxes of 190 with three gaps of 12 take 796 units, which fits the 820 of this row.
  auto* boosters = NewRect("Boosters", root, {0.5f, 0}, {0.5f, 0}, {0, 200}, {820, 64});
  auto* row = boosters->gameObject()->AddComponent<HorizontalLayoutGroup>();
  row->spacing = 12;
  row->childAlignment = TextAnchor::MiddleCenter;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  // The bound must match the length of kBoosterCaptions; position i in the list is the booster
  // captioned by entry i.
  for (int i = 0; i < 4; ++i)
    dialog->m_boosterItemButtons.emplace_back(Booster(boosters, "Booster" + std::to_string(i), kBoosterCaptions[i]));
  auto* chara = AddButton(root, "PuppetButton", "パートナー", {120, 120}, Color(0.95f, 0.85f, 0.7f, 1));
  Place(chara, {0, 0.5f}, {110, 40});
  dialog->m_puppetButton = chara;
  dialog->m_charaButtonImage = chara->gameObject()->GetComponent<Image>();
  // The caption goes under the character's picture, which would hide it.
  if (auto* caption = chara->gameObject()->GetComponentInChildren<Text>()) {
    auto* captionRt = static_cast<RectTransform*>(caption->transform());
    // Stretched along the bottom edge, the caption gains 20 units on each side of the 120 wide
    // button, giving 160, and fills the band from 4 to 34 units below it.
    captionRt->SetAnchors({0, 0}, {1, 0});
    captionRt->SetOffsetMin({-20, -34});
    captionRt->SetOffsetMax({20, -4});
    caption->SetColor(Color(0.3f, 0.22f, 0.16f, 1));
  }
  // Pushed in the order of kKindNames, the same order in which BuildCharaSelect makes its buttons,
  // so one index means the same character in both dialogs.
  for (const char* name : CharaSelectDialog::kKindNames)
    dialog->m_charaSprites.push_back(Sprite::Create(std::string("Chara/") + name, {120, 120}));
  auto* video = AddButton(root, "VideoAdButton", "動画を見る", {170, 110}, Color(0.6f, 0.45f, 0.75f, 1));
  Place(video, {1, 0.5f}, {-110, 40});
  dialog->m_videoAdButton = video;
  // This booster is a child of the video button, so it moves and hides together with it.
  auto* offered = Booster(video->transform(), "VideoBooster", "無料");
  Place(offered, {0.5f, 0}, {0, 30});
  dialog->m_videoAdBoosterItemButton = offered;
  auto* play = AddButton(root, "PlayButton", "プレイ", {240, 64}, Color(0.85f, 0.5f, 0.25f, 1));
  Place(play, {0.5f, 0}, {0, 70});
  dialog->m_playButton = play;
  return root->gameObject();
}

GameObject* BuildCharaSelect(Transform* parent) {
  Button* close = nullptr;
  auto* root = DialogFrame(parent, "CharaSelectDialog", {980, 320}, "パートナーを選ぶ", &close);
  auto* dialog = root->gameObject()->AddComponent<CharaSelectDialog>();
  dialog->m_closeButton = close;
  // The width holds seven buttons of 124 with gaps of 10 (7 * 124 + 6 * 10 = 928); an eighth name
  // in kKindNames would need a wider row.
  auto* row = NewRect("Characters", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {940, 130});
  auto* hlg = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  hlg->spacing = 10;
  hlg->childAlignment = TextAnchor::MiddleCenter;
  hlg->childForceExpandWidth = hlg->childForceExpandHeight = false;
  for (const char* name : CharaSelectDialog::kKindNames)
    dialog->m_chooseButton.emplace_back(AddButton(row, name, name, {124, 120}, Color(0.95f, 0.85f, 0.7f, 1)));
  return root->gameObject();
}

}  // namespace

// Has to run while an engine is current and before one of these templates is asked for.
void RegisterPuzzleSelectTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(PuzzleSelectDialog::kGoalTemplate, BuildGoal);
  e.RegisterTemplate(PuzzleSelectDialog::kTemplateName, BuildPuzzleDialog);
  e.RegisterTemplate(CharaSelectDialog::kTemplateName, BuildCharaSelect);
}

}  // namespace ui
