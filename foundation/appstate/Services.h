#pragma once
// What the app state needs of later subsystems, each as the smallest interface. The implementations
// (start-up, script engine, master data, wallet, analytics, network) register themselves as engine
// services; where one is missing the app state does without it as noted.
#include <any>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Transform.h"
#include "engine/Task.h"
#include "foundation/core/JsonNode.h"
#include "foundation/core/ScriptBinding.h"

namespace foundation {

// The start-up's "all set-up steps done" (global parameters, settings, master data). Missing: done.
class IStartupStatus {
 public:
  virtual ~IStartupStatus() = default;
  virtual bool IsInitialized() const = 0;
};

// The script engine's table of named targets (the one registry every folder registers with; the
// default table is foundation::ScriptRegistry, the script bridge dispatches through it).
class IScriptTargetRegistry {
 public:
  virtual ~IScriptTargetRegistry() = default;
  // Registers `target` under `targetName` (empty: its class's name). A taken name is refused with the
  // error "<name>: already exist." (false); the same object under another name loses that name, with
  // a warning. A component or scene object leaves the table when its scene object is destroyed.
  virtual bool AddTarget(ScriptRef target, const std::string& targetName) = 0;
  virtual void RemoveTarget(const ScriptRef& target) = 0;
  // The object registered under exactly that name; empty when none.
  virtual ScriptRef FindTarget(const std::string& targetName) const = 0;
};

// Evaluates one line of script text in the story page (triggers, scene starts). Missing: the puzzle's
// stand-in records the lines.
class IScriptBridge {
 public:
  virtual ~IScriptBridge() = default;
  virtual void Send(const std::string& jsCode) = 0;
};

// The script engine's search of one scene object by a name path ("Canvas/Panel/Icon": each segment
// matched among the objects found so far and all their descendants). Missing: nothing is found.
class ITransformFinder {
 public:
  virtual ~ITransformFinder() = default;
  // Throws (any exception) when no object or more than one matches the path.
  virtual engine::Transform* FindTransform(const std::string& targetName) = 0;
};

// One item master record as the inventory reads it.
struct MstItemInfo {
  std::string id;
  std::string category;   // "Heart", "HeartInvincible", "Coin", ...
  std::string parameter;  // JSON text; for heart items {"Heart": n, "HeartInvincible": m}
};

// The item master table. Missing: every lookup fails.
class IItemMaster {
 public:
  virtual ~IItemMaster() = default;
  // The record of the identifier valid now; none when there is none.
  virtual std::optional<MstItemInfo> GetItem(const std::string& id) const = 0;
  // Every record, in the table's order.
  virtual std::vector<MstItemInfo> AllItems() const = 0;
};

// The paid coins of the purchase system. Missing: no paid coins.
class IWallet {
 public:
  virtual ~IWallet() = default;
  virtual int GetCount() const = 0;
  // Takes `number` paid coins; returns the part left untaken.
  virtual int Consume(int number) = 0;
};

enum class CurrencyType { Soft = 0, Premium = 1 };

// The analytics reports the app state sends. Missing: nothing is reported.
class IAnalytics {
 public:
  virtual ~IAnalytics() = default;
  virtual void Custom(const std::string& eventName, const std::map<std::string, JsonValue>& data) = 0;
  virtual void AdOffer(bool rewarded, const std::optional<std::string>& network,
                       const std::optional<std::string>& placement, const std::map<std::string, JsonValue>& data) = 0;
  virtual void ItemAcquired(CurrencyType currency, const std::string& transactionContext, float amount,
                            const std::string& itemId) = 0;
  virtual void ItemSpent(CurrencyType currency, const std::string& transactionContext, float amount,
                         const std::string& itemId) = 0;
  // A level's own events (its number and the caller's data); where a report has no such events they go as
  // the custom events "level_start", "level_complete", "level_fail", "level_quit" and "level_continue".
  virtual void LevelStart(int /*index*/, const std::map<std::string, JsonValue>& data) { Custom("level_start", data); }
  virtual void LevelComplete(int /*index*/, const std::map<std::string, JsonValue>& data) {
    Custom("level_complete", data);
  }
  virtual void LevelFail(int /*index*/, const std::map<std::string, JsonValue>& data) { Custom("level_fail", data); }
  virtual void LevelQuit(int /*index*/, const std::map<std::string, JsonValue>& data) { Custom("level_quit", data); }
  virtual void LevelContinue(int /*index*/, const std::map<std::string, JsonValue>& data) {
    Custom("level_continue", data);
  }
  // The title on the first play when online ("StartApplication"); the script engine once it has started.
  virtual void FirstInteraction(const std::string& /*actionId*/) {}
  virtual void GameStart() {}
  // A rewarded advert shown by the advert player: started, closed early, watched to the end.
  virtual void AdStart(bool /*rewarded*/, const std::optional<std::string>& /*network*/,
                       const std::optional<std::string>& /*placement*/, const std::map<std::string, JsonValue>& /*data*/) {}
  virtual void AdSkip(bool /*rewarded*/, const std::optional<std::string>& /*network*/,
                      const std::optional<std::string>& /*placement*/, const std::map<std::string, JsonValue>& /*data*/) {}
  virtual void AdComplete(bool /*rewarded*/, const std::optional<std::string>& /*network*/,
                          const std::optional<std::string>& /*placement*/,
                          const std::map<std::string, JsonValue>& /*data*/) {}
};

// The attribution milestones that the start-up and the coin shop report. Missing: nothing is reported.
class IAttribution {
 public:
  virtual ~IAttribution() = default;
  // The title, each time the player touches it to start.
  virtual void EventActiveDay() = 0;
  // The coin shop: its page shown, and per delivered product the purchase, an item set, a limited product
  // (revenue in the shop's currency; none means the attribution side's own).
  virtual void EventPurchasePage() {}
  virtual void EventPurchase(double /*revenue*/, const std::optional<std::string>& /*currency*/) {}
  virtual void EventPack(double /*revenue*/, const std::optional<std::string>& /*currency*/) {}
  virtual void EventPackLimit(double /*revenue*/, const std::optional<std::string>& /*currency*/) {}
};

// Sound by cue name: the sound player, for every part below it in the build (the board, the level flow,
// the dialogs, the start-up and title). Missing: silence.
class ISoundPlayer {
 public:
  // The main theme's selector and its arrangements on the title and in the field.
  static constexpr const char* MainThemeSelector = "MainTheme";
  static constexpr const char* MainThemeLabelInTitle = "Title";
  static constexpr const char* MainThemeLabelInField = "Field";

  virtual ~ISoundPlayer() = default;
  // The channel the cue plays on, or -1 when it went to the shared source or cannot play.
  virtual int PlaySeByName(const std::string& cueName, bool isAllocateChannel, const std::string& sheetName) = 0;
  // Music by cue name (looping belongs to the cue); -1.
  virtual int PlayBgmByName(const std::string& /*cueName*/) { return -1; }
  virtual void StopBgm() {}
  // The game-wide selector label that picks an arrangement.
  virtual void SetSelectorLabel(const std::string& /*selector*/, const std::string& /*label*/) {}
  // True once the sound is set up (the default sheets registered, the saved volumes applied).
  virtual bool IsInitialized() const { return true; }
};

// The in-app browser bridge of the developer services (iWebBrowser): the title's provider log-in and the
// settings' account link open their pages in the device's browser tab over the game. Missing: no page
// opens.
class IWebBrowser {
 public:
  virtual ~IWebBrowser() = default;
  // Opens `url` under the browser name `name` without waiting for the browser. Throws when the page
  // cannot be opened.
  virtual void Open(const std::string& name, const std::string& url) = 0;
};

// Opens `url` through the bridge under the callers' browser name "_iWebBrowser";
// false (logged for `caller`) when there is no bridge or the page does not open.
bool OpenInAppBrowser(const std::string& url, const std::string& caller);

// The base address of the static information server. Missing: relative web pages stay relative.
class IInformationHost {
 public:
  virtual ~IInformationHost() = default;
  virtual std::string GetInformationHost() const = 0;
};

template <class T>
T* FindService() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().GetService<T>() : nullptr;
}

// Completes once the start-up reports all set-up steps done (at once when no start-up is registered).
engine::Task<void> WaitForStartup(engine::CancellationToken token = {});

}  // namespace foundation
