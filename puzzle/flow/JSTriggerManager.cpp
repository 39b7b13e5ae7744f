/*
 * Turns matches and bomb events into onTrigger script lines and sends them through FlowContext.
 * Each kind of event has a flag and a trigger name, which scripts set through the binding and
 * which are read when a line is sent. Names are escaped before they go between quotes, while a
 * value given as the second argument goes in as script source. The list of bomb names links piece
 * types to the words the scripts receive.
 */
#include "puzzle/flow/JSTriggerManager.h"

#include <cstdio>

#include "puzzle/board/Piece.h"
#include "puzzle/board/Slot.h"
#include "puzzle/flow/FlowContext.h"

namespace puzzle::flow {

using board::PieceType;

std::string EscapeScriptString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The cast is needed where char is signed: a UTF-8 byte such as 0xE3 would be negative
        // there, count as less than 0x20 and be escaped. A byte of value 1 becomes the four
        // characters \x01, which fit the buffer with the closing zero.
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

const foundation::ScriptBinding& JSTriggerManager::GetBinding() const {
  using M = JSTriggerManager;
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("JSTriggerManager")
          .Op("EnableSendMatchTrigger", &M::EnableSendMatchTrigger, {"isEnable", "triggerName"})
          .Op("EnableSendGeneratingBombTrigger", &M::EnableSendGeneratingBombTrigger, {"isEnable", "triggerName"})
          .Op("EnableSendGenerateBombTrigger", &M::EnableSendGenerateBombTrigger, {"isEnable", "triggerName"})
          .Op("EnableSendDetonateBombTrigger", &M::EnableSendDetonateBombTrigger, {"isEnable", "triggerName"})
          .Field("IsSendMatchTrigger", &M::IsSendMatchTrigger)
          .Field("MatchTriggerName", &M::MatchTriggerName)
          .Field("IsSendGeneratingBombTrigger", &M::IsSendGeneratingBombTrigger)
          .Field("GeneratingBombTriggerName", &M::GeneratingBombTriggerName)
          .Field("IsSendGenerateBombTrigger", &M::IsSendGenerateBombTrigger)
          .Field("GenerateBombTriggerName", &M::GenerateBombTriggerName)
          .Field("IsSendDetonateBombTrigger", &M::IsSendDetonateBombTrigger)
          .Field("DetonateBombTriggerName", &M::DetonateBombTriggerName);
  return binding;
}

std::string TriggerLine(std::string_view name) { return "onTrigger(\"" + EscapeScriptString(name) + "\")"; }
// The value is neither quoted nor escaped, so it has to be a complete script expression already.
// Name a with value [1] gives onTrigger("a",[1]).
std::string TriggerLine(std::string_view name, std::string_view value) {
  return "onTrigger(\"" + EscapeScriptString(name) + "\"," + std::string(value) + ")";
}

// The list also serves as the test for what counts as a bomb, so a new bomb type needs an entry
// here to be reported. The first entry's name differs from its piece type.
JSTriggerManager::JSTriggerManager()
    : BombNameList{{PieceType::MiniCrossAndMissileBomb, "MissileBomb"}, {PieceType::MiddleBomb, "MiddleBomb"},
                   {PieceType::LargeBomb, "LargeBomb"},                 {PieceType::VerticalBomb, "VerticalBomb"},
                   {PieceType::HorizontalBomb, "HorizontalBomb"},       {PieceType::TripleCrossLineBomb, "TripleCrossLineBomb"},
                   {PieceType::ColorSweepBomb, "ColorSweepBomb"}} {}

// Flag and name are replaced together, so switching the trigger off also overwrites the name. The
// three setters below work the same way.
void JSTriggerManager::EnableSendMatchTrigger(bool isEnable, std::string triggerName) {
  IsSendMatchTrigger = isEnable;
  MatchTriggerName = std::move(triggerName);
}
void JSTriggerManager::EnableSendGeneratingBombTrigger(bool isEnable, std::string triggerName) {
  IsSendGeneratingBombTrigger = isEnable;
  GeneratingBombTriggerName = std::move(triggerName);
}
void JSTriggerManager::EnableSendGenerateBombTrigger(bool isEnable, std::string triggerName) {
  IsSendGenerateBombTrigger = isEnable;
  GenerateBombTriggerName = std::move(triggerName);
}
void JSTriggerManager::EnableSendDetonateBombTrigger(bool isEnable, std::string triggerName) {
  IsSendDetonateBombTrigger = isEnable;
  DetonateBombTriggerName = std::move(triggerName);
}

namespace {
// The keys are unquoted, so this is a script object literal and not JSON. A LargeBomb at 3, 4
// gives {name:"LargeBomb",intPosition:[3,4]}.
std::string BombEntry(const std::string& name, engine::Vector2Int p) {
  return "{name:\"" + EscapeScriptString(name) + "\",intPosition:[" + std::to_string(p.x) + "," + std::to_string(p.y) +
         "]}";
}
}  // namespace

// Sends one line with an array of all bombs now standing in the given slots, not just a new one.
// Null slots, empty slots and other pieces are passed over, and with no bomb found nothing is
// sent.
void JSTriggerManager::SendGenerateBombTrigger(const std::vector<board::Slot*>& waveSlots) {
  if (!IsSendGenerateBombTrigger) return;
  std::string list;
  for (auto* slot : waveSlots) {
    auto* piece = slot ? slot->GetPiece() : nullptr;
    if (!piece) continue;
    auto it = BombNameList.find(piece->GetPieceType());
    if (it == BombNameList.end()) continue;
    if (!list.empty()) list += ",";
    list += BombEntry(it->second, slot->Position);
  }
  if (list.empty()) return;
  FlowContext::SendScript(TriggerLine(GenerateBombTriggerName, "[" + list + "]"));
}

// Uses the same flag and name as the list above but carries no value, so a script handler has to
// cope with both forms.
void JSTriggerManager::SendGenerateBombPlacedTrigger() {
  if (IsSendGenerateBombTrigger) FlowContext::SendScript(TriggerLine(GenerateBombTriggerName));
}

void JSTriggerManager::SendDetonateBombTrigger(PieceType bombType, engine::Vector2Int position) {
  auto it = BombNameList.find(bombType);
  // A type outside the list is still sent, with an empty name, whereas SendGeneratingBombTrigger
  // drops it.
  const std::string name = it == BombNameList.end() ? std::string() : it->second;
  FlowContext::SendScript(TriggerLine(DetonateBombTriggerName, BombEntry(name, position)));
}

void JSTriggerManager::SendGeneratingBombTrigger(PieceType bombType) {
  auto it = BombNameList.find(bombType);
  if (it == BombNameList.end()) return;
  // One quoted text holding the trigger name, a comma and the bomb's name.
  FlowContext::SendScript("onTrigger(\"" + EscapeScriptString(GeneratingBombTriggerName) + "," +
                          EscapeScriptString(it->second) + "\")");
}

void JSTriggerManager::SendMatchTrigger() {
  if (IsSendMatchTrigger) FlowContext::SendScript(TriggerLine(MatchTriggerName));
}

// The test toggles put in a fixed name each time, also when switching off, so a name set by a
// script is lost.
void JSTriggerManager::TestToggleBombTrigger() {
  IsSendGenerateBombTrigger = !IsSendGenerateBombTrigger;
  GenerateBombTriggerName = "onBomb";
}
void JSTriggerManager::TestToggleDetonateBombTrigger() {
  IsSendDetonateBombTrigger = !IsSendDetonateBombTrigger;
  DetonateBombTriggerName = "onDetonate";
}
void JSTriggerManager::TestToggleGeneratingBombTrigger() {
  IsSendGeneratingBombTrigger = !IsSendGeneratingBombTrigger;
  GeneratingBombTriggerName = "onGeneratingBomb";
}

}  // namespace puzzle::flow
