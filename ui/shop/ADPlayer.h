#pragma once
// Shows one rewarded video and reports how it ended (failed, skipped, watched to the end). The callers
// decide the reward; the player checks that the game is online and that the device clock has not been set
// back behind the family's last play, initialises the advertising service, loads and shows the advert and
// sends the advert analytics. It releases itself at the end of a show.
//
// Waits for the service are bounded by 30 s of real time; a service that reports an error while an advert
// shows, without a finish, ends the show as failed instead of leaving it waiting.
#include <string>

#include "engine/Task.h"
#include "engine/services/Adverts.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/ScriptBinding.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace ui {

class ADPlayer : public ShieldedDialog, public engine::IAdvertListener, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "AdPlayer";
  static constexpr float ADS_INIT_TIMEOUT = 30.0f;

  // The advertising service's identifier of this game (a setting of its account).
  std::string m_gameId = "matchtale-local";
  engine::ShowResult m_showResult = engine::ShowResult::Failed;
  bool m_showRunning = false;

  std::string TemplateName() const override { return kTemplateName; }
  ~ADPlayer() override;

  engine::Task<int> ShowTask(std::string from = "");
  // The scripts' face: Show(from = "fieldDace") and ShowTask(from = ""), both answered with the show's
  // result (2: watched to the end) when it ends.
  const foundation::ScriptBinding& GetBinding() const override;

  // The family of `from`: the placement, the name the analytics carry and the family's last play.
  struct Family {
    std::string placement;
    std::string from;
    foundation::DateTime lastPlay;
  };
  static Family FamilyOf(const std::string& from);

  void OnAdReady(const std::string& placementId) override;
  void OnAdError(const std::string& message) override;
  void OnAdStart(const std::string& placementId) override;
  void OnAdFinish(const std::string& placementId, engine::ShowResult result) override;

 private:
  engine::Task<void> ShowBody(std::string placement, std::string from, foundation::DateTime lastPlay);
  bool m_listening = false;
};

}  // namespace ui
