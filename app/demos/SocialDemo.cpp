/*
 * Fills the friends screen and the present box with made-up entries, each in a scene of its own. A
 * scene first sets the art folder, loads the master tables and registers its templates, then
 * builds the canvases and starts a coroutine that waits for the dialog template. The coroutines
 * check their handles after waiting, because the scene may have gone in the meantime. The master
 * tables sit in the shared MstManager, so rows loaded for one scene can serve the other.
 */
#include "app/demos/SocialDemo.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/core/DateTime.h"
#include "net/NetManager.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"
#include "ui/dialogs/DialogBuilder.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/friends/FriendListDialog.h"
#include "ui/friends/FriendListTab.h"
#include "ui/friends/FriendTemplates.h"
#include "ui/presents/PresentBox.h"
#include "ui/presents/PresentBoxTab.h"
#include "ui/presents/PresentTemplates.h"

namespace demos {
namespace {

using namespace engine;

// Makes sure package P is registered and reads its JSON file only when the table has no rows yet.
// A file that cannot be read costs a warning and leaves the table empty; the scene still opens.
template <class P>
void LoadTable(const std::filesystem::path& contentDir, const char* file) {
  net::MstManager::SetMstPackage<P>();
  auto* table = net::MstManager::Instance().GetMstPackage<P>();
  if (!table || table->Count() > 0) return;
  std::string error;
  auto text = Files::ReadInputFile(contentDir / "master" / file, 4 << 20, &error);
  if (text) table->Deserialize(*text);
  else Log::Warn("social demo: {}", error);
}

void LoadTables(const std::filesystem::path& contentDir) {
  LoadTable<net::MstItemPackage>(contentDir, "MstItem.json");
  LoadTable<net::MstCategoryPackage>(contentDir, "MstCategory.json");
  LoadTable<net::MstUserIconPackage>(contentDir, "MstUserIcon.json");
  LoadTable<net::MstLevelIconPackage>(contentDir, "MstLevelIcon.json");
  LoadTable<net::MstSettingsPackage>(contentDir, "MstSettings.json");
  LoadTable<net::MstCostumePackage>(contentDir, "MstCostume.json");
}

// The dialog canvas the screens stand on.
Transform* BuildCanvas(const char* backgroundCaption) {
  // Two canvases are built: a plain backdrop with a heading, and a system canvas above it at order
  // 100. Only the second is returned, so what the callers load stands over the backdrop.
  ui::UIUtil::BackKeyInitialize();
  ui::DialogBuilder::RegisterShieldTemplate();
  auto* back = GameObject::Create<RectTransform>("Home");
  auto* backCanvas = back->AddComponent<Canvas>();
  back->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  backCanvas->UpdateLayout();
  auto* ground = ui::DialogBuilder::NewRect("Ground", back->transform(), {0, 0}, {1, 1});
  ui::DialogBuilder::AddPanel(ground, Color(0.62f, 0.8f, 0.55f, 1));
  ui::DialogBuilder::AddText(ui::DialogBuilder::NewRect("Heading", back->transform(), {0, 0.93f}, {1, 0.93f}, {}, {0, 50}),
                             backgroundCaption, 30, TextAnchor::MiddleCenter, Color(0.15f, 0.3f, 0.15f, 1));
  auto* go = GameObject::Create<RectTransform>("SystemCanvas");
  auto* canvas = go->AddComponent<Canvas>();
  canvas->SetSortingOrder(100);
  go->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
  canvas->UpdateLayout();
  return go->transform();
}

// The profile fields travel as a JSON string inside the account. The texts are inserted without
// escaping, so they must hold no quote or backslash. The login time is counted back from the
// present: 0.3 hours means 18 minutes ago.
api::SupportAccount SampleAccount(int id, const char* name, const char* title, const char* word, int level,
                                  const char* icon, double hoursAgo, api::FriendStatus status) {
  const foundation::DateTime login = foundation::UtcClock::Now() - foundation::TimeSpan::FromHours(hoursAgo);
  api::SupportAccount a;
  a.set_user_id(id);
  // Gives a nine-digit public id that differs per sample: id 1 becomes 481516001.
  a.set_public_id(std::to_string(481516000 + id));
  a.set_player_name(name);
  // Doubled braces are fmt's way to print a single one; the plain {} pairs take the arguments in
  // order.
  a.set_player_data(fmt::format(R"({{"you":"{}","title":"{}","favoliteWord":"{}","puzzleLevel":{},"userIcon":"{}","lastLogin":{}}})",
                                name, title, word, level, icon, login.ToBinary()));
  a.set_friend_status(status);
  return a;
}

// Only the friend tab gets entries. The request tab gets just its "new" badge.
Task<void> RunFriends(Transform* canvas) {
  Handle<Transform> parent = canvas;
  auto load = ui::DialogTemplates::LoadTemplate<ui::FriendListDialog>(ui::FriendListDialog::kTemplateName, canvas);
  Handle<ui::FriendListDialog> dialog = co_await load;
  // Loading may take several frames, in which the canvas or the dialog can be destroyed; nothing
  // below may run then.
  if (!dialog || !parent) co_return;
  ui::FriendListTab* friends = dialog->m_tabViews[ui::FriendListDialog::FriendView].Get();
  friends->AddItem(SampleAccount(1, "Mio", "Garden keeper", "Sunflowers!", 24, "Icon_Fennik", 0.3, api::FRIEND));
  friends->AddItem(SampleAccount(2, "Ren", "Rookie", "One more level", 3, "Icon_Nuvo", 5, api::FRIEND));
  friends->AddItem(SampleAccount(3, "Sora", "Puzzle fan", "Combo time", 12, "Icon_Nuvo", 50, api::FRIEND));
  friends->AddItem(SampleAccount(4, "ハナ", "Star collector", "よろしく", 31, "Icon_Fennik", 200, api::FRIEND));
  // Has to follow the AddItem calls, since the text takes the tab's count at this moment.
  dialog->m_friendCount->SetText(fmt::format("{}/{}", friends->Count(), dialog->m_friendListMax));
  dialog->m_tabViews[ui::FriendListDialog::RequestView]->SetNewBadge(true);
  dialog->InOut()->onIn();
  dialog->tabSwitcher(ui::FriendListDialog::FriendView);
}

// All times derive from one fixed second count. With daysLeft 3 the present expires at 1743508800
// + 259200 = 1743768000, and it was created an hour before the base. The product is computed in
// int, so daysLeft must stay below 24856.
ui::PresentBox::Entry SamplePresent(int id, const char* item, int num, const char* title, int daysLeft) {
  api::PresentData data;
  data.set_present_id(id);
  data.set_title(title);
  data.mutable_itemdata()->set_type(api::ItemData::ITEM);
  data.mutable_itemdata()->set_master_id(item);
  data.mutable_itemdata()->set_num(num);
  const std::int64_t now = 1743508800;  // a fixed day, so the picture stays the same
  data.mutable_create_time()->set_seconds(now - 3600);
  data.mutable_expire_time()->set_seconds(now + daysLeft * 86400);
  return ui::PresentBox::Entry(data);
}

}  // namespace

using ui::PresentBox;

namespace {
// Fills the box before it is shown, then runs its list view again and again until a pass returns
// false or the box is gone.
Task<void> RunPresents(Transform* canvas) {
  auto load = ui::DialogTemplates::LoadTemplate<PresentBox>(PresentBox::kTemplateName, canvas);
  Handle<PresentBox> box = co_await load;
  if (!box) co_return;
  box->m_presentEntries = {SamplePresent(1, "Coin", 100, "Welcome gift", 30),
                           SamplePresent(2, "boost_WBomb", 2, "Thanks for playing", 14),
                           SamplePresent(3, "Furniture_Chair01", 1, "Spring event", 7),
                           SamplePresent(4, "Heart_Plus1", 1, "From Mio", 3)};
  // Reads the size after the entries are assigned, giving "4 / 999".
  box->m_numbersText->SetText(fmt::format("{} / 999", box->m_presentEntries.size()));
  box->InOut()->onIn();
  // The list view as a player meets it; closing ends the demo's box.
  for (bool again = true; again && box;) {
    // A true result asks for another pass. The loop tests the handle before each one, as the box
    // may have been destroyed during the last.
    auto cycle = box->ListViewTask();
    again = co_await cycle;
  }
  // The loop also ends when the box has been destroyed, and then there is nothing left to play
  // out.
  if (box) box->InOut()->onOut(false);
}
}  // namespace

// The scene functions run long after this call has returned, so they capture copies of both paths,
// not the references.
void RegisterSocialDemos(const std::filesystem::path& contentDir, const std::filesystem::path& artDir) {
  Engine& e = Engine::Current();
  e.RegisterScene(FriendsDemoScene, [contentDir, artDir] {
    Assets::Get().SetArtFolder(artDir);
    LoadTables(contentDir);
    ui::RegisterFriendTemplates();
    RunFriends(BuildCanvas("Friends")).Forget();
  });
  e.RegisterScene(PresentsDemoScene, [contentDir, artDir] {
    Assets::Get().SetArtFolder(artDir);
    LoadTables(contentDir);
    ui::RegisterPresentTemplates();
    RunPresents(BuildCanvas("Presents")).Forget();
  });
}

}  // namespace demos
