/*
 * Checks the exact script lines that bomb and match triggers produce. Each test switches a trigger
 * on under a script-side name, fires it, and compares what the recording bridge in the engine
 * received, in order. A trigger has to be enabled first, because that call also supplies the name
 * put into the line.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "puzzle/board/BoardServices.h"
#include "puzzle/flow/JSTriggerManager.h"

namespace puzzle::flow {
namespace {

using board::PieceType;

class ScriptText : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = std::make_shared<board::NullScriptBridge>();
    // The raw pointer is kept to read the sent lines later; the engine holds the bridge as its
    // service.
    script = s.get();
    engine.SetService<board::IScriptBridge>(s);
  }
  engine::Engine engine;
  board::NullScriptBridge* script = nullptr;
  JSTriggerManager triggers;
};

TEST_F(ScriptText, DetonateAndGeneratingForms) {
  triggers.EnableSendDetonateBombTrigger(true, "onDetonate");
  triggers.EnableSendGeneratingBombTrigger(true, "onGen");
  triggers.SendDetonateBombTrigger(PieceType::MiddleBomb, {3, 4});
  triggers.SendDetonateBombTrigger(PieceType::SmallBomb, {0, 7});  // no script name
  triggers.SendGeneratingBombTrigger(PieceType::MiniCrossAndMissileBomb);
  triggers.SendGeneratingBombTrigger(PieceType::NormalPiece);  // nothing
  // Four sends give three lines: the plain piece adds none. A detonation carries its name and cell
  // as an object, while a generated bomb's name is joined to the trigger name by a comma inside
  // one string.
  EXPECT_EQ(script->sent, (std::vector<std::string>{
                              R"(onTrigger("onDetonate",{name:"MiddleBomb",intPosition:[3,4]}))",
                              R"(onTrigger("onDetonate",{name:"",intPosition:[0,7]}))",
                              R"(onTrigger("onGen,MissileBomb"))",
                          }));
}

// Names chosen by the script go into script text escaped; ordinary names come out unchanged.
TEST_F(ScriptText, NamesAreEscaped) {
  // The explicit length 4 takes n, u, l and the control byte, which comes out as the four
  // characters \x01. Backslashes are escaped as well as quotes, otherwise a backslash before a
  // quote would cancel the quote's escape and end the string early.
  const std::pair<std::string, std::string> cases[] = {
      {"onMatch", "onMatch"}, {"", ""}, {"a\"b", "a\\\"b"}, {"x\\\")+alert(1)//", "x\\\\\\\")+alert(1)//"},
      {"line\nbreak", "line\\nbreak"}, {std::string("nul\x01", 4), "nul\\x01"}, {"名前", "名前"}};
  for (const auto& [name, escaped] : cases) EXPECT_EQ(EscapeScriptString(name), escaped) << name;
  triggers.EnableSendGeneratingBombTrigger(true, "g\"x");
  triggers.SendGeneratingBombTrigger(PieceType::ColorSweepBomb);
  triggers.EnableSendMatchTrigger(true, "m\"");
  triggers.SendMatchTrigger();
  EXPECT_EQ(script->sent, (std::vector<std::string>{R"(onTrigger("g\"x,ColorSweepBomb"))", R"(onTrigger("m\""))"}));
  EXPECT_EQ(TriggerLine("preStart"), R"(onTrigger("preStart"))");
}

TEST_F(ScriptText, DeveloperToggles) {
  triggers.TestToggleBombTrigger();
  triggers.TestToggleDetonateBombTrigger();
  triggers.TestToggleGeneratingBombTrigger();
  EXPECT_TRUE(triggers.IsSendGenerateBombTrigger && triggers.IsSendDetonateBombTrigger &&
              triggers.IsSendGeneratingBombTrigger);
  EXPECT_EQ(triggers.GenerateBombTriggerName, "onBomb");
  EXPECT_EQ(triggers.DetonateBombTriggerName, "onDetonate");
  EXPECT_EQ(triggers.GeneratingBombTriggerName, "onGeneratingBomb");
  // A second toggle switches the trigger off again.
  triggers.TestToggleBombTrigger();
  EXPECT_FALSE(triggers.IsSendGenerateBombTrigger);
}

}  // namespace
}  // namespace puzzle::flow
