#pragma once
// The game's one front for usage analytics. Every operation adds the common data to the caller's event
// data ("Userid" the player's public id, "Guid" the id of the current play, "event_uid" a fresh id; these
// replace the caller's entries of the same keys), forwards one event to the engine's analytics backend
// and answers the backend's result code (-1 without one). The play id is new when the component is made
// and at each level start, so all events of one attempt share it. A few events send an attribution event
// first (AttributionCall). The scripts reach it as the target "Analytics"; the lower layers through
// foundation::IAnalytics, which it serves while it exists.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/appstate/Services.h"
#include "foundation/core/JsonValue.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace services {

class Analytics : public foundation::SingletonBehaviour<Analytics>, public foundation::IScriptTarget {
 public:
  using EventData = std::map<std::string, foundation::JsonValue>;
  static constexpr const char* ScriptTargetName = "Analytics";

  const std::string& CurrentGuid() const { return m_currentGuid; }

  int AchievementStep(int stepIndex, const std::string& achievementId, const EventData& eventData = {});
  int AchievementUnlocked(const std::string& achievementId, const EventData& eventData = {});
  int AdOffer(bool rewarded, const std::string& network = "", const std::string& placementId = "",
              const EventData& eventData = {});
  int AdStart(bool rewarded, const std::string& network = "", const std::string& placementId = "",
              const EventData& eventData = {});
  int AdSkip(bool rewarded, const std::string& network = "", const std::string& placementId = "",
             const EventData& eventData = {});
  int AdComplete(bool rewarded, const std::string& network = "", const std::string& placementId = "",
                 const EventData& eventData = {});
  int ChatMessageSent(const EventData& eventData = {});
  // Before the event: "story_clear" sends the chapter's attribution event (its data must carry "list_id" and
  // "id", integers or texts of integers, else it fails before anything is sent); "teach_word",
  // "fitting_complete" and "remake_start" send theirs.
  int Custom(const std::string& eventName, const EventData& eventData = {});
  int CutsceneStart(const std::string& name, const EventData& eventData = {});
  int CutsceneSkip(const std::string& name, const EventData& eventData = {});
  int GameStart(const EventData& eventData = {});
  int GameOver(const std::string& name = "", const EventData& eventData = {});
  int ScreenVisit(const std::string& screenName, const EventData& eventData = {});
  int FirstInteraction(const std::string& actionId = "", const EventData& eventData = {});
  int UserSignup(const std::string& authorizationNetwork, const EventData& eventData = {});
  int IAPTransaction(const std::string& transactionContext, float price, const std::string& itemId = "",
                     const std::string& itemType = "", const std::string& level = "",
                     const std::string& transactionId = "", const EventData& eventData = {});
  int ItemAcquired(foundation::CurrencyType currencyType, const std::string& transactionContext, float amount,
                   const std::string& itemId = "", const std::string& itemType = "", const std::string& level = "",
                   const std::string& transactionId = "", const EventData& eventData = {});
  int ItemSpent(foundation::CurrencyType currencyType, const std::string& transactionContext, float amount,
                const std::string& itemId = "", const std::string& itemType = "", const std::string& level = "",
                const std::string& transactionId = "", const EventData& eventData = {});
  int LevelStart(int index, const EventData& eventData = {});
  int LevelComplete(int index, const EventData& eventData = {});
  // The custom event "level_continue" with the data only.
  int LevelContinue(int index, const EventData& eventData = {});
  int LevelFail(int index, const EventData& eventData = {});
  int LevelQuit(int index, const EventData& eventData = {});
  int LevelSkip(int index, const EventData& eventData = {});
  int LevelUp(int index, const EventData& eventData = {});
  int PushNotificationEnable(const EventData& eventData = {});
  int PushNotificationClick(const std::string& message_id, const EventData& eventData = {});
  int SocialShare(const std::string& shareType, const std::string& socialNetwork, const std::string& senderId = "",
                  const std::string& recipientId = "", const EventData& eventData = {});
  int SocialShareAccept(const std::string& shareType, const std::string& socialNetwork,
                        const std::string& senderId = "", const std::string& recipientId = "",
                        const EventData& eventData = {});
  int StoreOpened(foundation::CurrencyType storeType, const EventData& eventData = {});
  int StoreItemClick(foundation::CurrencyType storeType, const std::string& itemId, const std::string& itemName = "",
                     const EventData& eventData = {});
  int TutorialStart(const std::string& tutorialId = "", const EventData& eventData = {});
  int TutorialSkip(const std::string& tutorialId = "", const EventData& eventData = {});
  int TutorialStep(int stepIndex, const std::string& tutorialId = "", const EventData& eventData = {});
  // "11" first sends the attribution event of the tutorial's end.
  int TutorialComplete(const std::string& tutorialId = "", const EventData& eventData = {});

  // The caller's data with the common entries set.
  EventData SetupEventData(const EventData& eventData) const;
  // A new random id, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" in lower-case hexadecimal.
  static std::string NewGuid();

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override;
  void Start() override;
  void OnDestroy() override;

 private:
  using Parameters = std::vector<std::pair<std::string, foundation::JsonValue>>;
  int Send(const std::string& event, bool custom, const Parameters& parameters, const EventData& eventData);

  class Service;
  std::string m_currentGuid;
  std::shared_ptr<Service> m_service;
};

}  // namespace services
