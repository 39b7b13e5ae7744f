#pragma once
// The script triggers a level sends on the script's request: the match, generating-bomb, generate-bomb and
// detonate-bomb triggers, each switched on by the script with a name of its choice, and the bomb names the
// script knows. Every trigger is one line of script text; names put into it are quote-escaped.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "foundation/core/ScriptBinding.h"
#include "puzzle/board/BoardTypes.h"

namespace puzzle::board {
class Slot;
}

namespace puzzle::flow {

// The text between the quotes of a script string literal: backslash, quote and control characters escaped,
// everything else as it is (so an ordinary name is unchanged).
std::string EscapeScriptString(std::string_view text);
// onTrigger("name") and onTrigger("name",value).
std::string TriggerLine(std::string_view name);
std::string TriggerLine(std::string_view name, std::string_view value);

// The scripts reach it as "JSTriggerManager": the four Enable operations and the eight fields.
class JSTriggerManager : public foundation::IScriptTarget {
 public:
  static constexpr const char* JSName = "JSTriggerManager";
  JSTriggerManager();
  const foundation::ScriptBinding& GetBinding() const override;

  void EnableSendMatchTrigger(bool isEnable, std::string triggerName);
  void EnableSendGeneratingBombTrigger(bool isEnable, std::string triggerName);
  void EnableSendGenerateBombTrigger(bool isEnable, std::string triggerName);
  void EnableSendDetonateBombTrigger(bool isEnable, std::string triggerName);

  // The list form at a stable board: every slot of `waveSlots` whose piece has a script name.
  void SendGenerateBombTrigger(const std::vector<board::Slot*>& waveSlots);
  // A match's bomb placed in its slot.
  void SendGenerateBombPlacedTrigger();
  void SendDetonateBombTrigger(board::PieceType bombType, engine::Vector2Int position);
  void SendGeneratingBombTrigger(board::PieceType bombType);
  void SendMatchTrigger();

  void TestToggleBombTrigger();
  void TestToggleDetonateBombTrigger();
  void TestToggleGeneratingBombTrigger();

  bool IsSendMatchTrigger = false;
  std::string MatchTriggerName;
  bool IsSendGeneratingBombTrigger = false;
  std::string GeneratingBombTriggerName;
  bool IsSendGenerateBombTrigger = false;
  std::string GenerateBombTriggerName;
  bool IsSendDetonateBombTrigger = false;
  std::string DetonateBombTriggerName;
  std::map<board::PieceType, std::string> BombNameList;
};

}  // namespace puzzle::flow
