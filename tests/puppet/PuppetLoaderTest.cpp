/*
 * Loads puppets through the loader inside a full test scene and checks what appears in the scene,
 * in the script registry and in the loader's own list. A loader with a field parent gives a master
 * over a field core and a theatre core; without one it gives a single theatre core. Loading takes
 * several frames, so the tests step the scene until the task ends, and until the master has
 * started where they need its registration. The later tests start from one loaded master and check
 * which of its two cores a request reaches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PuppetTestSupport.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "puppet/PuppetCore.h"
#include "puppet/PuppetLoader.h"
#include "puppet/PuppetMaster.h"
#include "puppet/PuppetTemplates.h"

namespace {

using puppet::HabitatType;
using puppet::Kind;
using puppet::PuppetCore;
using puppet::PuppetLoader;
using puppet::PuppetMaster;
using puppet::test::PuppetScene;

class PuppetLoaderTest : public ::testing::Test {
 protected:
  // Stages that carry a loader come after the start-up.
  void SetUp() override { ASSERT_TRUE(scene.StepUntil([&] { return scene.initializer->IsInitialized(); })); }
  // A loader of a field scene (field cores under the isometric room) or of a theatre-only scene.
  PuppetLoader* MakeLoader(bool field, std::vector<Kind> preloads = {}) {
    // The object is kept inactive while the fields are set, because activating it starts the
    // loader, which then reads its parents, templates and preload list.
    auto* go = engine::GameObject::Create("PuppetLoader");
    go->SetActive(false);
    auto* loader = go->AddComponent<PuppetLoader>();
    // Leaving this parent unset is what makes the loader one for the theatre only.
    if (field) loader->m_fieldParent = scene.isoPath;
    loader->m_theaterParent = scene.theaterRoom;
    loader->m_field = puppet::FieldCoreTemplate;
    loader->m_theater = puppet::TheaterCoreTemplate;
    loader->m_preloadPuppets = std::move(preloads);
    go->SetActive(true);
    return loader;
  }
  // Runs a load to its end and returns the character. A failed load is reported as a test failure
  // and gives null, so callers check the result before using it.
  script::IPuppet* Load(PuppetLoader* loader, Kind kind, const std::string& name = "", const std::string& body = "") {
    auto task = loader->LoadTask(kind, name, body);
    EXPECT_TRUE(scene.StepUntil([&] { return task.IsCompleted(); }));
    if (task.IsFaulted()) {
      try {
        // Asking a faulted task for its result throws the stored failure, which is how its message
        // gets into the report.
        task.GetResult();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the load failed: " << e.what();
      }
    }
    return task.IsCompletedSuccessfully() ? task.GetResult() : nullptr;
  }
  // Looks in the scene, while Target below looks in the script registry. An object can be in the
  // scene without scripts being able to reach it.
  static engine::GameObject* Find(const std::string& name) { return engine::Engine::Current().Find(name); }
  static foundation::ScriptRef Target(const std::string& name) {
    return foundation::ScriptRegistry::Get().FindTarget(name);
  }

  PuppetScene scene;
};

// An empty name falls back to the name of the kind, and a given one replaces it throughout. "Tavi"
// with kind Irno gives the master "Tavi" and the cores "TaviT" and "TaviS"; each core's movement
// target adds a "V", as in "TaviSV".
TEST_F(PuppetLoaderTest, AFieldCharacterIsAMasterOverTwoCoresNamedWithTheirSuffixes) {
  PuppetLoader* loader = MakeLoader(true);
  struct Case {
    Kind kind;
    const char* name;
    const char* expected;
  };
  for (const Case& c : {Case{Kind::Nuvo, "", "Nuvo"}, Case{Kind::Irno, "Tavi", "Tavi"}}) {
    auto* character = Load(loader, c.kind, c.name);
    ASSERT_NE(character, nullptr) << c.expected;
    auto* master = dynamic_cast<PuppetMaster*>(character);
    ASSERT_NE(master, nullptr);
    const std::string n = c.expected;
    EXPECT_EQ(master->gameObject()->name(), n);
    EXPECT_EQ(master->transform()->parent(), loader->transform());
    ASSERT_NE(master->TheaterPuppet(), nullptr);
    ASSERT_NE(master->FieldPuppet(), nullptr);
    EXPECT_EQ(master->TheaterPuppet()->gameObject()->name(), n + "T");
    EXPECT_EQ(master->FieldPuppet()->gameObject()->name(), n + "S");
    EXPECT_EQ(master->FieldPuppet()->transform()->parent(), scene.isoPath);
    EXPECT_EQ(master->TheaterPuppet()->transform()->parent(), scene.theaterRoom);
    EXPECT_EQ(master->FieldPuppet()->PuppetKind(), c.kind);
    EXPECT_EQ(master->FieldPuppet()->Habitat(), HabitatType::Field);
    EXPECT_EQ(master->TheaterPuppet()->Habitat(), HabitatType::Theater);
    // The master is found in the registry only after it has started, so the lookups below have to
    // wait for that.
    scene.StepUntil([&] { return master->IsStarted(); });
    EXPECT_EQ(Target(n).As<PuppetMaster>(), master) << "the scripts reach the character by its name";
    EXPECT_EQ(Target(n + "T").As<PuppetCore>(), master->TheaterPuppet());
    EXPECT_EQ(Target(n + "S").As<PuppetCore>(), master->FieldPuppet());
    EXPECT_NE(Find(n + "SV"), nullptr) << "the field core's movement target";
    EXPECT_NE(Find(n + "TV"), nullptr);
    EXPECT_TRUE(master->FieldPuppet()->gameObject()->activeSelf()) << "the field core is shown";
    EXPECT_FALSE(master->GetIsTheaterActive()) << "the theatre core starts hidden";
    EXPECT_TRUE(master->GetIsTweet());
  }
  EXPECT_EQ(loader->LoadedPuppets().size(), 2u);
}

// With no field parent there is no master: the core itself is the character and bears the plain
// name without the "T". It is also switched on by the load, unlike the theatre core under a
// master.
TEST_F(PuppetLoaderTest, ATheaterOnlyCharacterIsItsShownTheaterCore) {
  PuppetLoader* loader = MakeLoader(false);
  auto* character = Load(loader, Kind::Fennik);
  auto* core = dynamic_cast<PuppetCore*>(character);
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(core->gameObject()->name(), "Fennik");
  EXPECT_EQ(Target("Fennik").As<PuppetCore>(), core);
  EXPECT_TRUE(core->GetIsTheaterActive()) << "shown at once";
  EXPECT_EQ(Find("FennikS"), nullptr);
  EXPECT_EQ(Find("Fennik")->GetComponent<PuppetMaster>(), nullptr);
}

TEST_F(PuppetLoaderTest, AnExplicitBodyIsWornByBothCores) {
  PuppetLoader* loader = MakeLoader(true);
  auto* master = dynamic_cast<PuppetMaster*>(Load(loader, Kind::Nuvo, "", "Pajama"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->FieldPuppet()->PuppetBody(), "Pajama");
  EXPECT_EQ(master->TheaterPuppet()->PuppetBody(), "Pajama");
  auto* plain = dynamic_cast<PuppetMaster*>(Load(loader, Kind::Fennik));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->FieldPuppet()->PuppetBody(), "Normal") << "the remembered costume, none stored";
}

// Killing goes by the name of the character and takes both cores and their movement targets along.
TEST_F(PuppetLoaderTest, KillRemovesTheCharacterAndTeardownKillsTheRest) {
  PuppetLoader* loader = MakeLoader(true);
  Load(loader, Kind::Nuvo);
  Load(loader, Kind::Fennik);
  scene.Step(2);
  loader->Kill("Nobody");
  loader->Kill("NuvoV");
  EXPECT_EQ(loader->LoadedPuppets().size(), 2u) << "names no puppet has do nothing";
  loader->Kill("Nuvo");
  // The frames let the objects disappear from the scene before they are searched for.
  scene.Step(2);
  EXPECT_EQ(Find("Nuvo"), nullptr);
  EXPECT_EQ(Find("NuvoS"), nullptr);
  EXPECT_EQ(Find("NuvoT"), nullptr);
  EXPECT_EQ(Find("NuvoSV"), nullptr) << "the cores' movement targets go with them";
  EXPECT_FALSE(Target("Nuvo"));
  ASSERT_EQ(loader->LoadedPuppets().size(), 1u);
  // Called directly to stand in for the end of the loader; Fennik is the one character left for it
  // to remove.
  loader->OnBeforeDestroy();
  scene.Step(2);
  EXPECT_TRUE(loader->LoadedPuppets().empty());
  EXPECT_EQ(Find("Fennik"), nullptr);
  EXPECT_EQ(Find("FennikS"), nullptr);
}

TEST_F(PuppetLoaderTest, TheSameNameTwiceGivesTwoCharactersOfWhichTheScriptsReachTheFirst) {
  PuppetLoader* loader = MakeLoader(true);
  auto* first = dynamic_cast<PuppetMaster*>(Load(loader, Kind::Nuvo));
  // The first character has to be started, and so registered, before the second is loaded, or it
  // would not be certain which of them gets the name.
  ASSERT_TRUE(scene.StepUntil([&] { return first->IsStarted(); }));
  // Emptied so that the refusal found below can only come from the second character.
  engine::Log::ClearRecent();
  auto* second = dynamic_cast<PuppetMaster*>(Load(loader, Kind::Nuvo));
  ASSERT_TRUE(scene.StepUntil([&] { return second->IsStarted(); }));
  EXPECT_NE(first, second);
  EXPECT_EQ(loader->LoadedPuppets().size(), 2u);
  // The second character stays loaded and in the list, but the name still leads to the first.
  EXPECT_EQ(Target("Nuvo").As<PuppetMaster>(), first);
  bool refused = false;
  for (const auto& line : engine::Log::RecentLines()) refused |= line.text == "Nuvo: already exist.";
  EXPECT_TRUE(refused);
}

TEST_F(PuppetLoaderTest, PreloadsRunInOrderBeforeWaitForInitializedEnds) {
  PuppetLoader* loader = MakeLoader(true, {Kind::Irno, Kind::Nuvo});
  auto ready = loader->WaitForInitialized();
  // No frame has been stepped since the loader was made, so the preloads cannot have ended yet.
  EXPECT_FALSE(ready.IsCompleted());
  ASSERT_TRUE(scene.StepUntil([&] { return ready.IsCompleted(); }));
  // The list keeps the order in which the characters were loaded, here that of the preload list
  // and not that of the kind numbers.
  const auto loaded = loader->LoadedPuppets();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(dynamic_cast<PuppetMaster*>(loaded[0])->gameObject()->name(), "Irno");
  EXPECT_EQ(dynamic_cast<PuppetMaster*>(loaded[1])->gameObject()->name(), "Nuvo");
  EXPECT_EQ(Target("PuppetLoader").As<PuppetLoader>(), loader) << "registered under its class name";
}

// Failures arrive through the task and not as an exception from LoadTask itself, and a failed load
// leaves no entry in the list.
TEST_F(PuppetLoaderTest, AFailedLoadEndsWithItsFailure) {
  PuppetLoader* loader = MakeLoader(true);
  auto outside = loader->LoadTask(static_cast<Kind>(9));
  scene.Step(2);
  EXPECT_TRUE(outside.IsFaulted()) << "a kind outside the settings";
  // Only the theatre template is replaced, so the load fails although the field template can still
  // be found.
  loader->m_theater = "Puppet/NoSuchTemplate";
  auto missing = loader->LoadTask(Kind::Nuvo);
  scene.StepUntil([&] { return missing.IsCompleted(); });
  EXPECT_TRUE(missing.IsFaulted());
  EXPECT_TRUE(loader->LoadedPuppets().empty());
}

TEST_F(PuppetLoaderTest, TheScriptsLoadByKindNameOrNumberAndKillByName) {
  using foundation::JsonNode;
  using foundation::JsonValue;
  PuppetLoader* loader = MakeLoader(true);
  scene.Step(2);
  loader->Invoke("Load", {JsonNode(JsonValue("Irno")), JsonNode(JsonValue("Tavi"))});
  loader->Invoke("Load", {JsonNode(JsonValue(1))});
  // Loads started through Invoke give the test no task to wait for, so it watches the list grow
  // instead.
  ASSERT_TRUE(scene.StepUntil([&] { return loader->LoadedPuppets().size() == 2; }));
  EXPECT_NE(Find("TaviS"), nullptr);
  // The number 1 loads Fennik: kinds can be given by their number as well as by name.
  EXPECT_NE(Find("FennikS"), nullptr);
  // None of these is a kind: "Tavi" is only the name of a loaded character, 7 lies outside the
  // settings, 1.5 is not a whole number and the last value is empty. They are refused during the
  // call, before any load begins.
  for (const JsonValue& kind : {JsonValue("Tavi"), JsonValue(7), JsonValue(1.5), JsonValue()})
    EXPECT_THROW(loader->Invoke("Load", {JsonNode(kind)}), foundation::InvalidOperationException);
  loader->Invoke("Kill", {JsonNode(JsonValue("Tavi"))});
  // The entry leaves the list at once, without a frame in between.
  EXPECT_EQ(loader->LoadedPuppets().size(), 1u);
}

class PuppetMasterTest : public PuppetLoaderTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it waits for the start-up, which has to be over before a
    // loader is made.
    PuppetLoaderTest::SetUp();
    loader = MakeLoader(true);
    master = dynamic_cast<PuppetMaster*>(Load(loader, Kind::Nuvo));
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(scene.StepUntil([&] { return master->IsStarted(); }));
    field = master->FieldPuppet();
    theater = master->TheaterPuppet();
  }
  PuppetLoader* loader = nullptr;
  PuppetMaster* master = nullptr;
  PuppetCore* field = nullptr;
  PuppetCore* theater = nullptr;
};

// The master passes each request to the core that is current, and the theatre switch decides which
// one that is. Each core keeps its own position and rotation, so switching back shows the field
// core where it was left.
TEST_F(PuppetMasterTest, RequestsGoToTheCoreOnStageOnly) {
  EXPECT_EQ(master->Current(), field);
  master->SetPosition({2, 3, 0});
  EXPECT_EQ(field->GetPosition(), (engine::Vector3{2, 3, 0}));
  master->SetIsTheaterActive(true);
  EXPECT_TRUE(theater->gameObject()->activeSelf());
  EXPECT_EQ(master->Current(), theater);
  EXPECT_EQ(master->GetTransform(), theater->transform());
  master->SetPosition({-1, 0, 0});
  master->SetRotation({0, 90, 0});
  EXPECT_EQ(theater->GetPosition(), (engine::Vector3{-1, 0, 0}));
  EXPECT_EQ(master->GetPosition(), (engine::Vector3{-1, 0, 0}));
  master->SetIsTheaterActive(false);
  EXPECT_EQ(master->Current(), field);
  EXPECT_EQ(master->GetPosition(), (engine::Vector3{2, 3, 0})) << "the theatre's move did not carry over";
  EXPECT_NE(field->GetRotation().y, 90.0f);
}

// The flag does not follow the current core. Set or read through the master, it goes to the field
// core even while the theatre core is on stage.
TEST_F(PuppetMasterTest, TheTweetFlagBelongsToTheFieldCore) {
  EXPECT_TRUE(field->GetIsTweet()) << "field speech shows as tweets";
  EXPECT_FALSE(theater->GetIsTweet()) << "theatre speech as balloons";
  master->SetIsTheaterActive(true);
  master->SetIsTweet(false);
  EXPECT_FALSE(field->GetIsTweet());
  EXPECT_FALSE(master->GetIsTweet());
  master->SetIsTweet(true);
  EXPECT_TRUE(field->GetIsTweet());
  EXPECT_FALSE(theater->GetIsTweet());
}

// The task ends only when both cores wear the new body. With hold set the costume is also stored,
// under the app data's kind that AppKind gives.
TEST_F(PuppetMasterTest, ChangeBodyChangesBothCores) {
  auto change = master->ChangeBody("Pajama", true);
  ASSERT_TRUE(scene.StepUntil([&] { return change.IsCompleted(); }));
  EXPECT_EQ(field->PuppetBody(), "Pajama");
  EXPECT_EQ(theater->PuppetBody(), "Pajama");
  EXPECT_EQ(scene.app->Item(puppet::AppKind(Kind::Nuvo)).bodyName, "Pajama");
  // No change is running any more, so this wait ends by itself.
  auto wait = master->WaitChangeBody();
  scene.Step(2);
  EXPECT_TRUE(wait.IsCompletedSuccessfully());
}

}  // namespace
