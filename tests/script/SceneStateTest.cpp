// The scene states on the stage graph: entering a stage state that names a scene script starts that
// script in the page once, from the graph, whenever the page is ready.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boot/SceneTransitionContainer.h"
#include "tests/script/ScriptTestSupport.h"

namespace script::test {
namespace {

// Three stages as the game has them: the title and the home name their scene scripts, the download none.
constexpr const char* kGraph = R"({"initial": "Title", "states": ["Title", "Download", "Home", "Puzzle"],
  "transitions": [{"from": "Title", "trigger": "ToDownload", "to": "Download"},
                  {"from": "Title", "trigger": "ToHome", "to": "Home"},
                  {"from": "Download", "trigger": "ToHome", "to": "Home"},
                  {"from": "Home", "trigger": "ToPuzzle", "to": "Puzzle"},
                  {"from": "Puzzle", "trigger": "ToHome", "to": "Home"}],
  "stages": {"Title": {"prefabs": [], "scene": "Title"}, "Download": {"prefabs": []},
             "Home": {"prefabs": [], "scene": "Field"}, "Puzzle": {"prefabs": [], "scene": "Puzzle"}}})";

class SceneStateTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    Write("js/main.html", R"(<html><head><script src="bridge.js"></script><script>
globalThis.scenes = [];
globalThis.onScene = (n) => { scenes.push(n); call('ScriptScene', 'Loaded'); };
call('Script', 'Initialized');
</script></head></html>)");
    container = engine::GameObject::Create("SceneTransition")->AddComponent<boot::SceneTransitionContainer>();
    std::string error;
    ASSERT_TRUE(container->Load(nlohmann::json::parse(kGraph), &error)) << error;
    JsSceneState::AddToStages(*container);
  }
  std::string Scenes() { return jsEngine->IsReady() ? Eval("scenes.join()") : "<no page>"; }
  void Frames(int n) { eng.StepFrames(n); }
  bool Until(const std::function<bool()>& done) { return eng.StepUntil(done, 60); }

  boot::SceneTransitionContainer* container = nullptr;
};

TEST_F(SceneStateTest, EachStageStateStartsItsSceneOnceInTheOrderOfTheStages) {
  container->Begin();  // the title state is entered before the page is up
  ASSERT_TRUE(Until([&] { return sceneManager->IsLoaded; }));
  EXPECT_EQ(Scenes(), "Title");

  std::string expected = "Title";
  for (const auto& [trigger, scene] : {std::pair{"ToHome", "Field"}, {"ToPuzzle", "Puzzle"}, {"ToHome", "Field"}}) {
    container->SendTrigger(trigger);
    expected += std::string(",") + scene;
    ASSERT_TRUE(Until([&] { return Scenes() == expected && sceneManager->IsLoaded; })) << trigger << ": " << Scenes();
  }
  Frames(5);
  EXPECT_EQ(Scenes(), "Title,Field,Puzzle,Field") << "each scene once";
}

TEST_F(SceneStateTest, AStageLeftBeforeThePageCameStartsNothingInTheNextOne) {
  // A fresh install: the title has no page yet, the download brings it, the home is the first to run it.
  JavaScriptEngine::SetScriptFile("");
  container->Begin();
  Frames(5);
  ASSERT_FALSE(jsEngine->IsReady());
  container->SendTrigger("ToDownload");
  Frames(2);
  JavaScriptEngine::SetScriptFile((folder / "js" / "main.html").string());
  ASSERT_TRUE(Until([&] { return jsEngine->IsReady(); })) << "the engine loads the page once it is named";
  Frames(5);
  EXPECT_EQ(Scenes(), "") << "the title's start was dropped when the title was left";
  container->SendTrigger("ToHome");
  ASSERT_TRUE(Until([&] { return sceneManager->IsLoaded; }));
  EXPECT_EQ(Scenes(), "Field");
}

}  // namespace
}  // namespace script::test
