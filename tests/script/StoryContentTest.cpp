// The story scripts of the content folder, run in the real engine from the title to the first level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/SceneTransitionContainer.h"
#include "engine/StateGraph.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "script/JsonStorage.h"
#include "script/Wipe.h"
#include "tests/foundation/AppStateFixture.h"

namespace script::test {
namespace {

class Actor : public engine::Component, public foundation::IScriptTarget {
 public:
  engine::Task<void> Text(std::string msg, bool noWait) {
    lines.push_back(gameObject()->name() + ": " + msg);
    if (!noWait) co_await engine::DelayFrame(2);
  }
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("PuppetMaster")
            .Op("Text", &Actor::Text, {"msg", {"noWait", false}})
            .Custom<Actor>("PlayAnim", {"plays"}, [](Actor& self, const foundation::ScriptArguments& args) {
              // A face change is written among the lines: the speaker and the first clip it plays.
              for (const foundation::JsonNode entry : args.Node(0)) {
                lines.push_back(self.gameObject()->name() + " looks " + entry["file"].GetNoException<std::string>(""));
                break;
              }
              return foundation::ScriptResult();
            });
    return binding;
  }
  static inline std::vector<std::string> lines;
};

// The balloon manager's script face: the chapter closes the balloons it left floating.
class Balloons : public engine::Component, public foundation::IScriptTarget {
 public:
  void Close() { ++closes; }
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding = foundation::ScriptBinding("BalloonManager").Op("Close", &Balloons::Close);
    return binding;
  }
  int closes = 0;
};

// The level select as the scripts see it: opened by Show.
class LevelSelect : public engine::Component, public foundation::IScriptTarget {
 public:
  void Show() { ++shows; }
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("PuzzleSelectDialog").Op("Show", &LevelSelect::Show);
    return binding;
  }
  int shows = 0;
};

class StoryContentTest : public ::test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    Actor::lines.clear();
    App();
    // The scene graph the scripts' triggers move: a trigger sent by the story would leave "Home".
    container = engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
    std::string error;
    ASSERT_TRUE(container->Load(nlohmann::json::parse(R"({"initial": "Home", "states": ["Home", "Puzzle"],
        "transitions": [{"from": "Home", "trigger": "ToPuzzle", "to": "Puzzle"}]})"), &error)) << error;
    container->Begin();
    auto* root = engine::GameObject::Create("Script");
    js = root->AddComponent<JavaScriptEngine>();
    root->AddComponent<JavaScriptHandler>();
    scenes = root->AddComponent<JsSceneManager>();
    root->AddComponent<JsonStorage>();
    root->AddComponent<Wipe>();
    // The puppets register under their object names.
    for (const char* name : {"Nuvo", "Tavi"})
      JavaScriptEngine::AddTarget(engine::GameObject::Create(name)->AddComponent<Actor>(), name);
    levelSelect = engine::GameObject::Create("PuzzleDialog")->AddComponent<LevelSelect>();
    JavaScriptEngine::AddTarget(levelSelect, "PuzzleDialog");
    balloons = root->AddComponent<Balloons>();
    JavaScriptEngine::AddTarget(balloons, "@Balloon");
    auto& registry = foundation::ScriptRegistry::Get();
    for (const char* name : {"Talk", "End"})
      registry.AddSpTarget(
          name,
          [this, name](const foundation::JsonNode& data) {
            talks.push_back(std::string(name) + ":" + (data.ContainsKey("actor") ? "actors" : "") +
                            (data["MainMenu"].GetNoException<bool>(true) ? "" : ",menu hidden"));
            return foundation::ScriptResult(foundation::JsonValue(true));
          },
          root);
    JavaScriptEngine::SetScriptFile(std::string(MT_CONTENT_DIR) + "/scripts/main.html");
  }
  bool StepUntil(const std::function<bool()>& done) { return eng().StepUntil(done, 600); }
  std::string Log() { return js->Runtime().EvaluateToString("Story.log.join()").value_or("<error>"); }

  boot::SceneTransitionContainer* container = nullptr;
  Balloons* balloons = nullptr;
  LevelSelect* levelSelect = nullptr;
  JavaScriptEngine* js = nullptr;
  JsSceneManager* scenes = nullptr;
  std::vector<std::string> talks;
};

TEST_F(StoryContentTest, TheFirstChapterRunsFromTheTitleToTheFirstLevelStart) {
  ASSERT_TRUE(StepUntil([&] { return js->IsReady(); }));
  eng().StepFrames(1);

  scenes->SendTrigger("Title").Forget();
  ASSERT_TRUE(StepUntil([&] { return scenes->IsLoaded; }));
  JsSceneManager::StartScene("{}");
  ASSERT_TRUE(StepUntil([&] { return scenes->IsReady; }));

  scenes->SendTrigger("Field").Forget();
  ASSERT_TRUE(StepUntil([&] { return scenes->IsLoaded; }));
  JsSceneManager::StartScene("{FieldName:\"Field\",Structres:[]}");
  ASSERT_TRUE(StepUntil([&] { return Log().find("field:ready") != std::string::npos; })) << Log() << [] {
    std::string all;
    for (auto& l : engine::Log::RecentLines()) all += l.text + "\n";
    return all;
  }();
  // Each line is said with the face it needs, and the speakers end with their plain faces.
  EXPECT_EQ(Actor::lines, (std::vector<std::string>{"Nuvo looks odoroki",
                                                     "Nuvo: ここはどこ？ 門がつるでおおわれている…",
                                                     "Nuvo looks komari",
                                                     "Nuvo: だれかいるのかな…",
                                                     "Tavi looks egao",
                                                     "Tavi: 目がさめたのね！ この庭にはあなたの力が必要なの。",
                                                     "Nuvo looks tati",
                                                     "Tavi looks niko",
                                                     "Tavi: 同じ色を三つそろえて、つるを消してね。さあ、最初のパズルへ！",
                                                     "Tavi looks tati"}));
  EXPECT_EQ(balloons->closes, 1);
  EXPECT_EQ(talks, (std::vector<std::string>{"Talk:actors,menu hidden", "End:"}));

  // The main menu's level button: the field opens the level select, whose play button leaves the field.
  JavaScriptEngine::SendToPage("onTrigger(\"puzzle\")");
  ASSERT_TRUE(StepUntil([&] { return levelSelect->shows > 0; }));
  EXPECT_EQ(levelSelect->shows, 1);
  EXPECT_EQ(container->StateGraph().current(), "Home") << "the level select, not the story, leaves the field";
  EXPECT_TRUE(container->History().empty());
  // A trigger the scripts send moves the scene graph.
  js->Runtime().EvaluateToString("Game.trigger('ToPuzzle')");
  ASSERT_TRUE(StepUntil([&] { return container->StateGraph().current() == "Puzzle"; }));

  scenes->SendTrigger("Puzzle").Forget();
  eng().StepFrames(1);
  JsSceneManager::StartScene("{mainchara:\"Nuvo\"}");
  ASSERT_TRUE(StepUntil([&] { return scenes->IsReady; }));
  EXPECT_EQ(Log(),
            "ScriptStart,scene:Title,start:Title,scene:Field,start:Field,chapter1:done,field:ready,trigger:puzzle,"
            "field:puzzle,scene:Puzzle,start:Puzzle");
  EXPECT_EQ(js->Runtime().ErrorCount(), 0);

  // The chapters are remembered: once the last is seen, a visit of the field goes straight to the menu.
  js->Runtime().Evaluate("Game.save('storyChapter', Math.max(...Chapters.keys())).then(() => Story.log.push('saved'))");
  ASSERT_TRUE(StepUntil([&] { return Log().ends_with("saved"); }));
  Actor::lines.clear();
  scenes->SendTrigger("Field").Forget();
  ASSERT_TRUE(StepUntil([&] { return scenes->IsLoaded; }));
  JsSceneManager::StartScene("{FieldName:\"Field\"}");
  ASSERT_TRUE(StepUntil([&] { return Log().ends_with("field:ready"); }));
  EXPECT_TRUE(Actor::lines.empty());
}

}  // namespace
}  // namespace script::test
