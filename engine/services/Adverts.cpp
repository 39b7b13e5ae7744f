/*
 * Plays the part of an advertising service by recording what callers ask for and answering through
 * listeners on later frames. Initialize, Load and Show each put their answer into a RunLater task,
 * and the answers fan out through Notify. A placement has to be loaded after initialisation has
 * answered, and one load serves one show. The tasks share a liveness flag with the object, so an
 * answer that comes due after its destruction is dropped.
 */
#include "engine/services/Adverts.h"

#include <algorithm>
#include <functional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Task.h"

namespace engine {
namespace {

// The coroutine owns its copy of the flag, so it can still read it when the Adverts object is
// gone. The action captures a bare this and must not run once the flag is false. A delay of 0
// still waits one frame, so an answer never arrives inside the call that asked for it.
Task<void> RunLater(std::shared_ptr<bool> alive, double unscaledSeconds, std::function<void()> action) {
  if (unscaledSeconds > 0) {
    auto awaited = DelayUnscaled(unscaledSeconds);
    co_await awaited;
  }
  else co_await NextFrame();
  if (*alive) action();
}

}  // namespace

std::string_view ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "Failed";
    case ShowResult::Skipped: return "Skipped";
    case ShowResult::Finished: return "Finished";
  }
  return "Failed";
}

Adverts& Adverts::Get() {
  Engine& e = Engine::Current();
  if (Adverts* a = e.GetService<Adverts>()) return *a;
  return *e.SetService(std::make_shared<Adverts>());
}

Adverts::Adverts() = default;
Adverts::~Adverts() { *alive_ = false; }

void Adverts::AddListener(IAdvertListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void Adverts::RemoveListener(IAdvertListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Adverts::Initialize(const std::string& gameId, bool, bool) {
  gameId_ = gameId;
  // With NeverAnswer the game id is kept but initialized_ stays false, which also leaves later
  // loads unanswered.
  if (initialized_ || initAnswer_ == Answer::NeverAnswer) return;
  RunLater(alive_, 0, [this] { initialized_ = true; }).Forget();
}

void Adverts::Load(const std::string& placementId) {
  loads_.push_back(placementId);
  // A load made too early is recorded but not queued: the caller has to load again once
  // IsInitialized is true.
  if (!initialized_ || loadAnswer_ == Answer::NeverAnswer) return;
  RunLater(alive_, 0, [this, placementId] {
    // Marked ready before the listeners hear of it, so one of them may call Show straight from
    // OnAdReady.
    ready_.insert(placementId);
    Notify([&](IAdvertListener* l) { l->OnAdReady(placementId); });
  }).Forget();
}

void Adverts::Show(const std::string& placementId) {
  shows_.push_back(placementId);
  // This path leaves the outcome queue untouched, so a queued outcome waits for the next show of a
  // ready placement.
  if (!IsReady(placementId)) {
    RunLater(alive_, 0, [this, placementId] {
      Error("placement " + placementId + " is not ready");
      Finish(placementId, ShowResult::Failed);
    }).Forget();
    return;
  }
  // Used up before OnAdStart, so a Load made during the advert counts for the next show.
  ready_.erase(placementId);
  ShowOutcome outcome;
  if (!outcomes_.empty()) {
    outcome = outcomes_.front();
    outcomes_.pop_front();
  }
  // The start is reported inside Show itself, the end later: with the default outcome
  // OnAdFinish(Finished) follows after 2 unscaled seconds.
  Notify([&](IAdvertListener* l) { l->OnAdStart(placementId); });
  RunLater(alive_, outcome.seconds, [this, placementId, outcome] {
    if (outcome.errorWithoutFinish) Error("the advert " + placementId + " stopped");
    else Finish(placementId, outcome.result);
  }).Forget();
}

// A listener removed by an earlier one's callback is not called any more.
void Adverts::Notify(const std::function<void(IAdvertListener*)>& call) {
  // Callbacks may add or remove listeners, which would invalidate iterators into listeners_. One
  // added during the round is first called in the next.
  const auto copy = listeners_;
  for (auto* l : copy)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(l);
}

void Adverts::Finish(const std::string& placementId, ShowResult result) {
  Notify([&](IAdvertListener* l) { l->OnAdFinish(placementId, result); });
}

void Adverts::Error(const std::string& message) {
  Log::Warn("Adverts: {}", message);
  Notify([&](IAdvertListener* l) { l->OnAdError(message); });
}

}  // namespace engine
