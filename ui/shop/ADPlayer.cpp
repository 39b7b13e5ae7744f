/*
 * Plays one advert from the request to the result code. ShowTask registers the player as listener,
 * runs ShowBody for the checks, loading and showing, and then closes the dialog. The service
 * answers through the OnAd callbacks, which share m_showRunning and m_showResult with the waiting
 * ShowBody. Failures inside ShowBody travel as exceptions and end in ShowTask as a Failed result,
 * while destruction of the player ends the task as cancelled.
 */
#include "ui/shop/ADPlayer.h"

#include <chrono>
#include <functional>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/appstate/AppData.h"
#include "foundation/appstate/Services.h"
#include "net/NetException.h"
#include "foundation/core/DateTime.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/shop/ShopServices.h"

namespace ui {

using namespace engine;

namespace {

// Derives from std::runtime_error so that ShowTask's general handler logs it and the show counts
// as failed.
class AdTimeout : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Waits a frame at a time until `done`, for at most `seconds` of unscaled (real) time.
Task<void> WaitBounded(std::function<bool()> done, double seconds, CancellationToken token) {
  // Checks the condition before the time, so a condition already met returns without waiting a
  // frame.
  const double start = Time::Get().unscaledTime;
  while (!done()) {
    if (Time::Get().unscaledTime - start >= seconds) throw AdTimeout("the advertising service did not answer in time");
    auto awaited = NextFrame(token);
    co_await awaited;
  }
}

}  // namespace

// Covers a player destroyed in mid-show: the service would otherwise keep a pointer to a dead
// listener.
ADPlayer::~ADPlayer() {
  if (m_listening) Adverts::Get().RemoveListener(this);
}

// Any name but the two puzzle ones, the empty string included, falls to the last family: "" gives
// placement "dace" and analytics name "fieldDace". Without AppData the last play is a default
// DateTime.
ADPlayer::Family ADPlayer::FamilyOf(const std::string& from) {
  auto* app = foundation::AppData::Instance();
  if (from == "puzzleStart")
    return {"start", from, app ? app->videoAdFieldPlayDate() : foundation::DateTime{}};
  if (from == "puzzleGameOver")
    return {"Retry", from, app ? app->videoAdPuzzlePlayDate() : foundation::DateTime{}};
  return {"dace", "fieldDace", app ? app->videoAdDacePlayDate() : foundation::DateTime{}};
}

const foundation::ScriptBinding& ADPlayer::GetBinding() const {
  // The two defaults differ in text but lead to the same family, since FamilyOf maps both "" and
  // "fieldDace" to its last case.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("ADPlayer")
          .Op("ShowTask", &ADPlayer::ShowTask, {{"from", foundation::JsonValue(std::string())}})
          .Custom<ADPlayer>("Show", {{"from", foundation::JsonValue(std::string("fieldDace"))}},
                            [](ADPlayer& self, const foundation::ScriptArguments& args) {
                              return foundation::ScriptResult(
                                  foundation::detail::AsRoutine(self.ShowTask(args.Get<std::string>(0))));
                            });
  return binding;
}

Task<int> ADPlayer::ShowTask(std::string from) {
  Handle<ADPlayer> self = this;
  Log::Warn("AD Player: Show");
  InOut()->onIn();
  Adverts::Get().AddListener(this);
  m_listening = true;
  const Family family = FamilyOf(from);
  // Set before anything can throw, so a show that breaks off early reports Failed and not the
  // result of an earlier one.
  m_showResult = ShowResult::Failed;
  try {
    auto body = ShowBody(family.placement, family.from, family.lastPlay);
    co_await body;
  } catch (const OperationCanceledException&) {
    // A cancellation is passed on only when the player is gone; otherwise the normal clean-up
    // below still runs.
    if (!self) throw;
  } catch (const std::exception& e) {
    Log::Warn("AD Player: {}", e.what());
  }
  if (!self) throw OperationCanceledException();
  Adverts::Get().RemoveListener(this);
  m_listening = false;
  // Copied to a local because the player may be destroyed during the closing animation, and the
  // result is still logged and returned after that.
  const ShowResult result = m_showResult;
  auto out = InOut()->onOutTask(false);
  co_await out;
  if (self) DialogTemplates::ReleaseTemplate(this);
  Log::Warn("AD Player: result = {}", ToString(result));
  co_return static_cast<int>(result);
}

Task<void> ADPlayer::ShowBody(std::string placement, std::string from, foundation::DateTime lastPlay) {
  // Ends the waits below when the player is destroyed.
  const CancellationToken alive = GetCancellationTokenOnDestroy();
  Log::Warn("AD Player: NetCheck");
  auto online = ShopNet().TurnOnline();
  if (!co_await online) throw std::runtime_error("not online");
  Log::Warn("AD Player: DateCheck");
  // Refuses a clock that is behind the last play: with a last play at 12:00, 11:59 is rejected and
  // 12:00 passes. The user closes the error dialog first, then the exception ends the show.
  if (foundation::UtcClock::Now() < lastPlay) {
    net::NetException invalid(1002, "クライアント時間が不正");
    auto shown = ShopNet().NetErrorDialog(std::make_exception_ptr(invalid), false);
    co_await shown;
    throw invalid;
  }
  Adverts& ads = Adverts::Get();
  Log::Warn("ADs Init.");
  ads.Initialize(m_gameId, false, true);
  // Initialising and loading each have their own limit of ADS_INIT_TIMEOUT, so together they may
  // take up to 60 seconds.
  auto init = WaitBounded([&ads] { return ads.IsInitialized(); }, ADS_INIT_TIMEOUT, alive);
  co_await init;
  Log::Warn("ADs Load");
  ads.Load(placement);
  auto load = WaitBounded([&ads, placement] { return ads.IsReady(placement); }, ADS_INIT_TIMEOUT, alive);
  co_await load;
  Log::Warn("ADs Show");
  // Raised before Show, so that a finish or error reported from within that call is not
  // overwritten and the wait below can end.
  m_showRunning = true;
  ads.Show(placement);
  // Carries the family's name, not the placement: an advert at "Retry" is recorded as
  // "puzzleGameOver".
  const std::map<std::string, foundation::JsonValue> data{{"ad_id", foundation::JsonValue(from)}};
  if (auto* a = foundation::FindService<foundation::IAnalytics>()) a->AdStart(true, std::nullopt, std::nullopt, data);
  // Has no time limit, as an advert may run long; only OnAdFinish, OnAdError or the destruction of
  // the player ends it.
  auto awaited = WaitWhile([this] { return m_showRunning; }, alive);
  co_await awaited;
  auto* analytics = foundation::FindService<foundation::IAnalytics>();
  if (!analytics) co_return;
  // A failed show sends no closing event, so the analytics hold its start alone.
  if (m_showResult == ShowResult::Skipped) analytics->AdSkip(false, std::nullopt, std::nullopt, data);
  else if (m_showResult == ShowResult::Finished) analytics->AdComplete(true, std::nullopt, std::nullopt, data);
}

void ADPlayer::OnAdReady(const std::string& placementId) { Log::Warn("Ads Ready:{}", placementId); }

// Outside a running show an error is only logged; a wait for initialising or loading goes on until
// it succeeds or times out.
void ADPlayer::OnAdError(const std::string& message) {
  Log::Error("Ads DidError:{}", message);
  if (m_showRunning) {
    // An error while showing ends the show; a finish reported later no longer reaches this player.
    m_showResult = ShowResult::Failed;
    m_showRunning = false;
  }
}

void ADPlayer::OnAdStart(const std::string& placementId) { Log::Warn("Ads DidStart:{}", placementId); }

// Lets ShowBody's wait end; the result stored here selects the analytics event and becomes
// ShowTask's return value.
void ADPlayer::OnAdFinish(const std::string& placementId, ShowResult result) {
  Log::Warn("Ads DidFinish:{} = {}", placementId, ToString(result));
  m_showRunning = false;
  m_showResult = result;
}

}  // namespace ui
