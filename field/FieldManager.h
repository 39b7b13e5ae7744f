#pragma once
// Runs the home scene, the field between levels. Once start-up, the script engine and the field's script
// scene are ready it settles the puzzle progress a finished level left behind, starts the field's scene
// with the snapshot of the grown structures, checks the server's home information in the background
// (login state, presents, friend words, friend requests) and sets the main menu's badges from it, and
// changes from one field to another behind a wipe. The scripts reach it as "FieldManager": login bonus,
// heart send time, download confirmation and field change.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "api/Messages.h"
#include "engine/Task.h"
#include "foundation/core/DateTime.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/core/Singleton.h"

namespace foundation {
class AppData;
}

namespace field {

class FieldManager : public foundation::SingletonBehaviour<FieldManager>, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "FieldManager";
  static constexpr const char* ChangeFieldWipe = "Wipe/Wipe_Loading";
  static constexpr const char* ChangeFieldMask = "WipeMask/053.png";
  static constexpr float ChangeFieldDuration = 1.0f;

  // The last home information received; none until the first successful check.
  const std::optional<api::UserHomeResponse>& NetInfo() const { return m_netInfo; }
  std::optional<api::UserHomeResponse>& NetInfo() { return m_netInfo; }
  // The scripts' request flag: true is kept only while no check runs.
  bool NetCheckRequest() const { return m_netCheckRequest; }
  void SetNetCheckRequest(bool value) { m_netCheckRequest = value && !m_netCheckRunning; }
  bool NetCheckRunning() const { return m_netCheckRunning; }
  // True once the home start has started the field's scene for the first time.
  bool IsStarted() const { return m_started; }
  // True while a field change runs.
  bool IsChangingField() const { return m_changing; }

  engine::Task<void> ChangeField(std::string fieldName);
  engine::Task<std::optional<std::string>> GetLoginBonus();
  std::string GetHeartSendTime() const;
  engine::Task<bool> ConfirmDownload();

  // The login-bonus text of a home answer's list: an object literal for the scripts, not strict JSON.
  static std::string LoginBonusText(const api::UserHomeResponse& info);
  // A description with a backslash before each double quote.
  static std::string EscapeQuotes(const std::string& text);
  // `time` in the general date-time form of `culture` ("ja-JP": 2026/01/02 3:04:05).
  static std::string GeneralDateTime(foundation::DateTime time, const std::string& culture);

  // The information check of one start (also run by every field change).
  engine::Task<void> CheckInfoTask(std::string fieldName);

  // What the manager asks of the network, replaceable where a test has no server: whether the game is
  // online (with the download check), and the home request with its send-heart flag.
  std::function<engine::Task<bool>()> confirmOnline;
  std::function<engine::Task<api::UserHomeResponse>(bool sendHeart)> checkInformation;

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void AwakeChild() override;
  void Start() override;

 private:
  engine::Task<void> HomeStart(engine::CancellationToken token);
  engine::Task<void> waitAndStartTask(engine::CancellationToken token);
  engine::Task<void> checkInfoTask(std::string fieldName);
  void UpdateMenu();
  engine::Task<void> ChangeFieldTask(std::string fieldName);

  std::optional<api::UserHomeResponse> m_netInfo;
  bool m_netCheckRequest = false;
  bool m_netCheckRunning = false;
  bool m_started = false;
  bool m_changing = false;
};

// Settles what the last level left behind (the shared rule) and reports a raised level to the analytics.
void UpdatePuzzleLevel(foundation::AppData& app);

}  // namespace field
