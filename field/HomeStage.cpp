/*
 * Builds the field's home screen in code: scene objects, canvases, story dialog and menu, each
 * wired to the fields of its component. RegisterTemplates gives the engine builder functions under
 * template names, and the objects are made through those names. BuildHome makes the field view
 * first, because the talk and the sound listener take their cameras from it, then the managers,
 * the menu and the story layers. One table drives the menu, and its ids and badge numbers become
 * indexes into MainMenu's lists. Positions are offsets from anchors; on a stretched axis a
 * negative size is an inset.
 */
#include "field/HomeStage.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "field/FieldCamera.h"
#include "foundation/appstate/GlobalParameterText.h"
#include "field/FieldManager.h"
#include "field/FieldView.h"
#include "field/GrowManager.h"
#include "field/MainMenu.h"
#include "field/PunchHoleMask.h"
#include "field/StoryDialog.h"
#include "field/StoryProps.h"
#include "puppet/IconMarkerPool.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetLoader.h"
#include "puppet/PuppetTemplates.h"
#include "script/Balloon.h"
#include "script/CanvasPrefabControl.h"
#include "script/ScriptStage.h"
#include "script/Talk.h"
#include "services/sound/PositionalSound.h"
#include "ui/dialogs/CanvasBounds.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/OneShot.h"
#include "ui/script/StoryDialogs.h"

namespace field::HomeStage {

using namespace engine;
namespace DB = ui::DialogBuilder;

namespace {

constexpr Color BadgeRed{0.86f, 0.2f, 0.18f, 1};

// The cast is unchecked, so c must sit on an object whose transform is a RectTransform.
RectTransform* AsRect(Component* c) { return static_cast<RectTransform*>(c->transform()); }

// Both anchors go to one point, so the position is an offset from that point of the parent
// whatever the parent's size: {1, 1} with {-32, -32} stays 32 in from the top right corner.
void Place(Component* c, Vector2 anchor, Vector2 position) {
  auto* rt = AsRect(c);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(position);
}

// The position counts from the middle of the parent's right edge, so a negative x moves the marker
// into the row.
GameObject* Marker(Transform* parent, const std::string& name, const std::string& caption, Vector2 position,
                   Color color) {
  auto* rt = DB::NewRect(name, parent, {1, 0.5f}, {1, 0.5f}, position, {96, 28});
  DB::AddPanel(rt, color);
  DB::AddText(rt, caption, 16, TextAnchor::MiddleCenter, Color::white());
  return rt->gameObject();
}

// Both kinds of row share this builder. A terminator gets only its button and text; its marker
// fields stay unset, so code that fills rows must not expect them there.
GameObject* BuildRow(Transform* parent, bool terminator) {
  auto* root = DB::NewRect(terminator ? "StoryTerminator" : "StoryEntry", parent, {0, 1}, {1, 1}, {}, {0, 64});
  // With the pivot on the top edge the row hangs down from its position, and the stretched anchors
  // give it the parent's width.
  root->SetPivot({0.5f, 1});
  auto* entry = root->gameObject()->AddComponent<StoryDialogEntry>();
  auto* button = root->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(DB::AddPanel(root, terminator ? Color(0.85f, 0.85f, 0.8f, 1) : Color(1, 1, 1, 1)));
  entry->m_button = button;
  // The inset of 160 shifted left by 60 leaves 20 free on the left and 140 on the right, where the
  // markers stand.
  auto* detail = DB::NewRect("Detail", root, {0, 0}, {1, 1}, {-60, 0}, {-160, 0});
  entry->m_detail = DB::AddText(detail, terminator ? "つづきは近日公開" : "", 22, TextAnchor::MiddleLeft, Ink);
  if (!terminator) {
    entry->m_required = Marker(root, "Required", "★", {-60, 0}, Color(0.95f, 0.7f, 0.2f, 1));
    auto* count = DB::NewRect("Count", entry->m_required->transform(), {0.5f, 0}, {1, 1});
    entry->m_requiredCount = DB::AddText(count, "0", 18, TextAnchor::MiddleCenter, Color::white());
    // Takes the same place as the star marker, so the two are meant to be shown one at a time; the
    // star is the one left active here.
    entry->m_memories = Marker(root, "Memories", "思い出", {-60, 0}, Color(0.45f, 0.6f, 0.85f, 1));
    entry->m_newArrival = Marker(root, "Newbase", "NEW", {-170, 18}, BadgeRed);
    entry->m_completed = Marker(root, "Completed", "済", {-170, -18}, Color(0.4f, 0.65f, 0.4f, 1));
    entry->m_newArrival->SetActive(false);
    entry->m_completed->SetActive(false);
    entry->m_memories->SetActive(false);
  }
  // The row is handed over inactive, so whoever adds it to a list has to activate it, which allows
  // it to be filled in first.
  root->gameObject()->SetActive(false);
  return root->gameObject();
}

GameObject* BuildStoryDialog(Transform* parent) {
  auto* root = DB::NewRect(StoryDialog::PrefabName, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {960, 600});
  DB::AddPanel(root, Paper, "UI/dialog_frame");
  root->gameObject()->AddComponent<CanvasGroup>();
  auto* io = root->gameObject()->AddComponent<ui::InOutHelper>();
  io->m_duration = 0.15f;
  io->m_soundPair = 0;
  auto* dialog = root->gameObject()->AddComponent<StoryDialog>();
  // The dialog holds the rows by template name, not by object, so both names must be registered
  // before it makes a row.
  dialog->m_template = StoryEntryTemplate;
  dialog->m_terminator = StoryTerminatorTemplate;
  dialog->m_headerText =
      DB::AddText(DB::NewRect("Header", root, {0, 1}, {1, 1}, {0, -36}, {-120, 52}), "", 28, TextAnchor::MiddleCenter, Ink);
  auto* tab = DB::NewRect("Tab", root, {0, 1}, {0, 1}, {130, -92}, {220, 40});
  DB::AddPanel(tab, Color(0.9f, 0.82f, 0.6f, 1));
  dialog->m_tabText = DB::AddText(tab, "", 20, TextAnchor::MiddleCenter, Ink);
  auto* track = DB::NewRect("Achievement", root, {1, 1}, {1, 1}, {-250, -92}, {300, 24});
  DB::AddPanel(track, Color(0.8f, 0.78f, 0.72f, 1));
  // The fill covers the whole track; how much of it is drawn comes from the fill amount, 0 to 1,
  // and not from its width. The Filled type is what makes that amount count.
  auto* fill = DB::AddPanel(DB::NewRect("Fill", track, {0, 0}, {1, 1}), Color(0.95f, 0.7f, 0.2f, 1));
  fill->SetType(Image::Type::Filled);
  fill->SetFillAmount(0);
  dialog->m_achievementSlider = fill;
  dialog->m_achievementText = DB::AddText(DB::NewRect("Percent", track, {1, 0}, {1, 1}, {40, 0}, {70, 0}), "0%", 18,
                                          TextAnchor::MiddleCenter, Ink);
  auto* picture = DB::NewRect("Picture", root, {0, 0.5f}, {0, 0.5f}, {170, -40}, {280, 360});
  dialog->m_storyImage = DB::AddPanel(picture, Color::white());
  // In the 960 by 600 dialog this gives a list of 580 by 380: x runs from 350, clear of the
  // picture that ends at 310, to 930, and 170 stay free above for the header and the tab.
  auto* content = DB::NewRect("Content", root, {0, 0}, {1, 1}, {160, -60}, {-380, -220});
  auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = 8;
  // Spare height is not shared out among the rows, so a short list stays packed at the top. Five
  // rows of 64 with four gaps of 8 need 352 of the 380 available.
  layout->childForceExpandHeight = false;
  dialog->m_content = content;
  dialog->m_prevButton = DB::AddButton(root, "Button_Prev", "◀", {64, 64}, Color(0.5f, 0.55f, 0.7f, 1));
  Place(dialog->m_prevButton.Get(), {0.5f, 0}, {-120, 48});
  dialog->m_nextButton = DB::AddButton(root, "Button_Next", "▶", {64, 64}, Color(0.5f, 0.55f, 0.7f, 1));
  Place(dialog->m_nextButton.Get(), {0.5f, 0}, {120, 48});
  dialog->m_closeButton = DB::AddButton(root, "Button_Back", "×", {48, 48}, Color(0.7f, 0.3f, 0.25f, 1));
  Place(dialog->m_closeButton.Get(), {1, 1}, {-32, -32});
  return root->gameObject();
}

// One line of the menu table in BuildMainMenu. The id decides where the button is stored, and the
// group picks its parent and its placing rule.
struct ButtonPlan {
  MenuButtons id;
  const char* name;
  const char* caption;
  int group;  // 0 top bar, 1 side column, 2 bottom row
  // Index into MainMenu's badge list, or -1 for a button without a badge; 0 is a valid index.
  int badge = -1;
};

// Where the field's story is played: the puppets' rooms (the field's isometric ground and the theatre)
// and the loader that brings the speakers on stage, the script-created props and their loader, the
// characters' edge markers, the tutorial's pointer, the balloons and the story's own dialogs (the tap
// wait among them), over the menu. Both listeners of positional sound sit on their cameras.
void AddStoryStage(Transform* root, script::Talk* talk, GameObject* fieldCamera) {
  auto* isoPath = GameObject::Create(puppet::PuppetCore::FieldRoomName, root);
  auto* fieldPuppets = GameObject::Create("FieldPuppets", root);
  auto* theaterRoom = StoryProps::BuildTheaterRoom(root);
  talk->m_theaterRoom = theaterRoom;
  auto* listeners = root->gameObject()->AddComponent<services::Field3DListenerManager>();
  // Without a field camera the field listener stays unset and the theatre's is still wired.
  if (fieldCamera) listeners->m_fieldListener = fieldCamera->AddComponent<services::SoundListener3D>();
  // The true extends the search to inactive objects, so the listener is found even while the
  // theatre room is hidden.
  listeners->m_theaterListener = theaterRoom->GetComponentInChildren<services::SoundListener3D>(true);
  auto* loaderGo = GameObject::Create("PuppetLoader", root);
  loaderGo->SetActive(false);  // its parents and templates are set before it starts
  auto* loader = loaderGo->AddComponent<puppet::PuppetLoader>();
  loader->m_fieldParent = fieldPuppets->transform();
  loader->m_theaterParent = theaterRoom->transform();
  loader->m_field = puppet::FieldCoreTemplate;
  loader->m_theater = puppet::TheaterCoreTemplate;
  loaderGo->SetActive(true);
  // The props on the screen (the opening's backdrop among them) stand under the balloons and over the
  // hidden menu.
  auto* propCanvas = DB::NewCanvas("PropCanvas", root, 15);
  StoryProps::AddLoader(root, DB::NewRect("Props", propCanvas, {0, 0}, {1, 1}), isoPath->transform(),
                        theaterRoom->transform());
  // The last argument stacks the canvases: pointer 9, menu 10 (set in BuildHome), props 15,
  // markers 18, balloons 20, one-time effects 25, story dialogs 30. A new layer needs a number
  // that fits between its neighbours.
  auto* markerCanvas = DB::NewCanvas("MarkerCanvas", root, 18);
  auto* markers = markerCanvas->gameObject()->AddComponent<puppet::IconMarkerPool>();
  // These are only the names; RegisterTemplates has the pool register the icons themselves.
  markers->icons = puppet::IconMarkerPool::IconNames();
  markers->m_parentRect = DB::NewRect("Markers", markerCanvas, {0, 0}, {1, 1});
  // The pointer glows just behind the button it rings, so the button stays readable.
  auto* pointerCanvas = DB::NewCanvas("TutorialCanvas", root, 9);
  // The size is 24 more each way than the 220 by 110 puzzle button, so centred on that button the
  // pointer shows a rim of 12 on every side.
  auto* hole = DB::NewRect(PunchHoleMask::TargetName, pointerCanvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {244, 134});
  // The pointer's panel is kept out of tap detection, so it cannot swallow a tap meant for
  // something else.
  DB::AddPanel(hole, Color(1, 0.85f, 0.2f, 0.9f), "UI/dialog_frame")->SetRaycastTarget(false);
  hole->gameObject()->AddComponent<PunchHoleMask>();
  // Done before the manager is added below, so the default balloon template exists by the time the
  // manager does.
  script::BalloonManager::RegisterDefaultTemplate();
  auto* balloonCanvas = DB::NewCanvas("BalloonCanvas", root, 20);
  // The balloons keep inside the device's safe area, which their layer's rectangle follows.
  auto* layer = DB::NewRect("Balloons", balloonCanvas, {0, 0}, {1, 1});
  layer->gameObject()->AddComponent<ui::SetCanvasBounds>();
  balloonCanvas->gameObject()->AddComponent<script::BalloonManager>()->m_parent = layer;
  // The scripts' one-time effects (a notice, a flourish) play over the balloons.
  DB::NewCanvas("OneShotCanvas", root, 25)->gameObject()->AddComponent<ui::OneShot>();
  ui::StoryDialogBuilder::Build(DB::NewCanvas("StoryCanvas", root, 30));
}

// The opening story's backdrop: the sky over the garden gate, a band across the top of the screen so the
// speakers below stay in view.
GameObject* BuildOpeningBackdrop(Transform* parent) {
  // The band is 220 high with its centre 110 below the top edge, so it covers exactly the top 220
  // units at any screen width.
  auto* rt = DB::NewRect("Bg01", parent, {0, 1}, {1, 1}, {0, -110}, {0, 220});
  DB::AddPanel(rt, Color(0.72f, 0.86f, 0.95f, 0.85f));
  // The gate overgrown with vines: two posts and a lintel, the vines over them.
  auto* gate = DB::NewRect("Gate", rt, {0.5f, 0}, {0.5f, 0}, {0, 90}, {240, 170});
  const Color wood(0.55f, 0.4f, 0.25f, 1), vine(0.3f, 0.55f, 0.25f, 1);
  DB::AddPanel(DB::NewRect("PostL", gate, {0, 0}, {0, 1}, {18, 0}, {28, 0}), wood);
  DB::AddPanel(DB::NewRect("PostR", gate, {1, 0}, {1, 1}, {-18, 0}, {28, 0}), wood);
  DB::AddPanel(DB::NewRect("Lintel", gate, {0, 1}, {1, 1}, {0, -14}, {0, 28}), wood);
  // Later siblings draw over earlier ones, so the vines have to be added after the wood. The side
  // vines are trimmed at the top only: a height of -40 shifted by -20 ends 40 below the gate's top
  // and still reaches its foot; the right one ends 60 below.
  DB::AddPanel(DB::NewRect("VineTop", gate, {0, 1}, {1, 1}, {0, -26}, {-20, 14}), vine);
  DB::AddPanel(DB::NewRect("VineL", gate, {0, 0}, {0, 1}, {22, -20}, {12, -40}), vine);
  DB::AddPanel(DB::NewRect("VineR", gate, {1, 0}, {1, 1}, {-14, -30}, {12, -60}), vine);
  rt->gameObject()->AddComponent<script::CanvasPrefabControl>();
  return rt->gameObject();
}

// Either camera of the view may be missing: the talk's camera objects are set only for those that
// exist, and AddStoryStage accepts a null field camera.
GameObject* BuildHome(Transform* parent) {
  auto* root = GameObject::Create("Home", parent);
  // The field is seen through the field camera, which the player drags and pinches; the talk takes its
  // cameras from the same view.
  const FieldView view = BuildFieldView(root->transform());
  // The script bridge itself is a stage template of its own, kept across the scripted stages; the talk is
  // the field's.
  auto* talk = GameObject::Create("Talk", root->transform())->AddComponent<script::Talk>();
  if (view.touchCamera) talk->m_touchCameraObject = view.touchCamera->gameObject();
  if (view.talkCamera) talk->m_talkCameraObject = view.talkCamera->gameObject();
  root->AddComponent<GrowManager>();
  root->AddComponent<FieldManager>();
  auto* canvas = DB::NewCanvas("HomeCanvas", root->transform(), 10);
  BuildMainMenu(canvas);
  AddStoryStage(root->transform(), talk, view.touchCamera ? view.touchCamera->gameObject() : nullptr);
  return root;
}

}  // namespace

// BuildRow serves two names, and the lambdas fix its terminator flag, since a template builder
// receives nothing but the parent.
void RegisterStoryDialogTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(StoryEntryTemplate, [](Transform* parent) { return BuildRow(parent, false); });
  e.RegisterTemplate(StoryTerminatorTemplate, [](Transform* parent) { return BuildRow(parent, true); });
  e.RegisterTemplate(StoryDialog::PrefabName, BuildStoryDialog);
}

namespace {
// A counter button of the top bar: the item's picture and the player's count of it, kept current from the
// app data and shown within the category's display limit.
void ShowCounter(Button* button, const char* picture, const char* member, const char* category) {
  // The icon spans 8 to 44 from the button's left edge. The count starts at 48 and stops 10 before
  // the right edge, which leaves it 92 of a 150 wide button.
  auto* icon = DB::NewRect("Icon", button->transform(), {0, 0.5f}, {0, 0.5f}, {26, 0}, {36, 36});
  auto* image = icon->gameObject()->AddComponent<Image>();
  image->SetSprite(Sprite::Create(picture, {100, 100}));
  image->SetRaycastTarget(false);
  auto* count = DB::NewRect("Count", button->transform(), {0, 0}, {1, 1});
  count->SetOffsetMin({48, 0});
  count->SetOffsetMax({-10, 0});
  DB::AddText(count, "", 22, TextAnchor::MiddleRight);
  // The updating component goes on the object that carries the text, a child found by the name
  // "Text"; the lookup is not checked, so that name has to match what AddText creates.
  auto* value = count->Find("Text")->gameObject()->AddComponent<foundation::GlobalParameterText>();
  value->m_key = member;
  value->m_category = category;
}
}  // namespace

MainMenu* BuildMainMenu(Transform* canvas) {
  auto* menuRt = DB::NewRect("MainMenu", canvas, {0, 0}, {1, 1});
  auto* safe = DB::NewRect("SafeArea", menuRt, {0, 0}, {1, 1});
  safe->gameObject()->AddComponent<ui::SetCanvasBounds>();
  // The order must match ButtonPlan::group: 0 is the top bar, 1 the side column, 2 the bottom row.
  // Each group lies flush with its edge, such as the column, 180 wide with its centre 90 from the
  // right.
  RectTransform* groups[3] = {
      DB::NewRect("TopBar", safe, {0, 1}, {1, 1}, {0, -40}, {0, 80}),
      DB::NewRect("SideButtons", safe, {1, 0}, {1, 1}, {-90, 0}, {180, 0}),
      DB::NewRect("BottomButtons", safe, {0, 0}, {1, 0}, {0, 70}, {0, 140}),
  };
  auto* menu = menuRt->gameObject()->AddComponent<MainMenu>();
  menu->m_safeArea = safe;
  // In the top bar and the side column the order of the lines is the order on screen. The bottom
  // row ignores it and places buttons by id.
  const ButtonPlan plans[] = {
      {MenuButtons::PuzzleButton, "Button_Puzzle", "パズル", 2},
      {MenuButtons::StoryButton, "Button_Menu", "ストーリー", 2, static_cast<int>(MenuBadges::StroyBadge)},
      {MenuButtons::DiaryButton, "Button_Diary", "日記", 1, static_cast<int>(MenuBadges::DiaryBadge)},
      {MenuButtons::MapButton, "Button_Map", "マップ", 2},
      {MenuButtons::SettingButton, "Button_Setting", "設定", 0},
      {MenuButtons::RewardButton, "Button_Present", "プレゼント", 1, static_cast<int>(MenuBadges::RewardBadge)},
      {MenuButtons::NotificationButton, "Button_Notice", "お知らせ", 1, static_cast<int>(MenuBadges::NewsBadge)},
      {MenuButtons::HeartShopButton, "Base_Heart", "", 0},
      {MenuButtons::CoinShopButton, "Base_coin", "", 0},
      {MenuButtons::SurveyButton, "Button_Survey", "アンケート", 1, static_cast<int>(MenuBadges::ComingSoonBadge)},
      {MenuButtons::EntranceButton, "Button_Entrance", "おうち", 2, static_cast<int>(MenuBadges::EntranceBadge)},
      {MenuButtons::ExitButton, "Button_Exit", "そと", 2},
      {MenuButtons::FriendButton, "Button_Friend", "フレンド", 2, static_cast<int>(MenuBadges::FriendBadge)},
  };
  // Sized before the loop because entries are stored by enum value, not in table order. An entry
  // that no line fills stays empty, and MainMenu tests for that.
  menu->m_buttons.resize(MainMenu::ButtonCount);
  menu->m_badges.resize(MainMenu::BadgeCount);
  int placed[2] = {0, 0};
  for (const auto& plan : plans) {
    const bool big = plan.id == MenuButtons::PuzzleButton;
    const Vector2 size = big ? Vector2{220, 110} : Vector2{150, 56};
    auto* button = DB::AddButton(groups[plan.group], plan.name, plan.caption, size,
                                 big ? Color(0.9f, 0.5f, 0.2f, 1) : Color(0.3f, 0.45f, 0.7f, 1));
    // placed counts for groups 0 and 1 only, so the bottom row must not index it; its n stays 0
    // and is not used.
    const int n = plan.group == 2 ? 0 : placed[plan.group]++;
    // The step of 170 is a button's 150 plus a gap of 20: settings at 100, hearts at 270, coins at
    // 440. The side column steps down by 70 in the same way, from -140 to -350 for its fourth
    // button.
    if (plan.group == 0) Place(button, {0, 0.5f}, {100.0f + 170.0f * static_cast<float>(n), 0});
    else if (plan.group == 1) Place(button, {0.5f, 1}, {0, -140.0f - 70.0f * static_cast<float>(n)});
    // The bottom row: the map and the entrance share a place with the friend and exit buttons (one layout
    // shows each pair); the puzzle button stands at the right.
    else if (big) Place(button, {1, 0.5f}, {-320, 0});
    else {
      // Slots 0, 1 and 2 give x = 110, 280 and 450. A bottom button not named here falls into slot
      // 2, on top of the entrance and friend buttons.
      const int slot = plan.id == MenuButtons::StoryButton                                     ? 0
                       : plan.id == MenuButtons::MapButton || plan.id == MenuButtons::ExitButton ? 1
                                                                                                 : 2;
      Place(button, {0, 0.5f}, {110.0f + 170.0f * static_cast<float>(slot), 0});
    }
    if (plan.id == MenuButtons::HeartShopButton) ShowCounter(button, "ItemIcon/Heart.png", "ViewHeartCount", "Heart");
    if (plan.id == MenuButtons::CoinShopButton) ShowCounter(button, "ItemIcon/Coin.png", "CoinCount", "Coin");
    menu->m_buttons[static_cast<std::size_t>(plan.id)] = button;
    if (plan.badge >= 0) {
      // The centre lies 8 inside the button's top right corner and half the badge is 11, so the
      // badge sticks out by 3 on both sides.
      auto* badge = DB::NewRect("Badge", button->transform(), {1, 1}, {1, 1}, {-8, -8}, {22, 22});
      DB::AddPanel(badge, BadgeRed);
      // The name carries the button's own, as in "Badge_Button_Diary", so each badge can be told
      // apart. Badges are left active here; MainMenu::Start hides them.
      badge->gameObject()->SetName(std::string("Badge_") + plan.name);
      menu->m_badges[static_cast<std::size_t>(plan.badge)] = badge->gameObject();
    }
  }
  return menu;
}

// Call this before the home stage is created, since the stage, the dialog and its rows are all
// reached through names registered here.
void RegisterTemplates() {
  RegisterStoryDialogTemplates();
  ui::StoryDialogBuilder::RegisterFieldMapTemplate();
  StoryProps::RegisterTemplates();
  puppet::IconMarkerPool::RegisterIcons(Engine::Current());
  Engine::Current().RegisterTemplate(StageTemplate, BuildHome);
  Engine::Current().RegisterTemplate(OpeningBackdropTemplate, BuildOpeningBackdrop);
  script::ScriptStage::Register();
}

}  // namespace field::HomeStage
