/*
 * Drives a StateGraph by triggers and compares the order of its enter and exit callbacks and
 * change notices with an expected list. States are added first, then transitions, and Start must
 * pick a state before a trigger can move the graph. Guards read the graph's own ParameterSet,
 * which is also tested alone for typed reads and notices. The JSON path is checked for both a
 * rejected and an accepted graph.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/StateGraph.h"

using namespace engine;

namespace {

TEST(StateGraphTest, TriggersMoveBetweenStatesWithGuardsAndAnyState) {
  Log::SetConsoleOutput(false);
  StateGraph g;
  std::vector<std::string> log;
  // The label and the trigger form one entry, such as "-Title:start". Start has no trigger, so its
  // entry is just "+Title:". The inner parentheses make a std::string first, since two C strings
  // cannot be added.
  auto note = [&](const char* what) { return [&log, what](const StateChange& c) { log.push_back(what + (":" + c.trigger)); }; };
  g.AddState("Title", note("+Title"), note("-Title"));
  g.AddState("Home", note("+Home"), note("-Home"));
  g.AddState("Puzzle", note("+Puzzle"), note("-Puzzle"));
  g.AddTransition("Title", "start", "Home");
  // The guard is evaluated when the trigger is tried, so setting hearts to 2 later opens this way
  // without touching the graph. While hearts is unset the read is not above 0 and the way stays
  // shut.
  g.AddTransition("Home", "play", "Puzzle", [](const ParameterSet& p) { return p.GetInt("hearts") > 0; });
  g.AddTransition("*", "reset", "Title");
  ASSERT_TRUE(g.Start("Title"));
  EXPECT_FALSE(g.Fire("play"));  // no such way from Title
  EXPECT_TRUE(g.Fire("start"));
  EXPECT_FALSE(g.CanFire("play"));  // the guard holds it back
  g.parameters().SetInt("hearts", 2);
  EXPECT_TRUE(g.Fire("play"));
  EXPECT_TRUE(g.IsIn("Puzzle"));
  EXPECT_TRUE(g.Fire("reset"));
  EXPECT_EQ(g.current(), "Title");
  EXPECT_EQ(log, (std::vector<std::string>{"+Title:", "-Title:start", "+Home:start", "-Home:play", "+Puzzle:play",
                                           "-Puzzle:reset", "+Title:reset"}));
  EXPECT_FALSE(g.Start("Nowhere"));
}

TEST(StateGraphTest, TriggersFiredFromCallbacksWaitForTheChangeToFinish) {
  StateGraph g;
  std::vector<std::string> log;
  g.AddState("Boot", {}, [&](const StateChange&) { log.push_back("-Boot"); });
  g.AddState("Load", [&](const StateChange&) {
    log.push_back("+Load");
    EXPECT_FALSE(g.Fire("loaded"));  // queued
    log.push_back("+Load end");
  }, [&](const StateChange&) { log.push_back("-Load"); });
  g.AddState("Title", [&](const StateChange&) { log.push_back("+Title"); });
  g.AddTransition("Boot", "go", "Load");
  g.AddTransition("Load", "loaded", "Title");
  std::vector<std::string> seen;
  auto sub = g.changed().Subscribe([&](const StateChange& c) { seen.push_back(c.from + ">" + c.to); });
  g.Start("Boot");
  // Returns only after the queued "loaded" has run as well, so one call takes the graph from Boot
  // through Load to Title.
  EXPECT_TRUE(g.Fire("go"));
  EXPECT_EQ(g.current(), "Title");
  EXPECT_EQ(log, (std::vector<std::string>{"-Boot", "+Load", "+Load end", "-Load", "+Title"}));
  // The first notice comes from Start, which has no state to leave, hence the empty name before
  // ">".
  EXPECT_EQ(seen, (std::vector<std::string>{">Boot", "Boot>Load", "Load>Title"}));
}

TEST(StateGraphTest, LoadsFromJsonAndRejectsUnknownStates) {
  StateGraph g;
  std::string error;
  EXPECT_FALSE(g.Load(nlohmann::json::parse(R"({"states": ["A"], "transitions": [{"from": "A", "trigger": "t", "to": "B"}]})"), &error));
  EXPECT_NE(error.find("unknown state"), std::string::npos);
  EXPECT_FALSE(g.HasState("A"));  // nothing half-loaded
  // The second transition has no "from" and so applies in whatever state is current, which lets
  // "back" leave B.
  ASSERT_TRUE(g.Load(nlohmann::json::parse(
      R"({"initial": "A", "states": ["A", "B"], "transitions": [{"from": "A", "trigger": "t", "to": "B"}, {"trigger": "back", "to": "A"}]})")));
  ASSERT_TRUE(g.Start());
  EXPECT_TRUE(g.Fire("t"));
  EXPECT_EQ(g.current(), "B");
  EXPECT_TRUE(g.Fire("back"));
  EXPECT_EQ(g.current(), "A");
}

TEST(ParameterSetTest, TypedValuesWithFallbacksAndChangeNotices) {
  ParameterSet p;
  std::vector<std::string> changes;
  auto sub = p.changed().Subscribe([&](const std::string& n) { changes.push_back(n); });
  p.SetBool("tutorial", true);
  p.SetInt("stage", 3);
  p.SetFloat("volume", 0.5f);
  p.SetString("scene", "Home");
  p.SetInt("stage", 3);  // unchanged: no notice
  EXPECT_TRUE(p.GetBool("tutorial"));
  EXPECT_EQ(p.GetInt("stage"), 3);
  EXPECT_FLOAT_EQ(p.GetFloat("volume"), 0.5f);
  EXPECT_EQ(p.GetString("scene"), "Home");
  EXPECT_EQ(p.GetInt("scene", -1), -1);  // another type reads as the fallback
  EXPECT_EQ(p.GetString("missing", "x"), "x");
  p.Remove("stage");
  EXPECT_FALSE(p.Has("stage"));
  // The last "stage" comes from Remove, which gives notice like a set; the repeated SetInt adds
  // none.
  EXPECT_EQ(changes, (std::vector<std::string>{"tutorial", "stage", "volume", "scene", "stage"}));
}

}  // namespace
