#pragma once
// A local stand-in for the rewarded-video advertising service. It behaves toward its listeners as a real
// service does: initialisation and the loading of a placement answer on later frames (or never, so a
// caller's time limit can be exercised), and a shown advert plays for a few seconds of unscaled time and
// then reports how it ended. What the next show reports is set by the caller (tests, the developer tools);
// by default the advert is watched to the end.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The service's result codes.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view ToString(ShowResult result);

// The service's calls into the game, always from the main loop.
class IAdvertListener {
 public:
  virtual ~IAdvertListener() = default;
  virtual void OnAdReady(const std::string& placementId) = 0;
  virtual void OnAdError(const std::string& message) = 0;
  virtual void OnAdStart(const std::string& placementId) = 0;
  virtual void OnAdFinish(const std::string& placementId, ShowResult result) = 0;
};

class Adverts {
 public:
  enum class Answer { Succeed, NeverAnswer };
  // What one show does: its result after `seconds` of unscaled time, or only an error (no finish report).
  struct ShowOutcome {
    ShowResult result = ShowResult::Finished;
    double seconds = 2.0;
    bool errorWithoutFinish = false;
  };

  // The service of the current engine, made on first use.
  static Adverts& Get();
  Adverts();
  ~Adverts();

  // ---- set-up (behaviour of the stand-in) ----
  void SetInitBehaviour(Answer answer) { initAnswer_ = answer; }
  void SetLoadBehaviour(Answer answer) { loadAnswer_ = answer; }
  // Queued outcomes of the next shows, in order; an empty queue plays to the end.
  void QueueShow(ShowOutcome outcome) { outcomes_.push_back(outcome); }

  // ---- the service ----
  void AddListener(IAdvertListener* listener);
  void RemoveListener(IAdvertListener* listener);
  void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad);
  bool IsInitialized() const { return initialized_; }
  void Load(const std::string& placementId);
  bool IsReady(const std::string& placementId) const { return ready_.count(placementId) > 0; }
  // Shows a loaded placement; an unloaded one is reported as an error and a failed finish.
  void Show(const std::string& placementId);

  // Inspection.
  const std::vector<std::string>& LoadedPlacements() const { return loads_; }
  const std::vector<std::string>& ShownPlacements() const { return shows_; }
  const std::string& GameId() const { return gameId_; }

 private:
  void Finish(const std::string& placementId, ShowResult result);
  void Error(const std::string& message);
  void Notify(const std::function<void(IAdvertListener*)>& call);

  std::vector<IAdvertListener*> listeners_;
  std::deque<ShowOutcome> outcomes_;
  std::set<std::string> ready_;
  std::vector<std::string> loads_;
  std::vector<std::string> shows_;
  std::string gameId_;
  Answer initAnswer_ = Answer::Succeed;
  Answer loadAnswer_ = Answer::Succeed;
  bool initialized_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
