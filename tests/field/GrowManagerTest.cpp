/*
 * Loads fields through a real GrowManager and checks which field it picks, how it keys the
 * structures inside, how stored stages reach them, and how one field gives way to another. The
 * fixture fills a FieldSettings and registers two templates; Start then writes the app data,
 * creates the manager and steps the scene until it is initialized. App data and stored stages are
 * read during that start, so a test has to put them in place first. Menu layouts arrive at
 * MenuStandIn through the script registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/anim/Timeline.h"
#include "engine/assets/Assets.h"
#include "field/FieldSettings.h"
#include "field/GrowManager.h"
#include "field/GrowStructure.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonNode.h"
#include "tests/field/FieldTestSupport.h"

namespace fieldtest {
namespace {

// Stands in for the main menu: records the layouts it is given.
class MenuStandIn : public engine::Component, public foundation::IScriptTarget {
 public:
  // Kept in call order, so a test can tell a repeated or surplus call from a single one.
  std::vector<int> types;
  void SetType(int type) { types.push_back(type); }
  const foundation::ScriptBinding& GetBinding() const override {
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("MainMenu").Op("SetType", &MenuStandIn::SetType, {"type"});
    return binding;
  }
};

// The 40 second timeline gives four sections of ten seconds, so stage 2 starts at 20. No
// GrowStructure is added here: the structures the tests find come out of the manager's own load.
engine::GameObject* Director(const std::string& name, engine::Transform* parent) {
  auto* go = engine::GameObject::Create(name, parent);
  auto asset = std::make_shared<engine::TimelineAsset>();
  asset->fixedDuration = 40;
  go->AddComponent<engine::TimelineDirector>()->SetAsset(asset);
  return go;
}

// Three directors named "Tree" (one deeper down), a "Rock", and one inactive that is not a structure.
engine::GameObject* BuildDuplicates(engine::Transform* parent) {
  auto* root = engine::GameObject::Create("Dups", parent);
  Director("Tree", root->transform());
  auto* group = engine::GameObject::Create("Group", root->transform());
  // Nested one level down, so a search of the root's direct children alone would miss it.
  Director("Tree", group->transform());
  Director("Tree", root->transform());
  Director("Rock", root->transform());
  Director("Hidden", root->transform())->SetActive(false);
  return root;
}

class GrowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several names share a prefab, so tests tell fields apart by FieldName and not by what stands
    // in them.
    foundation::FromJsonOverwrite(R"({"fields": [
        {"name": "Field", "prefab": "Test/Dups"}, {"name": "Room", "prefab": "Test/Empty"},
        {"name": "Minimal", "prefab": "Test/Empty"}, {"name": "Dups", "prefab": "Test/Dups"},
        {"name": "Empty", "prefab": "Test/Empty"}]})",
                                  settings);
    // The manager is never handed these settings; Setup is what lets it find them, and a later
    // Setup of another object takes precedence, which two tests below rely on.
    settings.Setup();
    scene.engine.RegisterTemplate("Test/Dups", BuildDuplicates);
    scene.engine.RegisterTemplate("Test/Empty", [](engine::Transform* p) { return engine::GameObject::Create("Empty", p); });
    menu = engine::GameObject::Create("MainMenu")->AddComponent<MenuStandIn>();
    // The name has to match the one the manager calls, or its SetType calls would not arrive here.
    foundation::ScriptRegistry::Get().AddTarget(menu, "MainMenu");
  }
  void TearDown() override { settings.Clear(); }

  // The manager as the home stage has it, started with the app data as given.
  field::GrowManager* Start(bool updatable, const std::string& fieldName) {
    scene.app->SetIsUpdatable(updatable);
    scene.app->SetFieldName(fieldName);
    auto* manager = engine::GameObject::Create("BackGround")->AddComponent<field::GrowManager>();
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. After a timeout the test therefore goes on with a manager that is not ready.
    EXPECT_TRUE(scene.StepUntil([&] { return manager->IsInitialized(); }));
    return manager;
  }

  // Declared before the settings, so it is built first and destroyed after them.
  FieldScene scene;
  field::FieldSettings settings;
  MenuStandIn* menu = nullptr;
};

// The saved name counts only while the app data is updatable, and only when it matches a settings
// entry exactly: "Room" loads Room, but "room" and "Gone" fall back to Field. When not updatable
// the result is Minimal, whatever was saved.
TEST_F(GrowManagerTest, TheFirstFieldFollowsTheAppData) {
  const struct {
    bool updatable;
    const char* saved;
    const char* loaded;
  } cases[] = {{true, "", "Field"},          {true, "Room", "Room"}, {false, "Room", "Minimal"},
               {false, "", "Minimal"},       {true, "Gone", "Field"}, {true, "room", "Field"}};
  for (const auto& c : cases) {
    field::GrowManager* manager = Start(c.updatable, c.saved);
    EXPECT_EQ(manager->FieldName(), c.loaded);
    EXPECT_TRUE(manager->IsLoaded());
    ASSERT_NE(manager->LoadedField(), nullptr);
    EXPECT_EQ(manager->LoadedField()->name(), "[BG]");
    EXPECT_EQ(manager->LoadedField()->transform()->parent(), manager->transform());
    EXPECT_EQ(foundation::ScriptRegistry::Get().FindTarget("BackGround").As<field::GrowManager>(), manager);
    engine::Destroy(manager->gameObject());
    // Gives the destruction a frame to finish, so the next case does not start beside the old
    // manager.
    scene.Frames(1);
  }
}

// The first structure keeps its plain name and later ones get a three-digit number from 000.
// Stored entries are matched by these final keys, in any order: "Tree001" with idx 2 reaches the
// third tree. Rock, stored without an idx, ends at 0, the entry without a name changes nothing,
// and the unknown "Nope" is only logged.
TEST_F(GrowManagerTest, DuplicateNamesAreNumberedAndTheSnapshotListsEveryStructure) {
  FieldScene::Store("TimeLineData_Dups",
                            R"([{"name": "Tree001", "idx": 2}, {"name": "Rock"}, {"idx": 1}, {"name": "Nope", "idx": 1},
                                {"name": "Tree", "idx": 1}])");
  field::GrowManager* manager = Start(true, "Dups");
  std::vector<std::string> keys;
  for (const auto& [key, structure] : manager->Structures()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Tree", "Tree000", "Tree001", "Rock"}));
  // Compared letter for letter, unquoted keys included, so any change to the format shows up here.
  EXPECT_EQ(manager->Snapshot(),
            R"({FieldName:"Dups",Structres:[{name:"Tree",idx:1},{name:"Tree000",idx:0},{name:"Tree001",idx:2},{name:"Rock",idx:0}]})");
  EXPECT_TRUE(FieldScene::Logged("------ found same name object: Tree => Tree000"));
  EXPECT_TRUE(FieldScene::Logged("------ found same name object: Tree => Tree001"));
  EXPECT_TRUE(FieldScene::Logged("SetCondition:[Nope] not found."));
  // Stage 2 times ten seconds a section: the stored stage has moved the timeline as well as the
  // number.
  EXPECT_DOUBLE_EQ(manager->FindStructure("Tree001")->Director()->time(), 20.0);

  std::string body = "{";
  field::StringBuilderExtenteions::AppendStructures(body, *manager);
  // The helper appends to the text it is given and ends with a comma, leaving room for another
  // member.
  EXPECT_EQ(body.back(), ',');
}

// Covers empty and malformed text, an object where a list belongs, list items that are not
// objects, and an idx that is a string, null or far beyond the range of int. None may stop the
// field from loading.
TEST_F(GrowManagerTest, StoredTextsThatHoldNoStageChangeNone) {
  const char* texts[] = {"", "[]", "{broken", R"({"name": "Tree", "idx": 1})", R"([{"name": "Tree", "idx": "x"}])",
                         R"([{"name": "Tree", "idx": 1e300}])", R"([7, null, "Tree"])",
                         R"([{"name": "Tree", "idx": null}])"};
  for (const char* text : texts) {
    FieldScene::Store("TimeLineData_Dups", text);
    field::GrowManager* manager = Start(true, "Dups");
    for (const auto& [key, structure] : manager->Structures()) {
      EXPECT_EQ(structure->Condition(), 0) << text << " " << key;
      // A stage of 0 alone would not tell a skipped entry from one applied as stage 0; a director
      // that never started does.
      EXPECT_FALSE(structure->Director()->IsPlaying()) << text << " " << key;
    }
    engine::Destroy(manager->gameObject());
    scene.Frames(1);
  }
}

// The three calls at the end have no assertion: returning normally with no first structure to act
// on is what is tested.
TEST_F(GrowManagerTest, AFieldWithoutStructuresHasAnEmptyList) {
  field::GrowManager* manager = Start(true, "Empty");
  EXPECT_TRUE(manager->Structures().empty());
  EXPECT_EQ(manager->Snapshot(), R"({FieldName:"Empty",Structres:[]})");
  manager->Jump(1);  // nothing to jump
  manager->Next();
  manager->Init(0);
}

// Init(0) lands on 9, one second before its section ends, Jump(2) on 20, and Next from 25 on 30,
// the start of the following section. The second tree stays still until it is addressed by key.
TEST_F(GrowManagerTest, TheFirstStructureTakesTheManagersOwnStageOperations) {
  field::GrowManager* manager = Start(true, "Dups");
  auto* first = manager->FindStructure("Tree")->Director();
  auto* second = manager->FindStructure("Tree000")->Director();
  manager->Init(0);
  EXPECT_DOUBLE_EQ(first->time(), 9.0);
  manager->Jump(2);
  EXPECT_DOUBLE_EQ(first->time(), 20.0);
  first->SetTime(25);
  manager->Next();
  EXPECT_DOUBLE_EQ(first->time(), 30.0);
  EXPECT_FALSE(second->IsPlaying());
  // The scripts' call, through the target's table.
  manager->Invoke("SetCondition", {foundation::JsonNode(foundation::JsonValue(std::string("Tree000"))),
                                   foundation::JsonNode(foundation::JsonValue(5))});
  // The stage is stored as given, 5, although the timeline has only stages 0 to 3; just the time
  // is limited, to 39.9.
  EXPECT_EQ(manager->FindStructure("Tree000")->Condition(), 5);
  EXPECT_DOUBLE_EQ(second->time(), 39.9);
}

// No frame is stepped after LoadField, so a reload of the current field has to finish, and
// announce itself once, before the call returns.
TEST_F(GrowManagerTest, ReloadingTheSameFieldKeepsTheInstanceAndReappliesTheStoredStages) {
  field::GrowManager* manager = Start(true, "Dups");
  engine::GameObject* instance = manager->LoadedField();
  int loads = 0;
  auto subscription = field::GrowManager::OnLoaed().Subscribe([&](const engine::Unit&) { ++loads; });
  // Stored after the start, so only the reload can bring it in.
  FieldScene::Store("TimeLineData_Dups", R"([{"name": "Rock", "idx": 3}])");
  manager->LoadField("Dups");
  EXPECT_TRUE(manager->IsLoaded());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(manager->LoadedField(), instance);
  EXPECT_EQ(manager->FindStructure("Rock")->Condition(), 3);
  EXPECT_EQ(manager->Structures().size(), 4u);
  // The event belongs to the class and the handler refers to a local counter, so the subscription
  // has to end before the test does.
  subscription.Dispose();
}

TEST_F(GrowManagerTest, ChangingTheFieldReplacesTheInstanceAndSetsTheMenuLayout) {
  field::GrowManager* manager = Start(true, "Dups");
  // A handle, because the object is destroyed during the change and a plain pointer could not be
  // asked whether it still lives.
  engine::Handle<engine::GameObject> old = manager->LoadedField();
  // With false the task completes once the new field stands and yields its snapshot. With true, as
  // further down, it completes at once without a value while the load runs on, and the menu gets
  // no layout.
  engine::Task<std::optional<std::string>> change = manager->ChangeField("Room", false);
  EXPECT_FALSE(manager->IsLoaded());
  ASSERT_TRUE(scene.StepUntil([&] { return change.IsCompleted(); }));
  EXPECT_EQ(change.GetResult(), std::optional<std::string>(R"({FieldName:"Room",Structres:[]})"));
  EXPECT_FALSE(old.IsAlive());
  EXPECT_EQ(manager->FieldName(), "Room");
  EXPECT_EQ(menu->types, std::vector<int>{1});

  engine::Task<std::optional<std::string>> back = manager->ChangeField("Dups", false);
  ASSERT_TRUE(scene.StepUntil([&] { return back.IsCompleted(); }));
  // Room asks for layout 1, the outdoor Dups for 0.
  EXPECT_EQ(menu->types, (std::vector<int>{1, 0}));
  EXPECT_EQ(manager->Structures().size(), 4u);

  engine::Task<std::optional<std::string>> quick = manager->ChangeField("Empty", true);
  ASSERT_TRUE(quick.IsCompleted());
  EXPECT_EQ(quick.GetResult(), std::nullopt);
  ASSERT_TRUE(scene.StepUntil([&] { return manager->IsLoaded(); }));
  EXPECT_EQ(manager->FieldName(), "Empty");
  EXPECT_EQ(menu->types.size(), 2u) << "no layout without waiting";
}

TEST_F(GrowManagerTest, ChangingTheFieldWhileTheAppDataIsNotUpdatableDoesNothing) {
  field::GrowManager* manager = Start(false, "");
  engine::GameObject* instance = manager->LoadedField();
  engine::Task<std::optional<std::string>> change = manager->ChangeField("Dups", false);
  ASSERT_TRUE(change.IsCompleted());
  EXPECT_EQ(change.GetResult(), std::nullopt);
  // A few frames, so that a change that began late would still be noticed.
  scene.Frames(3);
  EXPECT_EQ(manager->FieldName(), "Minimal");
  EXPECT_EQ(manager->LoadedField(), instance);
  EXPECT_TRUE(menu->types.empty());
}

// Unlike at the start, an unknown name does not fall back to Field here: the call leaves instance,
// name and structures alone. The lookup is case-sensitive, so "dups" is unknown too.
TEST_F(GrowManagerTest, AFieldWithoutASettingsEntryKeepsTheCurrentField) {
  field::GrowManager* manager = Start(true, "Dups");
  engine::GameObject* instance = manager->LoadedField();
  manager->LoadField("Nowhere");
  manager->LoadField("dups");
  EXPECT_TRUE(manager->IsLoaded());
  EXPECT_EQ(manager->FieldName(), "Dups");
  EXPECT_EQ(manager->LoadedField(), instance);
  EXPECT_EQ(manager->Structures().size(), 4u);
}

TEST_F(GrowManagerTest, TheFieldIsGivenBackBeforeTheStageGoes) {
  field::GrowManager* manager = Start(true, "Dups");
  engine::Handle<engine::GameObject> instance = manager->LoadedField();
  EXPECT_TRUE(engine::Assets::Get().IsTrackedInstance(instance.Get()));
  // Called directly, without destroying the manager, so its emptied structure list can still be
  // read afterwards.
  manager->OnBeforeDestroy();
  scene.Frames(1);
  EXPECT_FALSE(instance.IsAlive());
  EXPECT_TRUE(manager->Structures().empty());
}

}  // namespace
}  // namespace fieldtest

namespace fieldtest {
namespace {

// IsLoaded means that loading has ended, not that a field exists: here LoadedField is null while
// the name is already "Field". Code that waits for IsLoaded still has to check the instance.
TEST_F(GrowManagerTest, ATemplateThatCannotBeMadeEndsTheLoadWithoutAField) {
  field::FieldSettings broken;
  foundation::FromJsonOverwrite(R"({"fields": [{"name": "Field", "prefab": "Test/Missing"}]})", broken);
  broken.Setup();
  const int errors = engine::Log::CountOf(engine::LogLevel::Error);
  field::GrowManager* manager = Start(true, "");
  EXPECT_TRUE(manager->IsLoaded());
  EXPECT_EQ(manager->LoadedField(), nullptr);
  EXPECT_EQ(manager->Snapshot(), R"({FieldName:"Field",Structres:[]})");
  EXPECT_GT(engine::Log::CountOf(engine::LogLevel::Error), errors);
  broken.Clear();
}

}  // namespace
}  // namespace fieldtest

namespace fieldtest {
namespace {

TEST_F(GrowManagerTest, WhenEveryNumberedKeyIsTakenAFurtherDuplicateIsLeftOut) {
  scene.engine.RegisterTemplate("Test/Crowd", [](engine::Transform* p) {
    auto* root = engine::GameObject::Create("Crowd", p);
    // One more than there are keys: the plain name plus 000 to 998 makes 1000, so the last tree
    // finds none free, is left out and logs exactly one error.
    for (int i = 0; i < 1001; ++i) Director("Tree", root->transform());
    return root;
  });
  field::FieldSettings crowd;
  foundation::FromJsonOverwrite(R"({"fields": [{"name": "Field", "prefab": "Test/Crowd"}]})", crowd);
  crowd.Setup();
  const int errors = engine::Log::CountOf(engine::LogLevel::Error);
  field::GrowManager* manager = Start(true, "");
  ASSERT_EQ(manager->Structures().size(), 1000u) << "the name, then 000 to 998";
  EXPECT_EQ(manager->Structures()[1].first, "Tree000");
  EXPECT_EQ(manager->Structures().back().first, "Tree998");
  EXPECT_EQ(engine::Log::CountOf(engine::LogLevel::Error), errors + 1);
  EXPECT_TRUE(manager->IsLoaded());
  crowd.Clear();
}

}  // namespace
}  // namespace fieldtest
