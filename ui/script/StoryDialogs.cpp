/*
 * Builds the story scene's overlays object by object and hands their pointers back in a
 * StoryDialogs. Build registers the entry templates, then runs one builder per overlay; each makes
 * a root rect, adds a fade helper and the dialog component, and sets the handles that component
 * needs, if it has some. Choice entries come from MakeEntry, both for the instance placed in a
 * dialog and for the copies made later by template name, so the two look alike. An entry's records
 * name its child objects, so names and records have to change together. The field map is only
 * registered here and built when its template is instantiated.
 */
#include "ui/script/StoryDialogs.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/script/CanvasBuilder.h"
#include "ui/script/ConsoleDialog.h"
#include "ui/script/FieldMap.h"
#include "ui/script/FloatingButtonDialog.h"
#include "ui/script/InputDialog.h"
#include "ui/script/SelectDialog2.h"
#include "ui/script/TelopDialog.h"
#include "ui/script/WaitForInput.h"

namespace ui::StoryDialogBuilder {

using namespace engine;
namespace DB = DialogBuilder;

namespace {

constexpr Color Ink{0.16f, 0.14f, 0.12f, 1};
constexpr Color Paper{0.96f, 0.94f, 0.89f, 1};
// MakeEntry repeats this colour as JSON in its "color" default, so a change here has to be made
// there too.
constexpr Color EntryColor{0.98f, 0.96f, 0.9f, 1};

// Root and Branch records get no target. The other types are marked as having one even when the
// target text is left empty, as for "color" and "enabled", whose panel and button sit on the
// entry's own object.
SerializableNode Record(NodeType type, std::string key, bool hasDefault = false, std::string target = {},
                        std::string defaultValue = {}, int childCount = 0) {
  SerializableNode r;
  r.nodeType = type;
  r.m_jsonKey = std::move(key);
  r.m_hasDefault = hasDefault;
  r.m_hasTarget = type != NodeType::Root && type != NodeType::Branch;
  r.m_target = std::move(target);
  r.m_defaultValue = std::move(defaultValue);
  r.childCount = childCount;
  return r;
}

// TelopDialog::InOut and WaitForInput::InOut pick up the helper added here, so the duration and
// sound pair set now are the ones they fade with; on an object without it they would add a helper
// that lacks these settings.
InOutHelper* AddFade(GameObject* go, float seconds, int soundPair = -1) {
  go->AddComponent<CanvasGroup>();
  auto* io = go->AddComponent<InOutHelper>();
  io->m_duration = seconds;
  io->m_soundPair = soundPair;
  return io;
}

// A choice: a panel with a label, an icon and a check mark. Keys: "text" (the label), "image" (the
// icon, hidden unless given), "check" (the check mark, off unless given), "color" (the panel colour,
// paper unless given), "enabled" (the button).
GameObject* MakeEntry(Transform* parent, Vector2 size) {
  auto* rt = DB::NewRect("Entry", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, size);
  auto* panel = DB::AddPanel(rt, EntryColor, "UI/button_frame");
  auto* button = rt->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(panel);
  auto* label = DB::AddText(rt, "", 22, TextAnchor::MiddleCenter, Ink, 8);
  // The "text" record below and MakeSelectEntry's Find both look the label up by this name.
  label->gameObject()->SetName("Label");
  auto* icon = DB::NewRect("Icon", rt, {0, 0.5f}, {0, 0.5f}, {30, 0}, {40, 40});
  DB::AddPanel(icon, Color::white());
  auto* check = DB::NewRect("Check", rt, {1, 0.5f}, {1, 0.5f}, {-28, 0}, {28, 28});
  DB::AddPanel(check, Color(0.25f, 0.5f, 0.3f, 1));
  auto* builder = rt->gameObject()->AddComponent<CanvasBuilder>();
  // The root's child count equals the number of records after it, here 5, so a new key needs both
  // a record and a higher count. The "color" default spells out EntryColor, so an entry whose JSON
  // gives no colour looks like the bare panel.
  builder->m_serializedNodes = {
      Record(NodeType::Root, "*Root*", false, {}, {}, 5),
      Record(NodeType::Text, "text", true, "Label", ""),
      Record(NodeType::OnOff, "image", true, "Icon", "False"),
      Record(NodeType::OnOff, "check", true, "Check", "False"),
      Record(NodeType::ImageColor, "color", true, "", R"({"r":0.98,"g":0.96,"b":0.9,"a":1})"),
      Record(NodeType::Button, "enabled", true, "", "True"),
  };
  // Records assigned in code have not gone through a load, so the step that follows one is called
  // by hand, after the assignment so that it sees them.
  builder->OnAfterDeserialize();
  return rt->gameObject();
}

// A row of the select dialog: a choice whose row component names its label and its button.
GameObject* MakeSelectEntry(Transform* parent) {
  GameObject* go = MakeEntry(parent, {480, 60});
  // The row's handles are taken from the finished entry, so MakeEntry has to run first: it puts
  // the button on the root and the text under "Label".
  auto* entry = go->AddComponent<SelectDialogEntry>();
  entry->m_button = go->GetComponent<Button>();
  entry->m_detail = go->transform()->Find("Label")->GetComponent<Text>();
  return go;
}

SelectDialog2* BuildSelect(Transform* canvas) {
  auto* root = DB::NewRect("SelectDialog2", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {560, 380});
  DB::AddPanel(root, Paper, "UI/dialog_frame");
  AddFade(root->gameObject(), 0.15f, 0);
  auto* dialog = root->gameObject()->AddComponent<SelectDialog2>();
  auto* header = DB::NewRect("Header", root, {0, 1}, {1, 1}, {0, -40}, {-40, 56});
  auto* headerText = DB::AddText(header, "", 26, TextAnchor::MiddleCenter, Ink);
  headerText->gameObject()->SetName("Title");
  auto* headerBuilder = header->gameObject()->AddComponent<CanvasBuilder>();
  headerBuilder->m_serializedNodes = {
      Record(NodeType::Root, "*Root*", false, {}, {}, 1),
      Record(NodeType::Text, "text", true, "Title", ""),
  };
  headerBuilder->OnAfterDeserialize();
  // Stretched to the root and inset by 40 and 150, the column is 560 - 40 = 520 wide and 380 - 150
  // = 230 high. Three entries of 60 with two gaps of 12 need 204 and fit; four need 276, more than
  // its height.
  auto* content = DB::NewRect("Content", root, {0, 0}, {1, 1}, {0, -20}, {-40, -150});
  auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  column->spacing = 12;
  column->childAlignment = TextAnchor::UpperCenter;
  // Control and forced expansion stay off so that the column only places the entries and leaves
  // them their own 480 by 60.
  column->childControlWidth = false;
  column->childControlHeight = false;
  column->childForceExpandWidth = false;
  column->childForceExpandHeight = false;
  auto* group = DB::NewRect("Group", root, {0, 0}, {1, 1});
  auto* close = DB::AddButton(root, "Button_close", "×", {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
  auto* closeRt = static_cast<RectTransform*>(close->transform());
  // The offset on the next line is measured from these anchors, so -30, -30 means in from the
  // right edge and down from the top.
  closeRt->SetAnchors({1, 1}, {1, 1});
  closeRt->SetAnchoredPosition({-30, -30});
  dialog->m_content = content;
  // This entry is the dialog's own instance under the content, while copies are made by the name
  // on the next line; MakeSelectEntry serves both, so they carry the same parts.
  dialog->m_template = MakeSelectEntry(content);
  dialog->m_templateName = SelectEntryTemplate;
  dialog->m_group = group->gameObject();
  dialog->m_headerBuilder = headerBuilder;
  dialog->m_closeButton = close;
  return dialog;
}

InputDialog* BuildInput(Transform* canvas) {
  auto* root = DB::NewRect("InputDialog", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {600, 200});
  DB::AddPanel(root, Paper, "UI/dialog_frame");
  AddFade(root->gameObject(), 0.15f, 0);
  auto* dialog = root->gameObject()->AddComponent<InputDialog>();
  auto* line = DB::NewRect("InputField", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {460, 56});
  DB::AddPanel(line, Color::white(), "UI/toggle_back");
  auto* field = line->gameObject()->AddComponent<InputField>();
  // The field shows the typed text through a Text of its own, made here as a child of the white
  // back.
  field->SetTextComponent(DB::AddText(line, "", 24, TextAnchor::MiddleLeft, Ink, 12));
  auto* close = DB::AddButton(root, "Button_close", "×", {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
  auto* closeRt = static_cast<RectTransform*>(close->transform());
  closeRt->SetAnchors({1, 1}, {1, 1});
  closeRt->SetAnchoredPosition({-30, -30});
  dialog->m_closeButton = close;
  dialog->m_inputField = field;
  return dialog;
}

FloatingButtonDialog* BuildFloatButtons(Transform* canvas) {
  // The root spans 1280 by 720 without a panel, so nothing but the buttons shows; it also serves
  // as the content that holds them.
  auto* root = DB::NewRect("FloatButton", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1280, 720});
  AddFade(root->gameObject(), 0.15f, 0);
  auto* dialog = root->gameObject()->AddComponent<FloatingButtonDialog>();
  dialog->m_content = root;
  dialog->m_template = MakeEntry(root, {300, 64});
  dialog->m_templateName = FloatButtonEntryTemplate;
  // Up to six buttons: one row of up to three, then two rows.
  dialog->layoutItemCount = {{{0}}, {{1, 0}}, {{2, 0}}, {{3, 0}}, {{2, 2, 0}}, {{3, 2, 0}}, {{3, 3, 0}}};
  // In the table above, a list stands at the index equal to its sum and ends in 0: index 5 holds 3
  // and 2, five buttons as a row of three and a row of two. The pairs here go by row length: two
  // buttons at -180 and 180 are 360 apart, so entries 300 wide keep a gap of 60.
  dialog->layoutXpositions = {{0, 0}, {0, 0}, {-180, 180}, {-360, 360}};
  // These pairs go by the number of rows: two rows at -70 and 30 lie 100 apart, which leaves 36
  // between entries 64 high.
  dialog->layoutYpositions = {{-20, -20}, {-20, -20}, {-70, 30}};
  return dialog;
}

ConsoleDialog* BuildConsole(Transform* canvas) {
  auto* root = DB::NewRect("ConsoleDialog", canvas, {0.5f, 0}, {0.5f, 0}, {0, 120}, {1100, 190});
  DB::AddPanel(root, Color(1, 1, 1, 0.92f), "UI/dialog_frame");
  AddFade(root->gameObject(), 0.12f, 1);
  auto* console = root->gameObject()->AddComponent<ConsoleDialog>();
  auto* labelBack = DB::NewRect("LabelBack", root, {0, 1}, {0, 1}, {120, 0}, {200, 44});
  auto* image = DB::AddPanel(labelBack, Color::white(), "UI/button_frame");
  auto* label = DB::AddText(labelBack, "", 22, TextAnchor::MiddleCenter, Ink);
  auto* body = DB::NewRect("Message", root, {0, 0}, {1, 1}, {0, -10}, {-60, -50});
  auto* text = body->gameObject()->AddComponent<Text>();
  text->SetFontSize(26);
  text->SetColor(Ink);
  text->SetAlignment(TextAnchor::UpperLeft);
  text->SetRaycastTarget(false);
  body->gameObject()->AddComponent<foundation::UITextProcessor>();
  console->m_label = label;
  console->m_image = image;
  return console;
}

TelopDialog* BuildTelop(Transform* canvas) {
  auto* root = DB::NewRect("TelopDialog", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 305}, {1000, 60});
  // The text sits on the root because TelopDialog::Start looks for it on its own object, not among
  // the children.
  auto* text = root->gameObject()->AddComponent<Text>();
  text->SetFontSize(30);
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetColor(Color::white());
  // With the raycast target off, touches pass through the caption to what lies behind it.
  text->SetRaycastTarget(false);
  AddFade(root->gameObject(), 0.3f);
  return root->gameObject()->AddComponent<TelopDialog>();
}

WaitForInput* BuildWait(Transform* canvas) {
  auto* root = DB::NewRect("WaitForInput", canvas, {0, 0}, {1, 1});
  AddFade(root->gameObject(), 0.1f);
  auto* area = root->gameObject()->AddComponent<Image>();
  // Fully transparent, yet still the graphic that takes the touches, so a tap anywhere on the
  // stretched root reaches the button that WaitForInput::TapArea finds.
  area->SetColor(Color(0, 0, 0, 0));
  auto* button = root->gameObject()->AddComponent<Button>();
  button->SetTargetGraphic(area);
  auto* mark = DB::NewRect("NextMark", root, {1, 0}, {1, 0}, {-100, 60}, {24, 24});
  DB::AddPanel(mark, Color(0.3f, 0.3f, 0.3f, 0.9f));
  return root->gameObject()->AddComponent<WaitForInput>();
}

}  // namespace

void RegisterEntryTemplates() {
  auto& e = Engine::Current();
  e.RegisterTemplate(SelectEntryTemplate, [](Transform* parent) { return MakeSelectEntry(parent); });
  // The size repeats the one BuildFloatButtons gives its own entry; the two have to stay equal, as
  // do the gaps worked out from it.
  e.RegisterTemplate(FloatButtonEntryTemplate, [](Transform* parent) { return MakeEntry(parent, {300, 64}); });
}

void RegisterFieldMapTemplate(int areas) {
  // The count is captured by value because the function runs when the template is instantiated,
  // after this call has returned.
  Engine::Current().RegisterTemplate(FieldMap::PrefabName, [areas](Transform* parent) {
    auto* root = DB::NewRect(FieldMap::PrefabName, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {900, 560});
    DB::AddPanel(root, Color(0.85f, 0.93f, 0.82f, 1), "UI/dialog_frame");
    AddFade(root->gameObject(), 0.15f, 0);
    auto* map = root->gameObject()->AddComponent<FieldMap>();
    map->m_roomButton = DB::AddButton(root, "RoomButton", "お部屋", {180, 60});
    static_cast<RectTransform*>(map->m_roomButton->transform())->SetAnchoredPosition({-300, 180});
    for (int i = 0; i < areas; ++i) {
      // Object names count from 0 and labels from 1, so Area0 reads エリア1. Centres step by 200 from
      // -200: three areas sit at -200, 0 and 200, and buttons 180 wide keep 20 between them.
      auto* b = DB::AddButton(root, "Area" + std::to_string(i), "エリア" + std::to_string(i + 1), {180, 60});
      static_cast<RectTransform*>(b->transform())->SetAnchoredPosition({-200.0f + 200.0f * static_cast<float>(i), -60});
      map->m_areaButtons.emplace_back(b);
    }
    auto* close = DB::AddButton(root, "Button_close", "×", {44, 44}, Color(0.7f, 0.3f, 0.25f, 1));
    auto* closeRt = static_cast<RectTransform*>(close->transform());
    closeRt->SetAnchors({1, 1}, {1, 1});
    closeRt->SetAnchoredPosition({-30, -30});
    map->m_closeButton = close;
    return root->gameObject();
  });
}

// The name input lies over the menus' dialogs (the system canvas, 100), since the own profile asks for a
// name: a canvas of its own beside the overlays' one, scaled as that one is.
Transform* InputCanvas(Transform* overlays) {
  auto* go = GameObject::Create<RectTransform>("StoryInputCanvas", overlays->parent());
  go->AddComponent<Canvas>()->SetSortingOrder(110);
  // If the overlays' canvas has no scaler, the new one gets none either. Otherwise the settings
  // are copied once, so a later change to the overlays' scaler does not carry over.
  if (auto* scaler = overlays->gameObject()->GetComponent<CanvasScaler>()) {
    auto* own = go->AddComponent<CanvasScaler>();
    own->uiScaleMode = scaler->uiScaleMode;
    own->referenceResolution = scaler->referenceResolution;
    own->matchWidthOrHeight = scaler->matchWidthOrHeight;
    own->scaleFactor = scaler->scaleFactor;
  }
  return go->transform();
}

StoryDialogs Build(Transform* canvas) {
  RegisterEntryTemplates();
  StoryDialogs d;
  // Later siblings lie over earlier ones, so the order of these calls also sets the overlap: the
  // console is lowest, with the telop, the select dialog and the floating buttons above it in
  // turn.
  d.console = BuildConsole(canvas);
  d.telop = BuildTelop(canvas);
  d.select = BuildSelect(canvas);
  d.floatButton = BuildFloatButtons(canvas);
  d.input = BuildInput(InputCanvas(canvas));
  d.waitForInput = BuildWait(canvas);
  return d;
}

}  // namespace ui::StoryDialogBuilder
