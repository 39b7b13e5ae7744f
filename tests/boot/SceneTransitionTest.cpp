/*
 * Runs stage changes on a frame-stepped scene and checks which template instances are created,
 * kept, notified and released, and how the state graph answers triggers. The fixture registers
 * templates whose factories count their calls and attach probes, and the probes log their
 * callbacks in static maps. LoadStage only files a request that a later step takes up, so tests
 * step first and then wait for the change to end. The container tests skip the fixture: they load
 * a JSON graph, send triggers and read the state or the error text.
 */
#include <gtest/gtest.h>

#include <map>

#include <nlohmann/json.hpp>

#include "BootTestSupport.h"
#include "boot/StageReady.h"
#include "boot/TemplateMembers.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace boottest {
namespace {

// Counts the stage callbacks of the template it sits on.
struct Probe : engine::Component, boot::ILoadedEventHandler, foundation::IBeforeDestroyEventHandler, boot::IMemberTable {
  // Static, so the counts survive the probes, which go away with their instances. SetUp has to
  // clear them or one test would see the counts of another.
  static inline std::map<std::string, int> loaded, beforeDestroy;
  static inline std::vector<std::string> order;
  std::string key;
  engine::Handle<engine::GameObject> partner;
  // Publishes partner by name, which lets a stage modification find and write it.
  const boot::MemberClass& GetMembers() const override {
    static const boot::MemberClass members = boot::MemberClassBuilder<Probe>("Probe").Field("partner", &Probe::partner).Build();
    return members;
  }
  bool failOnBeforeDestroy = false;
  void OnLoaded() override { ++loaded[key]; }
  void OnBeforeDestroy() override {
    // The key is recorded before the possible throw, so a failing handler still shows up in the
    // order.
    order.push_back(key);
    ++beforeDestroy[key];
    if (failOnBeforeDestroy) throw std::runtime_error("handler of " + key + " failed");
  }
};

class SceneTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Probe::loaded.clear();
    Probe::beforeDestroy.clear();
    Probe::order.clear();
    for (const std::string key : {"T/A", "T/B", "T/Shared"}) Register(key, key);
    // With two suffixes in the name, stripping just one would leave "Wipe(Clone)" and be noticed.
    Register("T/Cloned", "Wipe(Clone)(Clone)");
    // A factory that returns null is how a test makes a stage change fail.
    scene.engine.RegisterTemplate("T/Broken", [](engine::Transform*) -> engine::GameObject* { return nullptr; });
    // Waits out a load that may be running from the start, so it cannot mix with the first request
    // of a test.
    ASSERT_TRUE(scene.StepUntil([&] { return !scene.manager->IsLoadRunning(); }, 10));
  }
  void Register(const std::string& key, const std::string& name) {
    scene.engine.RegisterTemplate(key, [this, key, name](engine::Transform* parent) {
      ++made[key];
      auto* go = engine::GameObject::Create(name, parent);
      go->AddComponent<Probe>()->key = key;
      go->AddComponent<boot::StageReady>();
      // The child's probe has its own key, which shows whether a callback reaches the root alone
      // or the children too.
      auto* child = engine::GameObject::Create("Child", go->transform());
      child->AddComponent<Probe>()->key = key + "/Child";
      return go;
    });
  }
  // Requests the stage and steps until the change has ended.
  void Load(std::shared_ptr<boot::StageSetting> stage, boot::Fade::Target out = {}, boot::Fade::Target in = {}) {
    // After the step, the wait asks for no running load and no queued stage, because a request
    // that has not begun yet would look idle by the first condition alone.
    scene.manager->LoadStage(stage, out, in);
    scene.Step();
    ASSERT_TRUE(scene.StepUntil([&] { return !scene.manager->IsLoadRunning() && !scene.manager->NextStage.stage; }));
  }
  std::vector<std::string> LiveKeys() const {
    std::vector<std::string> keys;
    for (auto& p : scene.manager->LoadedPrefabInformations()) keys.push_back(p.Reference);
    return keys;
  }
  // Gives a raw pointer, or null when no loaded template has the key. Tests that look at an
  // instance after a further change keep it in a Handle instead.
  engine::GameObject* Instance(const std::string& key) const {
    for (auto& p : scene.manager->LoadedPrefabInformations())
      if (p.Reference == key) return p.Instance.Get();
    return nullptr;
  }

  FlowScene scene;
  std::map<std::string, int> made;
};

TEST_F(SceneTransitionTest, TwoRequestsInOneFrameLoadOnlyTheLast) {
  scene.manager->LoadStage(Stage("First", {"T/A"}), {}, {});
  scene.manager->LoadStage(Stage("Second", {"T/B"}), {}, {});
  // The flag drops at the request itself, before a frame has run. The fallback of true makes a
  // parameter that was not set fail the check.
  EXPECT_FALSE(scene.Params().GetBool("Stage Initialized", true));
  scene.Step();
  ASSERT_TRUE(scene.StepUntil([&] { return scene.manager->CurrentStageName() == "Second"; }));
  EXPECT_EQ(made["T/A"], 0);
  EXPECT_EQ(made["T/B"], 1);
  EXPECT_EQ(LiveKeys(), std::vector<std::string>{"T/B"});
  EXPECT_TRUE(scene.Params().GetBool("Stage Initialized"));
}

TEST_F(SceneTransitionTest, ASharedTemplateKeepsItsInstanceAndIsToldAgain) {
  auto first = Stage("First", {"T/Shared", "T/A", "T/A"});
  Load(first);
  EXPECT_EQ(made["T/A"], 1) << "a template listed twice gets one instance";
  // A Handle empties when its object is destroyed, so it can tell the kept instance from a new one
  // of the same template.
  engine::Handle<engine::GameObject> shared = Instance("T/Shared");
  ASSERT_TRUE(shared);
  auto second = Stage("Second", {"T/Shared", "T/B"});
  // The instance is named after its key, "T/Shared", whose slash would read as a path separator.
  // The plain name lets "/Shared" find it as a root.
  shared->SetName("Shared");
  // The four texts are target, member, value and reference. They are applied to the kept instance,
  // although no new one is made for the second stage.
  second->PrefabInformations[0].SetModifications({{"/Shared:Probe", "partner", "", "/Shared/Child"}});
  Load(second);
  EXPECT_EQ(made["T/Shared"], 1);
  EXPECT_EQ(shared.Get(), Instance("T/Shared"));
  EXPECT_TRUE(shared->activeSelf());
  EXPECT_EQ(shared->GetComponent<Probe>()->partner.Get(), shared->transform()->children()[0]->gameObject())
      << "its modification applied";
  // OnLoaded counts stages, not creations: two stages used the instance that was made once.
  EXPECT_EQ(Probe::loaded["T/Shared"], 2);
  EXPECT_EQ(Probe::loaded["T/Shared/Child"], 0) << "only the root's handlers hear OnLoaded";
  EXPECT_EQ(Probe::beforeDestroy["T/A"], 1);
  EXPECT_EQ(Probe::beforeDestroy["T/Shared"], 0);
  EXPECT_EQ(LiveKeys(), (std::vector<std::string>{"T/Shared", "T/B"}));
}

TEST_F(SceneTransitionTest, TheSameStageAgainIsReadyAtOnceWithoutAFade) {
  Load(Stage("First", {"T/A"}));
  // The template lists decide sameness, not the stage names: "Again" holds the same T/A. Even with
  // wipes requested, one step settles it without a new instance or another OnLoaded.
  scene.manager->LoadStage(Stage("Again", {"T/A"}), {"Wipe/None", "", 1.0f}, {"Wipe/None", "", 1.0f});
  EXPECT_FALSE(scene.Params().GetBool("Stage Initialized", true));
  scene.Step();
  EXPECT_TRUE(scene.Params().GetBool("Stage Initialized"));
  EXPECT_FALSE(scene.manager->IsLoadRunning());
  EXPECT_EQ(scene.fade->CurrentWipe(), nullptr);
  EXPECT_EQ(made["T/A"], 1);
  EXPECT_EQ(Probe::loaded["T/A"], 1);
}

TEST_F(SceneTransitionTest, CloneSuffixesAreStripped) {
  Load(Stage("Cloned", {"T/Cloned"}));
  ASSERT_NE(Instance("T/Cloned"), nullptr);
  EXPECT_EQ(Instance("T/Cloned")->name(), "Wipe");
}

TEST_F(SceneTransitionTest, AFailingBeforeDestroyHandlerDoesNotStopTheOthers) {
  Load(Stage("First", {"T/A"}));
  engine::Handle<engine::GameObject> a = Instance("T/A");
  a->GetComponent<Probe>()->failOnBeforeDestroy = true;
  Load(Stage("Second", {"T/B"}));
  // Children first (the reverse of the depth-first order), the failing root after them.
  EXPECT_EQ(Probe::order, (std::vector<std::string>{"T/A/Child", "T/A"}));
  // The release gets one more frame to take effect before the handle is read.
  scene.Step();
  EXPECT_FALSE(a) << "the instance is still released";
}

TEST_F(SceneTransitionTest, AFailedChangeClearsTheBusyFlagAndTakesTheNextRequest) {
  Load(Stage("First", {"T/A"}));
  scene.manager->LoadStage(Stage("Broken", {"T/Broken"}), {}, {});
  scene.Step();
  // Waiting for a recorded failure as well keeps a manager that is merely idle from passing.
  ASSERT_TRUE(scene.StepUntil([&] { return !scene.manager->Failures().empty() && !scene.manager->IsLoadRunning(); }));
  // The flag comes back after a failure too, otherwise code that waits for it would hang on a
  // broken stage.
  EXPECT_TRUE(scene.Params().GetBool("Stage Initialized"));
  Load(Stage("Second", {"T/B"}));
  EXPECT_EQ(scene.manager->CurrentStageName(), "Second");
}

TEST_F(SceneTransitionTest, XorComparesKeysNotHashes) {
  using M = boot::SceneTransitionManager;
  // The result is a set difference: "b" is in both lists and drops out, leaving "a" from the first
  // and then "c" from the second. How often a key is repeated does not matter.
  EXPECT_EQ(M::GetXOR({"a", "b", "b"}, {"b", "c"}), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(M::GetXOR({"a", "a"}, {"a"}).empty());
  M::AssetReferenceComparer colliding;
  // Both keys now hash to 7. If equal hashes counted as equal keys, Title and Home would cancel
  // out and the result would be empty.
  colliding.hasher = [](std::string_view) { return std::size_t{7}; };
  EXPECT_EQ(M::GetXOR({"Stage/Title"}, {"Stage/Home"}, colliding),
            (std::vector<std::string>{"Stage/Title", "Stage/Home"}));
}

TEST_F(SceneTransitionTest, PurgeReleasesEveryInstanceButTheKeptOne) {
  Load(Stage("First", {"T/A", "T/B"}));
  engine::Handle<engine::GameObject> a = Instance("T/A");
  // The object to keep is given as a child, so the purge has to work out that it belongs to the
  // T/B instance.
  engine::Task<void> purge = scene.manager->PurgeStageTask(Instance("T/B")->transform()->children()[0]->gameObject());
  ASSERT_TRUE(scene.StepUntil([&] { return purge.IsCompleted(); }));
  EXPECT_FALSE(a);
  EXPECT_EQ(LiveKeys(), std::vector<std::string>{"T/B"});
}

TEST(SceneTransitionContainerTest, ReturnGoesBackThroughTheHistory) {
  FlowScene scene(false);
  std::string error;
  ASSERT_TRUE(scene.container->Load(nlohmann::json::parse(R"({"initial": "Title", "states": ["Title", "Home", "Puzzle"],
      "transitions": [{"from": "Title", "trigger": "ToHome", "to": "Home"},
                      {"from": "Home", "trigger": "ToPuzzle", "to": "Puzzle"}]})"),
                                    &error))
      << error;
  scene.container->Begin();
  auto& graph = scene.container->StateGraph();
  scene.container->SendTrigger("Return");
  EXPECT_EQ(graph.current(), "Title") << "an empty history leaves the graph where it is";
  // The three triggers leave a history of Title, Home, Home, since the state is stored even when
  // no transition follows. The returns then pop Home, Home and Title. Return itself adds no entry,
  // which is why the history ends empty.
  scene.container->SendTrigger("ToHome");
  scene.container->SendTrigger("ToTitle");  // no such transition: the history grows all the same
  scene.container->SendTrigger("ToPuzzle");
  EXPECT_EQ(graph.current(), "Puzzle");
  scene.container->SendTrigger("Return");
  EXPECT_EQ(graph.current(), "Home");
  scene.container->SendTrigger("Return");
  EXPECT_EQ(graph.current(), "Home");
  scene.container->SendTrigger("Return");
  EXPECT_EQ(graph.current(), "Title");
  EXPECT_TRUE(scene.container->History().empty());
}

TEST(SceneTransitionContainerTest, AStageOfNoStateIsRefused) {
  FlowScene scene(false);
  std::string error;
  // The graph knows just "Title", so a stage filed under "Home" could not be reached, and the
  // error has to name it.
  EXPECT_FALSE(scene.container->Load(nlohmann::json::parse(R"({"initial": "Title", "states": ["Title"], "transitions": [],
      "stages": {"Home": {"prefabs": [{"key": "Stage/Home"}]}}})"),
                                     &error));
  EXPECT_NE(error.find("Home"), std::string::npos);
}

TEST(SceneTransitionContainerTest, AStageNamesItsSceneScriptAsText) {
  FlowScene scene(false);
  const char* graph = R"({"initial": "Title", "states": ["Title"], "transitions": [],
      "stages": {"Title": {"prefabs": [{"key": "Stage/Title"}], "scene": %s}}})";
  // Works on a fresh copy, so the placeholder is there again for the next value.
  auto with = [graph](const std::string& value) {
    std::string text = graph;
    return nlohmann::json::parse(text.replace(text.find("%s"), 2, value));
  };
  // These are valid JSON texts for a number, an empty string, null and an array, so the refusal
  // comes from Load and not from the parser.
  for (const char* bad : {"3", "\"\"", "null", "[\"Title\"]"}) {
    std::string error;
    EXPECT_FALSE(scene.container->Load(with(bad), &error)) << bad;
    EXPECT_NE(error.find("scene"), std::string::npos) << bad << ": " << error;
  }
  std::string error;
  ASSERT_TRUE(scene.container->Load(with("\"Title\""), &error)) << error;
  EXPECT_EQ(scene.container->StageStates().at("Title")._sceneScript, "Title");
}

}  // namespace
}  // namespace boottest
