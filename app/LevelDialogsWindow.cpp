/*
 * Shows the level's questions as generic dialogs and hands back the index of the chosen button in
 * the request. The installer registers the dialog template first and then the services the level
 * asks for: presenter, back-key arbiter, web view and continue offers. The presenter loads the
 * template for each request, fills it with at most four lines and three buttons, waits for the
 * answer and releases it. The two table loaders are separate from this and fill master tables that
 * are still empty.
 */
#include "app/LevelDialogsWindow.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardSprites.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "engine/Files.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "puzzle/board/ObjectPool.h"
#include "net/masterdata/MstItemMaster.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "puzzle/flow/ContinueOfferSource.h"
#include "puzzle/flow/BackKeyListener.h"
#include "puzzle/flow/LevelDialogPresenter.h"
#include "puzzle/flow/NumberText.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/dialogs/UIUtil.h"

namespace app {
namespace {

using puzzle::flow::LevelDialogAnswer;
using puzzle::flow::LevelDialogIcon;
using puzzle::flow::LevelDialogRequest;

constexpr const char* kTemplate = "Puzzle/LevelDialog";
// These two limits serve twice: they size the template's slots at installation and cap what a
// request may put into them. Change them here so that both sides stay equal.
constexpr int kLines = 4;
constexpr int kButtons = 3;
constexpr double kAutoAnswerSeconds = 0.5;
constexpr const char* kTargetRow = "TargetIcons";
constexpr const char* kOfferRow = "OfferIcons";

// Pictures with their counts in one centred row under `parent`, as the level screen shows its targets; a
// row left from an earlier request goes first.
void ShowIconRow(engine::Transform* parent, const char* name, const std::vector<LevelDialogIcon>& icons,
                 engine::Vector2 anchor, engine::Vector2 position, float iconSize, int fontSize, engine::Color ink) {
  namespace builder = ui::DialogBuilder;
  // A null parent is a normal case: the caller passes one when the button that would carry the
  // offers is not shown.
  if (!parent) return;
  // The old row goes before the test for an empty list, so a request without icons also clears
  // what an earlier one left.
  if (auto* old = parent->Find(name)) engine::Destroy(old->gameObject());
  if (icons.empty()) return;
  // A cell holds the picture and room for its count. With size 64 and font 28 it is 64 + 61.6 =
  // 125.6 wide, so two icons make a row of 251.2 with their centres at 62.8 and 188.4 from its
  // left end.
  const float cell = iconSize + 2.2f * static_cast<float>(fontSize);
  auto* row = builder::NewRect(name, parent, anchor, anchor, position, {cell * static_cast<float>(icons.size()), iconSize});
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const auto& icon = icons[i];
    auto* rt = builder::NewRect("Icon" + std::to_string(i), row, {0, 0.5f}, {0, 0.5f},
                                {cell * (static_cast<float>(i) + 0.5f), 0}, {cell, iconSize});
    auto* picture = builder::NewRect("Picture", rt, {0, 0.5f}, {0, 0.5f}, {iconSize / 2, 0}, {iconSize, iconSize});
    auto* image = picture->gameObject()->AddComponent<engine::Image>();
    image->SetRaycastTarget(false);
    // A sprite named by the request wins; otherwise the piece type is converted to its kind and
    // that kind's sprite is used.
    const std::string sprite = !icon.sprite.empty()
                                   ? icon.sprite
                                   : KindSpriteName(puzzle::board::ObjectPoolManager::ConvertPieceType(icon.piece));
    image->SetSprite(engine::Sprite::Create(sprite, {100, 100}));
    // The rect stretches over the cell and is then narrowed by the picture and a gap of 4: in a
    // cell of 125.6 with a 64 picture, 57.6 is left for the number.
    auto* count = builder::NewRect("Count", rt, {0, 0}, {1, 1}, {iconSize / 2 + 2, 0}, {-iconSize - 4, 0});
    auto* numbered = rt->gameObject()->AddComponent<puzzle::flow::RichTextNumberedIcon>();
    numbered->m_iconImage = image;
    numbered->m_numberText = count->gameObject()->AddComponent<puzzle::flow::NumberRichText>();
    numbered->m_numberText->m_text = builder::AddText(count, "", fontSize, engine::TextAnchor::MiddleLeft, ink);
    numbered->m_numberText->SetHeadString("×");
    numbered->m_numberText->SetNumber(icon.count);
  }
}

// The automatic player's answer, given on the real dialog once the player could have read it: its button
// pressed, or its close.
engine::Task<void> AnswerLater(engine::Handle<ui::GenericDialog> dialog, int slot) {
  co_await engine::DelayUnscaled(kAutoAnswerSeconds);
  // The dialog may have been closed during the wait, so the handle is tested again before anything
  // on it is touched.
  if (!dialog) co_return;
  // The slot counts the dialog's visible buttons, not the request's. The caller passes -1 when the
  // wanted button is not among them, which ends up at the close.
  if (slot < 0 || slot >= static_cast<int>(dialog->m_buttons.size())) {
    dialog->CancelSelectTask();  // answers as the close does
    co_return;
  }
  engine::Component* target = dialog->m_buttons[static_cast<std::size_t>(slot)].Get();
  if (auto* button = target ? target->gameObject()->GetComponent<engine::Button>() : nullptr) button->Press();
}

class WindowLevelDialogPresenter : public puzzle::flow::ILevelDialogPresenter {
 public:
  // When set, the automatic player answers each dialog in the window.
  std::function<LevelDialogAnswer(const LevelDialogRequest&)> autoAnswer;

  // The request is taken by value, so the lines and buttons filled in below change this copy and
  // not the caller's.
  engine::Task<LevelDialogAnswer> Ask(LevelDialogRequest request, engine::CancellationToken token) override {
    engine::GameObject* canvas = ui::ShieldScreen::systemCanvas();
    auto* dialog = co_await ui::DialogTemplates::LoadTemplate<ui::GenericDialog>(kTemplate,
                                                                                canvas ? canvas->transform() : nullptr);
    // A master-data message brings its own lines and buttons from the game's text table.
    if (request.kind == puzzle::flow::LevelDialogKind::Message && request.lines.empty()) {
      if (auto message = net::MstManager::Instance().GetOne<net::MstMessage>(request.messageId)) {
        // The message replaces the caller's buttons as well, and all of its own count as shown. A
        // failed lookup leaves the buttons as they came.
        request.lines = message->message;
        request.buttons.clear();
        for (const auto& b : message->button) request.buttons.push_back({b, true});
      } else {
        // The player meets no raw key: the log names it, the dialog says plainly that something failed.
        engine::Log::Warn("level dialog: no master message '{}'", request.messageId);
        request.lines.push_back("エラーが発生しました。");
      }
    }
    // Lines past the fourth are dropped: a request with six shows its first four.
    std::vector<std::string> lines(request.lines.begin(),
                                   request.lines.begin() + std::min<std::size_t>(request.lines.size(), kLines));
    std::vector<std::string> labels;
    // Maps a dialog slot back to the request's index, because hidden buttons take no slot. With
    // shown flags true, false, true the positions are {0, 2}, so a press on slot 1 is answered as
    // 2.
    std::vector<int> positions;
    for (std::size_t i = 0; i < request.buttons.size() && labels.size() < kButtons; ++i) {
      if (!request.buttons[i].shown) continue;
      labels.push_back(request.buttons[i].caption);
      positions.push_back(static_cast<int>(i));
    }
    // With targets to show, the lines keep to the top slots and the pictures stand under them.
    if (!request.icons.empty())
      while (lines.size() < static_cast<std::size_t>(kLines)) lines.push_back("");
    const engine::Color ink{0.16f, 0.14f, 0.12f, 1};
    ShowIconRow(dialog->transform(), kTargetRow, request.icons, {0.5f, 0.5f}, {0, -62}, 64, 28, ink);
    engine::Transform* firstButton = nullptr;
    // The offers belong to the request's button 0. If that one is hidden, slot 0 carries another
    // button, so the parent stays null and no offers are drawn on it.
    if (!positions.empty() && positions.front() == 0 && !dialog->m_buttons.empty())
      if (auto* slot = dialog->m_buttons.front().Get()) firstButton = slot->transform();
    ShowIconRow(firstButton, kOfferRow, positions.empty() || positions.front() != 0 ? std::vector<LevelDialogIcon>{} : request.offerIcons,
                {0.5f, 1}, {0, 24}, 36, 18, ink);
    // This has to start before the dialog is awaited, since that await lasts until an answer
    // comes. The half-second delay inside lets the dialog open first.
    if (autoAnswer) {
      const int wanted = autoAnswer(request).choice;
      const auto at = std::find(positions.begin(), positions.end(), wanted);
      // The policy answers with a request index, which is turned into a slot here: with positions
      // {0, 2}, a wanted 2 gives slot 1, and a wanted 1 gives -1 and so the close.
      AnswerLater(dialog, at == positions.end() ? -1 : static_cast<int>(at - positions.begin())).Forget();
    }
    int choice = -1;
    try {
      choice = co_await dialog->OpenMultifunctionTask(lines, labels, true, token);
    } catch (...) {
      // An exception out of the wait must not leave the loaded template behind, so it is released
      // here too before the caller gets the exception.
      ui::DialogTemplates::ReleaseTemplate(dialog);
      throw;
    }
    ui::DialogTemplates::ReleaseTemplate(dialog);
    LevelDialogAnswer answer;
    // A result outside the visible slots becomes -1, which callers must read as "no button chosen"
    // and not use as an index.
    answer.choice = choice >= 0 && choice < static_cast<int>(positions.size()) ? positions[static_cast<std::size_t>(choice)] : -1;
    co_return answer;
  }
};

// Passes the level's back-key calls on to the interface's arbitration. Until that is initialised
// the calls do nothing and the key reads as not pressed. The owner pointer is just an identity
// here and is never dereferenced.
class UiBackKeyArbiter : public puzzle::flow::IBackKeyArbiter {
 public:
  void AddOwner(const void* owner) override {
    if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyAddOwner(ui::BackKeyOwner(owner));
  }
  void RemoveOwner(const void* owner) override {
    if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyRemoveOwner(ui::BackKeyOwner(owner));
  }
  void AddIgnore(const void* owner) override {
    if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyAddIgnore(ui::BackKeyOwner(owner));
  }
  void RemoveIgnore(const void* owner) override {
    if (ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyRemoveIgnore(ui::BackKeyOwner(owner));
  }
  bool IsDown(const void* owner) override {
    return ui::UIUtil::IsBackKeyInitialized() && ui::UIUtil::BackKeyIsDown(ui::BackKeyOwner(owner));
  }
};

// The offers of the master setting in force now; none (the scene's offers stay) when the setting is missing
// or unreadable.
class MasterContinueOffers : public puzzle::flow::gameover::IContinueOfferSource {
 public:
  // The setting is read anew on each call, so a changed value counts from the next call. Reading
  // errors are logged and turned into an empty list rather than passed on to the level.
  std::vector<puzzle::flow::gameover::ContinueMaster> ContinueOffers() override {
    std::string text;
    try {
      text = net::MstSettings::GetValue<std::string>(kContinueOffersSetting, "");
    } catch (const std::exception& e) {
      engine::Log::Warn("continue offers: master settings unreadable: {}", e.what());
      return {};
    }
    if (text.empty()) return {};
    // Text that does not parse gives the same empty list as a missing setting.
    return puzzle::flow::gameover::ParseContinueOffers(text).value_or(
        std::vector<puzzle::flow::gameover::ContinueMaster>{});
  }
};

}  // namespace

void InstallMasterContinueOffers(engine::Engine& engine) {
  engine.SetService<puzzle::flow::gameover::IContinueOfferSource>(std::make_shared<MasterContinueOffers>());
}

namespace {
// A master table from the content folder, unless the master data brought it already.
template <class Package>
void LoadBuiltInTable(const std::filesystem::path& contentDir, const char* file) {
  // The package is set up before it is looked up, so that there is a table to fill. One that
  // already has records is left untouched.
  net::MstManager::SetMstPackage<Package>();
  auto* table = net::MstManager::Instance().GetMstPackage<Package>();
  if (!table || table->Count() > 0) return;
  std::string error;
  auto text = engine::Files::ReadInputFile(contentDir / "master" / file, 4 << 20, &error);
  if (!text) {
    // A missing file is no reason to stop: the table stays empty and users of it fall back, as the
    // dialog does with its error line.
    engine::Log::Warn("master table {}: {}", file, error);
    return;
  }
  table->Deserialize(*text);
}
}  // namespace

void LoadBuiltInMessages(const std::filesystem::path& contentDir) {
  LoadBuiltInTable<net::MstMessagePackage>(contentDir, "MstMessage.json");
}

void LoadBuiltInItems(const std::filesystem::path& contentDir) {
  LoadBuiltInTable<net::MstItemPackage>(contentDir, "MstItem.json");
  // Runs even if the table could not be read, so the service is registered either way.
  net::MstItemMaster::RegisterService();
}

void InstallWindowLevelDialogs(engine::Engine& engine, bool autoAnswer) {
  ui::DialogBuilder::DialogLayout layout;
  layout.size = {760, 440};
  layout.messageSlots = kLines;
  layout.buttonSlots = kButtons;
  // Has to be registered before the first question, because the presenter loads its dialog by this
  // address.
  ui::DialogBuilder::RegisterGenericDialogTemplate(kTemplate, layout);
  // Every dialog raises the shield: without its template a dialog never comes up.
  if (!engine.HasTemplate(ui::ShieldScreen::TemplateAddress)) ui::DialogBuilder::RegisterShieldTemplate();
  // Without this the arbiter registered below would ignore every call.
  if (!ui::UIUtil::IsBackKeyInitialized()) ui::UIUtil::BackKeyInitialize();
  auto presenter = std::make_shared<WindowLevelDialogPresenter>();
  // The same answers as without a window: one coin continue, no retry.
  if (autoAnswer) presenter->autoAnswer = puzzle::flow::AutoPlayerDialogPolicy(1, 0);
  engine.SetService<puzzle::flow::ILevelDialogPresenter>(presenter);
  engine.SetService<puzzle::flow::IBackKeyArbiter>(std::make_shared<UiBackKeyArbiter>());
  if (!engine.GetService<engine::IWebView>()) engine.SetService<engine::IWebView>(std::make_shared<engine::DesktopWebView>());
  InstallMasterContinueOffers(engine);
}

}  // namespace app
