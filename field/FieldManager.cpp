/*
 * Brings the home scene up and switches it between fields, both through waitAndStartTask, which
 * waits for the field, the puppets, the online check and the script scene together before it
 * starts that scene. HomeStart goes there once, after the initial waits; ChangeField goes there
 * once the wipe has run and the new field's entry is found. The online check stores the server's
 * answer in m_netInfo, which the menu badges, the login bonus and the heart time read afterwards.
 * Coroutines that hold a self handle test it after an await before touching members, since the
 * object can be destroyed while they are suspended.
 */
#include "field/FieldManager.h"

#include <fmt/format.h>

#include <exception>
#include <vector>

#include "boot/BootScreens.h"
#include "boot/Fade.h"
#include "boot/StageReady.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/TitleProc.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "field/FieldSettings.h"
#include "field/GrowManager.h"
#include "field/MainMenu.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Inventory.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/persistence/SaveData.h"
#include "net/NetManager.h"
#include "net/NetUtil.h"
#include "net/download/DownloadProc.h"
#include "puppet/PuppetLoader.h"
#include "script/JavaScriptEngine.h"
#include "script/JsSceneManager.h"
#include "services/analytics/Analytics.h"
#include "services/dev/DebugService.h"
#include "ui/script/SelectDialog2.h"

namespace field {

using namespace engine;

namespace {

foundation::DateTime FromTimestamp(const google::protobuf::Timestamp& t) {
  return foundation::FromUnixTime(t.seconds(), t.nanos());
}

// An unset protobuf timestamp reads as 0 seconds and 0 nanos, so the epoch itself counts as no
// time.
bool HasTime(const google::protobuf::Timestamp& t) { return t.seconds() != 0 || t.nanos() != 0; }

boot::Fade::Target ChangeFieldTarget() {
  return {FieldManager::ChangeFieldWipe, FieldManager::ChangeFieldMask, FieldManager::ChangeFieldDuration};
}

}  // namespace

void UpdatePuzzleLevel(foundation::AppData& app) {
  // Level and success flag are read before SettlePuzzleProgress, so the report rests on the state
  // the finished level left behind. Level 0 counts as 1: a success at 0 or 1 reports level 2, one
  // at 7 reports 8.
  const int before = app.PuzzleLevel() == 0 ? 1 : app.PuzzleLevel();
  const bool success = app.PuzzleSuccess();
  boot::SettlePuzzleProgress(app);
  if (success)
    if (auto* analytics = services::Analytics::TryInstance()) analytics->LevelUp(before + 1);
}

const foundation::ScriptBinding& FieldManager::GetBinding() const {
  using F = FieldManager;
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("FieldManager")
          .Op("ChangeField", &F::ChangeField, {"fieldName"})
          .Op("GetLoginBonus", &F::GetLoginBonus)
          .Op("GetHeartSendTime", &F::GetHeartSendTime)
          .Op("ConfirmDownload", &F::ConfirmDownload)
          .Property<F, bool>("NetCheckRequest", [](F& f) { return f.NetCheckRequest(); },
                             [](F& f, bool v) { f.SetNetCheckRequest(v); })
          .Property<F, bool>("NetCheckRunning", [](F& f) { return f.NetCheckRunning(); });
  return binding;
}

void FieldManager::AwakeChild() { foundation::ScriptRegistry::Get().AddTarget(this, TargetName); }

void FieldManager::Start() { HomeStart(GetCancellationTokenOnDestroy()).Forget(); }

Task<void> FieldManager::HomeStart(CancellationToken token) {
  Handle<FieldManager> self = this;
  // The home state of the scene graph starts the field's scene script; the field waits for it to load.
  {
    Task<void> init = boot::Initializer::WaitForInitialized(token);
    Task<void> js = script::JavaScriptEngine::WaitForInitialized(token);
    Task<void> loaded = script::JsSceneManager::WaitForLoaded(token);
    Task<void> all = WhenAll(std::move(init), std::move(js), std::move(loaded));
    co_await all;
  }
  if (!self) co_return;
  // Settled before the field's scene is started below, so its script begins after the finished
  // level has been accounted for.
  if (auto* app = foundation::AppData::Instance()) UpdatePuzzleLevel(*app);
  if (auto* camera = Engine::Current().Find("UICamera")) camera->transform()->SetPosition({0, 0, -10});
  Task<void> start = waitAndStartTask(token);
  co_await start;
  if (self) m_started = true;
}

Task<void> FieldManager::waitAndStartTask(CancellationToken token) {
  Handle<FieldManager> self = this;
  auto* grow = GrowManager::TryInstance();
  // Without a grow manager the start goes on with the default field and, below, a snapshot that
  // holds only the name and an empty structure list.
  const std::string fieldName = grow ? grow->FieldName() : std::string(GrowManager::DefaultField);
  std::vector<Task<void>> waits;
  if (grow) waits.push_back(grow->WaitForLoaded());
  if (auto* puppets = puppet::PuppetLoader::TryInstance()) waits.push_back(puppets->WaitForInitialized());
  // The scene start waits for this check too. Failures of the online check and the home request
  // are logged there instead of thrown, so being offline does not stop the scene; a cancellation
  // is rethrown.
  waits.push_back(CheckInfoTask(fieldName));
  waits.push_back(script::JsSceneManager::WaitForLoaded(token));
  Task<void> all = WhenAll(std::move(waits));
  co_await all;
  if (!self) co_return;
  // Fetched again because the manager may have gone during the wait; the snapshot is taken only
  // now, when its field has loaded.
  grow = GrowManager::TryInstance();
  const std::string snapshot = grow ? grow->Snapshot() : "{FieldName:\"" + fieldName + "\",Structres:[]}";
  script::JsSceneManager::StartScene(snapshot);
}

Task<void> FieldManager::CheckInfoTask(std::string fieldName) {
  Handle<FieldManager> self = this;
  // While this is true, SetNetCheckRequest(true) stores false, so scripts cannot raise a request
  // during a check.
  m_netCheckRunning = true;
  bool online = false;
  try {
    if (confirmOnline) {
      Task<bool> check = confirmOnline();
      online = co_await check;
    } else {
      Task<bool> check = net::NetUtil::Instance().ConfirmOnline(true);
      online = co_await check;
    }
  } catch (const OperationCanceledException&) {
    // A cancellation must not be mistaken for being offline, which would reset WasLogin below.
    throw;
  } catch (const std::exception& e) {
    Log::Warn("FieldManager: the online check failed: {}", e.what());
    online = false;
  }
  if (!self) co_return;
  auto& netUtil = net::NetUtil::Instance();
  if (!online) {
    // Makes the next successful online check go through the login steps again.
    netUtil.WasLogin = false;
    m_netCheckRunning = false;
    co_return;
  }
  auto* app = foundation::AppData::Instance();
  if (app) app->SetLastNetworkTime(services::DebugService::UtcNow());
  if (!netUtil.WasLogin) {
    auto* network = net::NetManager::Instance();
    // Here the player gets a message and is then sent to the title; the return comes before the
    // upload request and before WasLogin is set, so this path does neither.
    if (network && network->IsSaveDataExpired()) {
      if (auto* screens = boot::Screens()) {
        Task<int> message = screens->OpenTask("new_savedata_found", {});
        co_await message;
      }
      if (auto* container = boot::SceneTransitionContainer::Instance()) container->SendTrigger("ToTitle");
      co_return;
    }
    if (app) {
      app->SetPublicId(net::NetManager::PublicId());
      app->SetLastLogin(services::DebugService::UtcNow());
    }
    foundation::SaveData::Instance().UploadRequest(true);
    // Set after the steps above, so later checks, such as those of a field change, skip them while
    // the game stays online.
    netUtil.WasLogin = true;
  }
  try {
    Task<void> fetch = checkInfoTask(fieldName);
    co_await fetch;
    if (!self) co_return;
    UpdateMenu();
  } catch (const OperationCanceledException&) {
    if (self) m_netCheckRunning = false;
    throw;
  } catch (const std::exception& e) {
    // After a failed request m_netInfo keeps the previous answer, as checkInfoTask assigns it only
    // once the request has succeeded, and the badges stay as they were.
    Log::Warn("FieldManager: the home information check ended: {}", e.what());
  }
  if (self) m_netCheckRunning = false;
}

// The send-heart flag is true only for the room field. With neither the replaceable request nor a
// network manager this throws, and CheckInfoTask catches and logs it.
Task<void> FieldManager::checkInfoTask(std::string fieldName) {
  const bool sendHeart = fieldName == GrowManager::RoomField;
  api::UserHomeResponse info;
  if (checkInformation) {
    Task<api::UserHomeResponse> request = checkInformation(sendHeart);
    info = co_await request;
  } else {
    auto* network = net::NetManager::Instance();
    if (!network) throw std::runtime_error("no network manager");
    Task<api::UserHomeResponse> request = network->CheckInformation(sendHeart);
    info = co_await request;
  }
  m_netInfo = std::move(info);
}

void FieldManager::UpdateMenu() {
  if (!m_netInfo) return;
  auto* menu = foundation::ScriptRegistry::Get().GetTarget<MainMenu>();
  if (!menu) return;
  const auto& info = *m_netInfo;
  menu->SetRewardBadge(info.presentbox_num() != 0);
  auto* app = foundation::AppData::Instance();
  if (!app) return;
  // Appended without a check for duplicates, so UpdateMenu has to run once per answer: a second
  // run on the same answer would add its words again.
  if (info.friend_word_list_size() > 0) {
    std::vector<std::string> words = app->FriendWords();
    for (const auto& word : info.friend_word_list()) words.push_back(word);
    app->SetFriendWords(std::move(words));
  }
  // The request must be strictly later than the last view: one at 10:05 after a view at 10:00 sets
  // both badges, one at exactly 10:00 sets neither. No request time means no badge.
  bool newRequest = false;
  if (info.has_friend_recv_request_time() && HasTime(info.friend_recv_request_time()))
    newRequest = FromTimestamp(info.friend_recv_request_time()) > app->LastViewFriendRequestTime();
  menu->SetFriendBadge(newRequest);
  menu->SetEntranceBadge(newRequest);
}

std::string FieldManager::EscapeQuotes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out;
}

// Doubled braces in the format string give single ones. With 3 total logins and one present the
// result is {totalLogin:"3",items:[{title:"A",description:"B",itemData:{MasterId:"x",Num:2}}]}; an
// empty list gives items:[].
std::string FieldManager::LoginBonusText(const api::UserHomeResponse& info) {
  std::vector<std::string> items;
  for (const auto& present : info.loginbonus_list())
    items.push_back("{" + std::string("title:\"") + present.title() + "\"," + "description:\"" +
                    EscapeQuotes(present.description()) + "\"," +
                    fmt::format("itemData:{{MasterId:\"{0}\",Num:{1}}}", present.itemdata().master_id(),
                                present.itemdata().num()) +
                    "}");
  return "{" + fmt::format("totalLogin:\"{0}\",", info.loginbonus_num()) + "items:[" + fmt::format("{}", fmt::join(items, ",")) +
         "]" + "}";
}

Task<std::optional<std::string>> FieldManager::GetLoginBonus() {
  Handle<FieldManager> self = this;
  if (!m_netInfo || m_netInfo->loginbonus_list_size() == 0) co_return std::nullopt;
  // Text and entries are copied out before the await, as another check can replace m_netInfo while
  // the present box task runs.
  const std::string text = LoginBonusText(*m_netInfo);
  std::vector<foundation::PresentEntry> entries;
  for (const auto& present : m_netInfo->loginbonus_list()) {
    const net::NetManager::PresentEntry entry(present);
    entries.push_back({entry.m_id, {entry.m_itemData.master_id(), entry.m_itemData.num()}});
  }
  Task<bool> receive = foundation::Inventory::OpenPresentBoxTask(std::move(entries), false);
  const bool received = co_await receive;
  if (!received || !self) co_return std::nullopt;
  // Cleared only after a successful receipt: an unsuccessful one leaves the list for another call,
  // while a repeated call after success finds it empty and returns nothing until a new answer
  // brings presents.
  if (m_netInfo) m_netInfo->clear_loginbonus_list();
  co_return text;
}

std::string FieldManager::GeneralDateTime(foundation::DateTime time, const std::string& culture) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  time.ToCivil(year, month, day, hour, minute, second);
  if (culture.starts_with("ja") || culture.starts_with("zh"))
    return fmt::format("{:04}/{:02}/{:02} {}:{:02}:{:02}", year, month, day, hour, minute, second);
  if (culture == "en-US") {
    // Twelve-hour clock: 0 becomes 12 AM, 12 becomes 12 PM and 15 becomes 3 PM.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", month, day, year, h12, minute, second, hour < 12 ? "AM" : "PM");
  }
  // The invariant culture's form.
  return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month, day, year, hour, minute, second);
}

std::string FieldManager::GetHeartSendTime() const {
  if (!m_netInfo || !m_netInfo->has_heart_send_time() || !HasTime(m_netInfo->heart_send_time())) return "";
  return GeneralDateTime(FromTimestamp(m_netInfo->heart_send_time()), boot::Initializer::CurrentCulture());
}

Task<bool> FieldManager::ConfirmDownload() {
  if (auto* app = foundation::AppData::Instance()) app->SetIsUpdatable(true);
  Task<std::int64_t> size = net::DownloadProc::GetDownloadSize();
  const std::int64_t bytes = co_await size;
  if (bytes <= 0) co_return false;
  Task<bool> confirm = boot::TitleProc::ConfirmDownload(bytes);
  co_return co_await confirm;
}

Task<void> FieldManager::ChangeField(std::string fieldName) {
  // One change at a time: a second one would cover the screen again and interleave the scene starts.
  if (m_changing) {
    Log::Warn("ChangeField:Ignored({}): a change is running.", fieldName);
    co_return;
  }
  m_changing = true;
  Handle<FieldManager> self = this;
  try {
    Task<void> change = ChangeFieldTask(fieldName);
    co_await change;
  } catch (...) {
    // Any exception has to release the flag, or every later change would be ignored.
    if (self) m_changing = false;
    throw;
  }
  if (self) m_changing = false;
}

Task<void> FieldManager::ChangeFieldTask(std::string fieldName) {
  Handle<FieldManager> self = this;
  CancellationToken token = GetCancellationTokenOnDestroy();
  Log::Warn("ChangeField:Start.");
  if (auto* select = foundation::ScriptRegistry::Get().GetTarget<ui::SelectDialog2>()) select->Close();
  Log::Warn("ChangeField:FadeOut.");
  // A wipe that fails (its mask picture missing, say) leaves nothing covered: the change goes on without it,
  // and without the fade-in, which would wait for a cover that never came.
  bool covered = true;
  try {
    Task<void> out = boot::Fade::FadeOut(ChangeFieldTarget());
    co_await out;
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    Log::Error("ChangeField: the wipe failed ({}); the field changes without it.", e.what());
    covered = false;
  }
  if (!self) co_return;
  // The pointer leads into the settings table, so script and name are copied below before the next
  // await; a settings reload during the waits cannot leave them dangling.
  const FieldSettings::FieldInfo* entry = FieldSettings::Lookup(fieldName);
  if (!entry) {
    // The field stays as it is; the screen must not stay covered.
    Log::Error("ChangeField: the field \"{}\" has no field settings entry; the field stays.", fieldName);
    if (covered) boot::Fade::FadeIn(ChangeFieldTarget()).Forget();
    co_return;
  }
  const std::string script = entry->Script();
  const std::string name = entry->Name();
  Log::Warn("{}", "ChangeField:SendTrigger(" + script + ").");
  if (auto* scenes = script::JsSceneManager::TryInstance()) {
    // The old scene's flags go now, so the waits below see only the new scene's reports.
    scenes->IsLoaded = false;
    scenes->IsReady = false;
    scenes->SendTrigger(script).Forget();
  }
  Log::Warn("ChangeField:LoadField.");
  // Has to come before waitAndStartTask, which asks the grow manager for its field name and waits
  // for its load.
  if (auto* grow = GrowManager::TryInstance()) grow->LoadField(name);
  Log::Warn("ChangeField:waitAndStartTask.");
  {
    Task<void> start = waitAndStartTask(token);
    co_await start;
  }
  Log::Warn("ChangeField:WaitForInitialized.");
  {
    Task<void> ready = script::JsSceneManager::WaitForInitialized(token);
    co_await ready;
  }
  Log::Warn("ChangeField:End.");
  // Not awaited: ChangeField clears m_changing while the fade-in may still be running.
  if (covered) boot::Fade::FadeIn(ChangeFieldTarget()).Forget();
}

}  // namespace field
