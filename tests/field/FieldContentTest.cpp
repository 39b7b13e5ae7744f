// The fields as the game has them: the settings asset read from the content by the real start-up, the
// registered field templates, and the grow manager restoring the stages the scripts stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Assets.h"
#include "engine/scene/Renderers.h"
#include "field/FieldSettings.h"
#include "field/FieldTemplates.h"
#include "field/GrowManager.h"
#include "field/GrowStructure.h"
#include "foundation/presentation/IsoElements.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/field/FieldTestSupport.h"

namespace fieldtest {
namespace {

// Fixture over the real content. The scene member is built before SetUp runs, but no frame is
// stepped until a test does so, so the catalogue and the templates are in place when the start-up
// reads the settings.
class FieldContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& assets = engine::Assets::Get();
    assets.SetContentFolder(MT_CONTENT_DIR);
    // A failed assertion here makes gtest skip the test body, while TearDown still runs.
    ASSERT_TRUE(assets.LoadLocalCatalog(std::filesystem::path(MT_CONTENT_DIR) / "catalog.json"));
    field::RegisterFieldContent();
  }
  // Runs before the scene member is destroyed, so the initializer pointer is still valid here.
  void TearDown() override { scene.initializer->UnloadSettings(); }

  // Returns the name of the sprite a structure shows now. A missing structure, renderer or sprite
  // gives an empty name, so a comparison fails with readable text instead of a crash. The empty
  // string is static because the result is a reference.
  const std::string& SpriteOf(field::GrowManager& manager, const std::string& key) {
    static const std::string none;
    auto* structure = manager.FindStructure(key);
    auto* renderer = structure ? structure->GetComponent<engine::SpriteRenderer>() : nullptr;
    return renderer && renderer->sprite() ? renderer->sprite()->name : none;
  }

  // With true the start-up keeps its own settings step; only the master data step is replaced.
  FieldScene scene{true};
};

// The scene names the story scripts define (Story.Scene subclasses name themselves with super("...")).
std::set<std::string> ScriptScenes() {
  std::set<std::string> names;
  // The raw string needs its own delimiter because the pattern itself contains a parenthesis
  // followed by a quote, which would end a plain one. For super("Field") the first group captures
  // Field.
  const std::regex defined(R"re(super\("([^"]+)"\))re");
  for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(MT_CONTENT_DIR) / "scripts" / "scenes")) {
    // The text must stay a named variable, since the regex iterators point into it. A file that
    // cannot be read counts as empty and adds no names.
    const std::string text = engine::Files::ReadFile(file.path()).value_or("");
    for (std::sregex_iterator it(text.begin(), text.end(), defined), end; it != end; ++it) names.insert((*it)[1]);
  }
  return names;
}

TEST_F(FieldContentTest, EveryFieldNamedByTheSettingsHasATemplateWithItsStructures) {
  // The settings become current during the start-up, so the instance is looked up only after it
  // has finished.
  ASSERT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); }));
  field::FieldSettings* settings = field::FieldSettings::Instance();
  ASSERT_NE(settings, nullptr) << "read by the start-up's settings set-up";
  const std::set<std::string> scenes = ScriptScenes();
  for (const char* name : {"Field", "Room", "Minimal"}) {
    const auto* entry = settings->Find(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_TRUE(scenes.count(entry->Script())) << name << ": no scene script " << entry->Script();
    EXPECT_GT(entry->MoveBorder().width, 0) << name;
    EXPECT_GT(entry->MoveBorder().height, 0) << name;
    // x is the lower and y the upper limit of the camera size.
    EXPECT_LE(entry->OrthographicRange().x, entry->OrthographicRange().y) << name;
    EXPECT_GT(entry->OrthographicSize(), 0) << name;
    EXPECT_TRUE(entry->MoveBorder().Contains(entry->CameraPosition())) << name;
    engine::GameObject* field = scene.engine.Instantiate(entry->Prefab());
    ASSERT_NE(field, nullptr) << entry->Prefab();
    std::set<std::string> names;
    // Structures are recognised by their timeline director; the ground has none and is not in this
    // list.
    for (auto* director : field->GetComponentsInChildren<engine::TimelineDirector>()) {
      engine::GameObject* go = director->gameObject();
      // The insert reports false for a name already seen. Names must differ because stored stages
      // and script calls address a structure by name alone.
      EXPECT_TRUE(names.insert(go->name()).second) << "one key per structure: " << go->name();
      EXPECT_NE(go->GetComponent<foundation::IsoObject>(), nullptr) << go->name();
      EXPECT_NE(go->GetComponent<field::TimeLinePause>(), nullptr) << go->name();
      ASSERT_NE(go->GetComponent<engine::SpriteRenderer>(), nullptr) << go->name();
      // No grow manager has touched this instance, so each structure must still show the sprite of
      // stage 0.
      EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->sprite()->name, field::StructureSpriteName(go->name(), 0));
      EXPECT_GE(director->duration(), 2 * field::GrowStructure::SkipTime) << go->name();
    }
    EXPECT_FALSE(names.empty()) << name;
    // Each structure was checked to carry an IsoObject, so a larger count means that something
    // besides the structures has one too.
    EXPECT_GT(field->GetComponentsInChildren<foundation::IsoObject>().size(), names.size()) << "and a ground";
    engine::Destroy(field);
  }
}

TEST_F(FieldContentTest, TheFieldShowsTheStoredStagesAndGrowsOnWhenTheScriptsSaySo) {
  scene.app->SetIsUpdatable(true);
  // Stored before the manager exists, because the manager restores the stages while it
  // initializes. Fountain is left out on purpose of the list: a structure without a stored stage
  // must come up at 0.
  FieldScene::Store("TimeLineData_Field", R"([{"name": "House", "idx": 2}, {"name": "Tree", "idx": 1}])");
  auto* manager = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
  ASSERT_TRUE(scene.StepUntil([&] { return manager->IsInitialized(); }));
  EXPECT_EQ(manager->FieldName(), "Field");
  EXPECT_EQ(manager->FindStructure("House")->Condition(), 2);
  EXPECT_EQ(manager->FindStructure("Tree")->Condition(), 1);
  EXPECT_EQ(SpriteOf(*manager, "House"), "Field/Structure/House_2");
  EXPECT_EQ(SpriteOf(*manager, "Tree"), "Field/Structure/Tree_1");
  EXPECT_EQ(SpriteOf(*manager, "Fountain"), "Field/Structure/Fountain_0");
  const std::string snapshot = manager->Snapshot();
  // The snapshot is a JavaScript object literal with unquoted keys, not strict JSON.
  EXPECT_NE(snapshot.find(R"({name:"House",idx:2})"), std::string::npos) << snapshot;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // spelling of Structres is part of the text the scripts receive.
  EXPECT_EQ(snapshot.rfind(R"({FieldName:"Field",Structres:[)", 0), 0u) << snapshot;

  // The stage plays its growth and halts settled near the end of its section.
  scene.Frames(60 * 11);
  auto* house = manager->FindStructure("House");
  EXPECT_EQ(house->Director()->state(), engine::PlayState::Paused);
  EXPECT_EQ(house->GetIndex(), 2);
  EXPECT_FLOAT_EQ(house->transform()->localScale().x, 1.0f);
  manager->SetCondition("House", 3);
  // One frame is enough to swap the sprite, and the scale is still on its way back to 1.
  scene.Frames(1);
  EXPECT_EQ(SpriteOf(*manager, "House"), "Field/Structure/House_3");
  EXPECT_LT(house->transform()->localScale().x, 1.0f) << "growing into the new stage";
}

// The scripts' own road: calls posted by a page reach "BackGround" by name, with the parameter names as
// the protocol, and a field change answers with the new field's snapshot.
TEST_F(FieldContentTest, TheScriptsDriveTheFieldThroughTheirBridge) {
  std::filesystem::create_directories(scene.dir / "js");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script engine is given the page.
  std::ofstream(scene.dir / "js" / "bridge.js") << script::test::kBridgeJs;
  std::ofstream(scene.dir / "js" / "main.html") << "<html><head><script src=\"bridge.js\"></script></head></html>";
  auto* root = engine::GameObject::Create("Script");
  auto* js = root->AddComponent<script::JavaScriptEngine>();
  root->AddComponent<script::JavaScriptHandler>();
  root->AddComponent<script::JsSceneManager>();
  script::JavaScriptEngine::SetScriptFile((scene.dir / "js" / "main.html").string());
  scene.app->SetIsUpdatable(true);
  auto* manager = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
  ASSERT_TRUE(scene.StepUntil([&] { return manager->IsInitialized(); }));
  // The page loads over several frames. Asking for the type of an undeclared name yields
  // "undefined" rather than an error, so this can be polled until the bridge script has run.
  ASSERT_TRUE(scene.StepUntil([&] { return js->Runtime().EvaluateToString("typeof call").value_or("") == "function"; }));
  // Gives the answer to the call with this id as JSON, or "-" while there is none. The ids count
  // the posted calls from 1, so a call added before an existing one shifts the numbers below.
  auto reply = [&](int id) {
    return js->Runtime()
        .EvaluateToString("(() => { const r = replies.find(r => r.id === " + std::to_string(id) +
                          "); return r ? JSON.stringify(r.value) : '-'; })()")
        .value_or("<error>");
  };

  js->Runtime().Evaluate(R"(call("BackGround", "SetCondition", {name: "House", idx: 3}))");
  // The call is only posted by the line above; its effect may be checked once the answer is there.
  ASSERT_TRUE(scene.StepUntil([&] { return reply(1) != "-"; }));
  EXPECT_EQ(manager->FindStructure("House")->Condition(), 3);
  EXPECT_EQ(SpriteOf(*manager, "House"), "Field/Structure/House_3");

  js->Runtime().Evaluate(R"(call("BackGround", "ChangeField", {fieldName: "Room", noWait: false}))");
  ASSERT_TRUE(scene.StepUntil([&] { return reply(2) != "-"; }));
  // The answer is itself a string, so turning it into JSON adds the outer quotes and the
  // backslashes. Nothing is stored for Room, hence stage 0 throughout.
  EXPECT_EQ(reply(2), R"("{FieldName:\"Room\",Structres:[{name:\"Sofa\",idx:0},{name:\"Shelf\",idx:0},{name:\"Lamp\",idx:0}]}")");
  EXPECT_EQ(manager->FieldName(), "Room");
}

}  // namespace
}  // namespace fieldtest
