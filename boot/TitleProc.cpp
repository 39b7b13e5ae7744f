/*
 * Runs the title screen from its opening to the change of scene. StartSequence goes through
 * initialization, the save data, the terms question and script extraction, then leaves
 * touchStartTask running. That loop shows the prompt, waits for one of four inputs and hands its
 * index to HandleEvent, until a handler reports that the scene is being left. A start passes
 * through loginTask, which also settles which save data is kept, and then through the download
 * check. The account restore compares the provider recorded in m_OrgProvider with the one found
 * after the browser visit.
 */
#include "boot/TitleProc.h"

#include <cmath>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "boot/BootScreens.h"
#include "boot/DynamicPrefabManager.h"
#include "boot/Initializer.h"
#include "boot/SceneTransitionContainer.h"
#include "boot/SceneTransitionManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/anim/Animator.h"
#include "engine/services/SocialLogin.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/GameParameter.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/CompositeFormat.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/Extensions.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/presentation/AnimatorHelpers.h"
#include "net/NetUtil.h"
#include "net/SaveDataMapping.h"
#include "net/download/DownloadProc.h"
#include "net/download/ScriptDownloader.h"
#include "net/download/SoundLoader.h"
#include "net/masterdata/MstSettings.h"

namespace boot {
namespace {

std::string OneDecimal(double value) {
  const long long tenths = std::llround(value * 10.0);
  std::string text = tenths / 10 > 0 ? fmt::format("{}", tenths / 10) : "";
  if (tenths % 10 != 0) text += fmt::format(".{}", tenths % 10);
  return text;
}

void PlaySe(const char* cue, bool ownChannel) {
  if (auto* sound = foundation::FindService<foundation::ISoundPlayer>()) sound->PlaySeByName(cue, ownChannel, "");
}

// Plays `state` on the object's animator and waits until it has played to its end; nothing without one.
engine::Task<void> PlayToEnd(engine::GameObject* go, const char* state) {
  auto* anim = go ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
  // Returning at once keeps callers that await the end of an animation from being held up by an
  // object that has none.
  if (!anim || !anim->HasController()) co_return;
  anim->Play(state, 0, 0);
  engine::Task<void> wait = foundation::AnimatorExtensions::WaitForAnimation(anim, 0, 1.0f);
  co_await wait;
}

// Starts the state without waiting for its end, unlike PlayToEnd.
void PlayState(engine::GameObject* go, const char* state) {
  if (auto* anim = go ? go->GetComponentInChildren<engine::Animator>(true) : nullptr; anim && anim->HasController())
    anim->Play(state, 0, 0);
}

engine::Task<void> WaitForClick(engine::Button* button, engine::CancellationToken token) {
  if (!button) {
    // A missing button must not finish: WhenAny in touchStartTask would take an early return for a
    // click on it. The condition is never true, so only the token ends this wait.
    co_await engine::WaitUntil([] { return false; }, token);
    co_return;
  }
  engine::Task<engine::Unit> click = button->onClick().AsObservable().FirstAsync(token);
  co_await click;
}

}  // namespace

void TitleProc::Awake() { foundation::CryptPlayerPrefs::DeleteKey(kCacheClearedKey); }

void TitleProc::Start() { StartSequence().Forget(); }

// m_left is set even when there is no container to take the trigger.
void TitleProc::SendTrigger(const std::string& trigger) {
  m_left = true;
  if (auto* container = SceneTransitionContainer::Instance()) container->SendTrigger(trigger);
}

engine::Task<void> TitleProc::StartSequence() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  // Runs beside the start sequence, since the sound player may become ready later than the steps
  // below.
  PlayBgm(alive).Forget();
  // The prompt and both buttons stay hidden until showTitleButtons, so nothing can be tapped while
  // the start is still loading.
  if (auto* go = m_touchStartObj.Get()) go->SetActive(false);
  if (auto* b = m_cloudButton.Get()) b->gameObject()->SetActive(false);
  if (auto* b = m_trashButton.Get()) b->gameObject()->SetActive(false);
  engine::Task<void> init = Initializer::WaitForInitialized(alive);
  co_await init;
  SceneTransitionManager::SendInitialized();
  foundation::SaveData::Instance().LoadSaveData();
  engine::Task<void> terms = termsTask();
  co_await terms;
  // The terms dialog can stay open for long; a title destroyed meanwhile must not go on to further
  // dialogs or triggers.
  if (alive.IsCancellationRequested()) co_return;
  if (existOldAssetTask()) {
    engine::Task<int> notice = ScreensOrHeadless().NoticeTask(kStaleDataText, {"OK"});
    co_await notice;
    // The key's presence is what existOldAssetTask tests. Removing it before leaving keeps the
    // notice from coming back at the next start.
    foundation::CryptPlayerPrefs::Store().DeleteKey("PlayerInfo");
    foundation::CryptPlayerPrefs::SetInt(kCacheClearedKey, 1);
    SendTrigger("ToDownload");
    co_return;
  }
  engine::Task<void> loading = loadingTask();
  co_await loading;
  // The loop runs on by itself, so StartSequence ends here while the title goes on answering
  // input.
  touchStartTask().Forget();
}

engine::Task<void> TitleProc::PlayBgm(engine::CancellationToken token) {
  auto* sound = foundation::FindService<foundation::ISoundPlayer>();
  if (!sound) co_return;
  std::function<bool()> ready = [sound] { return sound->IsInitialized(); };
  // Destroying the title cancels this wait, so music that was not ready in time does not start
  // after the screen has gone.
  co_await engine::WaitUntil(ready, token);
  using foundation::ISoundPlayer;
  // The title label has to be in place when the track starts; right after that call the selector
  // is set to the field label.
  sound->SetSelectorLabel(ISoundPlayer::MainThemeSelector, ISoundPlayer::MainThemeLabelInTitle);
  sound->PlayBgmByName("bgm_title");
  sound->SetSelectorLabel(ISoundPlayer::MainThemeSelector, ISoundPlayer::MainThemeLabelInField);
}

// An empty setting and one that throws while being read are treated alike: both fall back to
// kDefaultTermsVersion, so the start goes on without the setting.
std::string TitleProc::CurrentTermsVersion() {
  try {
    std::string value = net::MstSettings::GetValue<std::string>("TermsVersion", "");
    if (!value.empty()) return value;
  } catch (const std::exception& e) {
    engine::Log::Warn("TitleProc: the terms version cannot be read: {}", e.what());
  }
  return kDefaultTermsVersion;
}

// A player who has agreed to nothing yet has an empty version, which is compared as 0.0.0. Equal
// versions give 0 and do not ask again.
bool TitleProc::TermsOutdated(std::string_view agreed, std::string_view current) {
  return foundation::StringExtensions::VersionCheck(agreed.empty() ? "0.0.0" : agreed, current) < 0;
}

engine::Task<void> TitleProc::termsTask() {
  auto* app = foundation::AppData::Instance();
  const std::string current = CurrentTermsVersion();
  if (!TermsOutdated(app ? app->AgreedTerms() : std::string(), current)) co_return;
  IBootScreens& screens = ScreensOrHeadless();
  bool agreed = false;
  try {
    // Only button 0 or an exception leaves this loop. Button 1 shows the terms page and then asks
    // again; other answers, such as a dismissed dialog, simply ask again.
    for (;;) {
      engine::Task<int> ask = screens.OpenTask("confirm_terms", {});
      const int button = co_await ask;
      if (button == 0) {
        agreed = true;
        break;
      }
      if (button != 1) continue;
      auto* params = foundation::GameParameter::Instance();
      if (!params) continue;
      auto [url, title] = params->GetWebViewInfo("Terms");
      engine::Task<void> page = screens.WebViewTask(url, title);
      co_await page;
    }
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // Not an agreement: the version stays and the question comes again at the next start.
    engine::Log::Error("TitleProc: the terms dialog failed: {}", e.what());
  }
  // Stores the version read before the dialog opened, so the agreement is recorded for the version
  // that the check was made against.
  if (agreed && app) app->SetAgreedTerms(current);
}

bool TitleProc::existOldAssetTask() const { return foundation::CryptPlayerPrefs::Store().HasKey("PlayerInfo"); }

void TitleProc::showLoadingBar(int sectionCount) {
  if (auto* go = m_loadingObj.Get()) go->SetActive(true);
  PlayState(m_loadingObj.Get(), "Loading_Roottop_in");
  // Every section gets the same weight: a count of 1 makes {1.0}, a count of 3 would make {1.0,
  // 1.0, 1.0}.
  m_loadingBar = ScreensOrHeadless().MakeProgressBar(m_progressBar.Get(), m_progressText.Get(),
                                                     std::vector<float>(static_cast<std::size_t>(sectionCount), 1.0f));
}

// The bar is released only after the closing animation, and the object is switched off last,
// because the animation plays on it. The handle is read again after the wait, as the object may be
// gone by then.
engine::Task<void> TitleProc::hideLoadingBar() {
  engine::Task<void> out = PlayToEnd(m_loadingObj.Get(), "Loading_Roottop_out");
  co_await out;
  m_loadingBar.reset();
  if (auto* go = m_loadingObj.Get()) go->SetActive(false);
}

engine::Task<void> TitleProc::loadingTask() {
  showLoadingBar(1);
  auto* app = foundation::AppData::Instance();
  // The extraction wants a bar; a screen without one reports to a silent one.
  struct SilentBar : net::IProgressBar {
    void Next(int) override {}
    void Report(double) override {}
    void SetChildSection(int) override {}
  } silent;
  // A plain pointer that is used across the wait below. m_loadingBar must keep the bar until the
  // extraction ends, which is why hideLoadingBar, where it is reset, comes afterwards.
  net::IProgressBar* bar = m_loadingBar ? m_loadingBar.get() : &silent;
  // The second argument is true when there is no AppData or when it is not updatable.
  engine::Task<std::int64_t> extract = net::ScriptDownloader::ExtractScriptTask(bar, !(app && app->IsUpdatable()));
  co_await extract;
  engine::Task<void> hide = hideLoadingBar();
  co_await hide;
  if (auto* sound = net::SoundLoader::TryInstance(); sound && sound->IsLocalSoundFileExist()) {
    engine::Task<void> load = sound->LoadAdditionalSoundDatas();
    co_await load;
  }
}

// Does not wait for the entry animation, so a tap counts while the prompt is still moving in.
engine::Task<void> TitleProc::showTitleButtons() {
  if (auto* go = m_touchStartObj.Get()) {
    go->SetActive(true);
    PlayState(go, "Touch_Root_in");
  }
  if (auto* b = m_cloudButton.Get()) b->gameObject()->SetActive(true);
  if (auto* b = m_trashButton.Get()) b->gameObject()->SetActive(true);
  co_return;
}

// The two buttons disappear at once, while the prompt first plays its exit. A prompt that is
// already inactive is skipped, so no animation is awaited for it.
engine::Task<void> TitleProc::hideTitleButtons() {
  if (auto* b = m_cloudButton.Get()) b->gameObject()->SetActive(false);
  if (auto* b = m_trashButton.Get()) b->gameObject()->SetActive(false);
  if (auto* go = m_touchStartObj.Get(); go && go->activeSelf()) {
    engine::Task<void> out = PlayToEnd(go, "Touch_Root_out");
    co_await out;
    // The object may have been destroyed during the animation, so the handle is asked again
    // instead of using `go`.
    if (auto* still = m_touchStartObj.Get()) still->SetActive(false);
  }
}

// The address of this title is the key for the back key: touchStartTask passes the same pointer to
// BackKeyIsDown, and it has to be removed under that pointer too.
void TitleProc::BackKeySetActive(bool active) {
  if (active) ScreensOrHeadless().BackKeyAddOwner(this);
  else ScreensOrHeadless().BackKeyRemoveOwner(this);
}

// Each round shows the prompt, waits for one input, hides the prompt and handles the input.
// Handlers that return false, for example after a declined download, lead to another round with
// fresh waits.
engine::Task<void> TitleProc::touchStartTask() {
  const engine::CancellationToken alive = GetCancellationTokenOnDestroy();
  IBootScreens& screens = ScreensOrHeadless();
  const void* owner = this;
  bool left = false;
  while (!left && !alive.IsCancellationRequested()) {
    engine::Task<void> show = showTitleButtons();
    co_await show;
    int event = -1;
    // Linked to the title's own token, so the waits end either with the title or through the
    // Cancel below, once one of them has won.
    auto source = std::make_shared<engine::CancellationTokenSource>(
        engine::CancellationTokenSource::CreateLinkedTokenSource(alive, engine::CancellationToken{}));
    BackKeySetActive(true);
    m_waiting = true;
    try {
      const engine::CancellationToken token = source->Token();
      std::function<bool()> backKey = [&screens, owner] { return screens.BackKeyIsDown(owner); };
      std::vector<engine::Task<void>> waits;
      // The position in this list is the event number that HandleEvent switches on: 0 full screen,
      // 1 cloud, 2 trash, 3 back key. Changing the order here means changing the cases there.
      waits.push_back(WaitForClick(m_fullScreenButton.Get(), token));
      waits.push_back(WaitForClick(m_cloudButton.Get(), token));
      waits.push_back(WaitForClick(m_trashButton.Get(), token));
      // The condition and token are parameters because a coroutine copies those into its frame.
      // Captures would live in the temporary lambda, which is gone by the time the wait resumes.
      waits.push_back([](std::function<bool()> pressed, engine::CancellationToken t) -> engine::Task<void> {
        co_await engine::WaitUntil(pressed, t);
      }(backKey, token));
      engine::Task<int> any = engine::WhenAny(std::move(waits));
      event = co_await any;
    } catch (const engine::OperationCanceledException&) {
      // No handler exists for -1, so HandleEvent does nothing and the loop either shows the prompt
      // again or ends with the title.
      event = -1;
    } catch (const std::exception& e) {
      engine::Log::Error("{}", e.what());
      event = -1;
    }
    // Ends the three waits that lost. Left running, they would still be listening in the next
    // round.
    source->Cancel();
    // A title destroyed while it waited is not touched again.
    if (alive.IsCancellationRequested()) {
      // Uses the local `screens` and `owner` rather than BackKeySetActive, since no member may be
      // used once the title is destroyed. The pointer serves only as a key here.
      screens.BackKeyRemoveOwner(owner);
      co_return;
    }
    m_waiting = false;
    BackKeySetActive(false);
    engine::Task<void> hide = hideTitleButtons();
    co_await hide;
    // A step that fails after the tap (the log-in's follow-ups, the download-size query) is logged and the
    // prompt comes back, so the title keeps answering.
    try {
      engine::Task<bool> handle = HandleEvent(event);
      left = co_await handle;
    } catch (const engine::OperationCanceledException&) {
      throw;
    } catch (const std::exception& e) {
      engine::Log::Error("TitleProc: {}", e.what());
      left = false;
    }
  }
}

// Returns true once a trigger to leave the title has been sent, which ends the loop in
// touchStartTask; false brings the prompt back.
engine::Task<bool> TitleProc::HandleEvent(int event) {
  IBootScreens& screens = ScreensOrHeadless();
  bool left = false;
  switch (event) {
    case 0: {
      PlaySe("se_sys_gamestart", true);
      engine::Task<bool> start = ScreenTouchTask();
      left = co_await start;
      break;
    }
    case 1: {
      PlaySe("se_sys_maru01", false);
      engine::Task<bool> restore = oauthConnectTask();
      if (co_await restore) {
        // Makes loginTask insist on a connection and take the server's data without asking. It is
        // still set if this start fails, so a later tap on the screen continues as a restore.
        m_restoreMode = true;
        if (auto* app = foundation::AppData::Instance()) app->SetMustUpdate(true);
        engine::Task<bool> start = ScreenTouchTask();
        left = co_await start;
      }
      break;
    }
    case 2: {
      PlaySe("se_sys_maru01", false);
      engine::Task<int> ask = screens.OpenTask("title_refresh", {});
      if (co_await ask == 1) {
        foundation::CryptPlayerPrefs::SetInt(kCacheClearedKey, 1);
        SendTrigger("ToDownload");
        left = true;
      }
      break;
    }
    case 3: {
      engine::Task<int> ask = screens.OpenTask("backkey_application_quit", {});
      // The result stays false, so the prompt returns if the player declines.
      if (co_await ask >= 1) screens.Quit();
      break;
    }
    default:
      break;
  }
  co_return left;
}

// Logs in, then chooses between home, download and staying on the title. True means that a trigger
// was sent.
engine::Task<bool> TitleProc::ScreenTouchTask() {
  auto* app = foundation::AppData::Instance();
  if (auto* attribution = foundation::FindService<foundation::IAttribution>()) attribution->EventActiveDay();
  bool online = false;
  try {
    engine::Task<bool> login = loginTask();
    online = co_await login;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Warn("TitleProc: the log-in failed: {}", e.what());
    // A failed log-in is not the end of the start: the branches below decide whether the player
    // may go on without it.
    online = false;
  }
  if (app && app->IsFirstplay()) {
    // A first start needs an account from the server, so without a log-in the player stays on the
    // title.
    if (!online) co_return false;
    app->SetStartDate(foundation::UtcClock::Now());
    if (auto* analytics = foundation::FindService<foundation::IAnalytics>()) analytics->FirstInteraction("StartApplication");
  } else {
    // For a returning player the log-in result is replaced by the offline mode: one whose log-in
    // failed still goes on, and the mode decides whether downloads are checked.
    online = !net::NetUtil::Instance().IsOfflineMode;
  }
  if (!online || !(app && app->IsUpdatable())) {
    SendTrigger("ToHome");
    co_return true;
  }
  std::int64_t bytes = 0;
  // Kept apart from the byte count because 0 is a valid answer, meaning nothing to download and
  // straight on to home.
  bool checked = false;
  try {
    engine::Task<std::int64_t> size = net::DownloadProc::GetDownloadSize();
    bytes = co_await size;
    checked = true;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    // A catalogue that does not read, or lists a changed file without its size: the player is told, and
    // the next tap on the title checks again.
    engine::Log::Error("TitleProc: the download check failed: {}", e.what());
  }
  if (!checked) {
    engine::Task<int> told = ScreensOrHeadless().OpenTask("download_err", {});
    co_await told;
    co_return false;
  }
  if (bytes > 0) {
    engine::Task<bool> confirm = ConfirmDownload(bytes);
    if (!co_await confirm) co_return false;
    SendTrigger("ToDownload");
    co_return true;
  }
  SendTrigger("ToHome");
  co_return true;
}

engine::Task<bool> TitleProc::loginTask() {
  auto* app = foundation::AppData::Instance();
  auto& util = net::NetUtil::Instance();
  IBootScreens& screens = ScreensOrHeadless();
  // These starts cannot do without the server, so the offline dialog repeats until there is a
  // connection. Other starts go through ConfirmOnline, where the answer may be no.
  if ((app && (app->IsFirstplay() || app->MustUpdate())) || m_restoreMode) {
    while (!util.IsOnline()) {
      engine::Task<int> offline = screens.OpenTask("net_offLine01", {});
      co_await offline;
    }
    bool online = false;
    std::exception_ptr failure;
    try {
      engine::Task<bool> check = util.CheckOnline();
      online = co_await check;
    } catch (const engine::OperationCanceledException&) {
      throw;
    } catch (...) {
      // The exception is carried out of the handler because C++ does not allow co_await inside a
      // catch block. It is rethrown after the dialog, and ScreenTouchTask logs it.
      failure = std::current_exception();
    }
    if (failure) {
      engine::Task<void> dialog = util.NetErrorDialog(failure, false);
      co_await dialog;
      std::rethrow_exception(failure);
    }
    if (!online) co_return false;
  } else {
    engine::Task<bool> confirm = util.ConfirmOnline(false);
    if (!co_await confirm) co_return false;
  }
  net::NetManager* nm = net::NetManager::Instance();
  if (!nm) co_return false;
  auto& saveData = foundation::SaveData::Instance();
  if (app && (nm->IsSaveDataExpired() || app->IsSaveDataExpired())) {
    // Set before the download and cleared only after the data is settled. If receiving throws, the
    // flag remains and the next log-in comes through here again.
    app->SetIsSaveDataExpired(true);
    bool takeServer = true;
    // A device whose own copy is lost has nothing to weigh against the server's.
    if (!m_restoreMode && !app->IsFirstplay() && !saveData.HasLostRecords()) {
      // Both placeholders must be present in kSaveDataFormat: a failed find gives npos, and
      // replace then throws std::out_of_range. The 3 is the length of "{0}".
      auto format = [](int coins, int level) {
        std::string text = kSaveDataFormat;
        const auto c = text.find("{0}");
        text.replace(c, 3, std::to_string(coins));
        const auto l = text.find("{1}");
        text.replace(l, 3, std::to_string(level));
        return text;
      };
      engine::Task<int> choice = screens.OpenTask(
          "savedata_select", {format(nm->OrgCoinCount(), nm->OrgPuzzleLevel()), format(app->CoinCount(), app->PuzzleLevel())});
      // The server's figures are the first text and the device's the second, so answer 0 takes the
      // server's copy and other answers keep the device's.
      takeServer = co_await choice == 0;
    }
    // The download is made either way: the server takes uploads only from a device that has seen its newest
    // copy, also when the player keeps the device's data over it.
    engine::Task<std::map<std::string, std::string>> receive = nm->RecvSaveData();
    std::map<std::string, std::string> texts = co_await receive;
    // An account without stored data must not overwrite the device, even in a restore or when the
    // player chose the server's side.
    if (takeServer && HoldsSaveData(texts)) {
      saveData.Restore(texts);
      if (app->IsUpdatable()) app->SetMustUpdate(true);
    } else {
      saveData.KeepDeviceData();
    }
    app->SetIsSaveDataExpired(false);
  }
  if (app) {
    app->SetPublicId(net::NetManager::PublicId());
    app->SetLastLogin(foundation::UtcClock::Now());
  }
  // Comes after the choice above, so the upload is requested for the data that was kept rather
  // than for a copy about to be replaced.
  foundation::SaveData::Instance().UploadRequest(true);
  util.WasLogin = true;
  co_return true;
}

bool TitleProc::HoldsSaveData(const std::map<std::string, std::string>& texts) {
  // Every download rebuilds "Inventory" and "userdic2", also that of an account that never uploaded.
  static const std::map<std::string, std::string> nothing =
      net::MakeDownloadTexts(google::protobuf::RepeatedPtrField<api::UserProperty>());
  // An empty property list gives the texts of an account with no data, built once. Testing for an
  // empty map would not do, since those rebuilt entries are present in any case.
  return texts != nothing;
}

// Picks the largest unit with a useful figure: 1572864 bytes are 1.5 megabytes and round to 2,
// 524288 give ".5" megabytes, 2048 give 2 kilobytes. Up to 102 bytes, just under 0.1 kilobytes,
// the exact count is shown without "約".
std::string TitleProc::DownloadSizeText(std::int64_t downloadSize) {
  const double kilobytes = static_cast<double>(downloadSize) / 1024.0;
  const double megabytes = kilobytes / 1024.0;
  if (megabytes >= 1) return "約" + foundation::GameParameter::GroupDigits(std::llround(megabytes)) + "メガバイト";
  if (megabytes >= 0.1) return "約" + OneDecimal(megabytes) + "メガバイト";
  if (kilobytes >= 0.1) return "約" + OneDecimal(kilobytes) + "キロバイト";
  return fmt::format("{}バイト", downloadSize);
}

engine::Task<bool> TitleProc::ConfirmDownload(std::int64_t downloadSize) {
  engine::Task<int> ask = ScreensOrHeadless().OpenTask("download_check", {DownloadSizeText(downloadSize)});
  // Only answer 1 agrees; closing the dialog in another way counts as a refusal and
  // ScreenTouchTask returns to the title.
  co_return co_await ask == 1;
}

// ---- account restore ----

net::NetManager::SNSProvider TitleProc::ToggleToProvider(int toggleValue) {
  using P = net::NetManager::SNSProvider;
  // The value is a bit mask with one bit for each provider. Exactly one may be set: 0 gives NONE,
  // and so does 3, which is bits 1 and 2 together.
  switch (toggleValue) {
    case 1: return P::LINE;
    case 2: return P::FACEBOOK;
    case 4: return P::TWITTER;
    case 8: return P::GOOGLE;
    default: return P::NONE;
  }
}

// True only when the browser visit ended with a different account connected than before.
// Switched-off backup, no connection or an unchanged account give false, and the title stays as it
// was.
engine::Task<bool> TitleProc::oauthConnectTask() {
  IBootScreens& screens = ScreensOrHeadless();
  if (!net::MstSettings::GetValue<bool>(net::MstSettings::BackUpEnableKey, false)) {
    engine::Task<int> closed =
        screens.OpenTask(net::MstSettings::GetMessage(net::MstSettings::BackUpEnableKey).value_or(""), {});
    co_await closed;
    co_return false;
  }
  if (!net::NetUtil::Instance().IsOnline()) {
    engine::Task<int> offline = screens.OpenTask("net_offLine01", {});
    co_await offline;
    co_return false;
  }
  net::NetManager* nm = net::NetManager::Instance();
  if (!nm) co_return false;
  try {
    engine::Task<net::NetManager::ProviderData> check = nm->CheckDeviceConnected();
    // The baseline for the later comparisons. When the check throws, the value held so far stays
    // in use and the dialog still opens.
    m_OrgProvider = co_await check;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("TitleProc: the device check failed: {}", e.what());
  }
  // The dialog can call back after the title is destroyed. The handle then tests false and the
  // callback answers true, as snsTask does for a negative button, without touching the title.
  engine::Handle<TitleProc> self(this);
  IBootScreens::ToggleCallback callback = [self](IToggleDialog& dialog, int button, int mask) -> engine::Task<bool> {
    if (!self) co_return true;
    engine::Task<bool> step = self->snsTask(dialog, button, mask);
    co_return co_await step;
  };
  engine::Task<int> dialog = screens.ToggleTask("restore_select", 0, callback, {});
  co_await dialog;
  using P = net::NetManager::SNSProvider;
  // Provider and id both count, so another account at the same provider is a change. Ending up
  // with no provider is not, as there would be nothing to restore from.
  co_return m_SNSProvider.provider != P::NONE &&
      (m_SNSProvider.provider != m_OrgProvider.provider || m_SNSProvider.id != m_OrgProvider.id);
}

engine::Task<bool> TitleProc::snsTask(IToggleDialog& dialog, int buttonIndex, int toggleValue) {
  if (buttonIndex < 0) co_return true;
  const auto provider = ToggleToProvider(toggleValue);
  if (provider == net::NetManager::SNSProvider::NONE) co_return false;
  // Clears the selection before the browser opens, so another attempt after a failure needs a new
  // choice.
  dialog.SetToggleValue(0);
  engine::Task<bool> open = BrowserOpenTask(provider);
  if (!co_await open) co_return false;
  engine::Task<bool> check = CheckProviderChanged();
  co_return co_await check;
}

// True says only that the browser was opened, not that the player logged in; CheckProviderChanged
// finds that out after the short delay.
engine::Task<bool> TitleProc::BrowserOpenTask(net::NetManager::SNSProvider provider) {
  net::NetManager* nm = net::NetManager::Instance();
  const std::string url = nm ? nm->GetLoginUrl(provider) : std::string();
  if (url.empty()) co_return false;
  if (!engine::SocialLogin().Open(url, "_iWebBrowser")) co_return false;
  co_await engine::Delay(0.5);
  co_return true;
}

engine::Task<bool> TitleProc::CheckProviderChanged() {
  try {
    net::NetManager* nm = net::NetManager::Instance();
    if (!nm) co_return false;
    engine::Task<net::NetManager::ProviderData> check = nm->CheckDeviceConnected();
    const net::NetManager::ProviderData now = co_await check;
    const bool success = now.provider != m_OrgProvider.provider || now.id != m_OrgProvider.id;
    engine::Task<int> told = ScreensOrHeadless().OpenTask(success ? "restore_success" : "restore_failed", {});
    co_await told;
    // Stored for an unchanged account as well, because oauthConnectTask makes its own comparison
    // once the dialog has ended. An exception before this line leaves the earlier value.
    m_SNSProvider = now;
    co_return success;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    engine::Log::Error("TitleProc: the account check failed: {}", e.what());
    co_return false;
  }
}

}  // namespace boot
