/*
 * Checks how named prefabs are registered, loaded on demand, shared and released. A register
 * component hands its name and template pairs to the manager, and loads then return tasks that
 * complete as the fixture steps the scene. The templates count their own builds, so a test can
 * tell a shared instance from a fresh one. Names also show up in the script registry and leave it
 * when the register is destroyed.
 */
#include <gtest/gtest.h>

#include "BootTestSupport.h"
#include "foundation/appstate/ScriptRegistry.h"

namespace boottest {
namespace {

// LoadPrefab looks this type up by PrefabName, because the registered name differs from the class
// name.
struct ShopScreen : engine::Component {
  static constexpr const char* PrefabName = "CoinShop";
};
struct PlainScreen : engine::Component {};

class DynamicPrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const std::string key : {"Dialogs/CoinShop", "Dialogs/Plain"})
      scene.engine.RegisterTemplate(key, [this, key](engine::Transform* parent) {
        // Counts real builds per template key; the tests read it to see whether a load reused an
        // instance.
        ++made[key];
        // The "(Clone)" ending makes the object's name differ from the registered one, so the
        // later name check proves that the manager renames it.
        auto* go = engine::GameObject::Create(key == "Dialogs/CoinShop" ? "CoinShop(Clone)" : "PlainScreen", parent);
        if (key == "Dialogs/CoinShop") go->AddComponent<ShopScreen>();
        else go->AddComponent<PlainScreen>();
        return go;
      });
    manager = engine::GameObject::Create("DynamicPrefabManager")->AddComponent<boot::DynamicPrefabManager>();
    parent = engine::GameObject::Create("DialogCanvas")->transform();
    auto* registerGo = engine::GameObject::Create("Register");
    reg = registerGo->AddComponent<boot::DynamicPrefabRegister>();
    reg->m_parent = parent;
    // The fields are filled in before the step below; by the end of that step the entries are
    // registered.
    reg->m_prefabs = {{"CoinShop", "Dialogs/CoinShop"}, {"", "Dialogs/Ignored"}, {"PlainScreen", "Dialogs/Plain"}};
    scene.Step();
  }
  template <class T>
  T* Await(engine::Task<T*>& task) {
    // Gives the load at most 30 frames, so a task that never ends fails the test instead of
    // hanging it.
    EXPECT_TRUE(scene.StepUntil([&] { return task.IsCompleted(); }, 30));
    return task.GetResult();
  }

  FlowScene scene{false};
  boot::DynamicPrefabManager* manager = nullptr;
  boot::DynamicPrefabRegister* reg = nullptr;
  engine::Transform* parent = nullptr;
  std::map<std::string, int> made;
};

TEST_F(DynamicPrefabTest, TwoLoadsInOneFrameShareOneInstanceNamedAsItsTemplate) {
  EXPECT_TRUE(manager->IsRegistered("CoinShop"));
  EXPECT_TRUE(manager->IsRegistered("PlainScreen"));
  EXPECT_FALSE(manager->IsRegistered("")) << "an entry without a name is skipped";
  auto first = manager->LoadPrefab<ShopScreen>();
  auto second = manager->LoadPrefab<ShopScreen>();
  // A third request in the same frame, with no task to wait on; the build count must still be 1.
  manager->RequestPrefab("CoinShop");
  ShopScreen* a = Await(first);
  ShopScreen* b = Await(second);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(made["Dialogs/CoinShop"], 1);
  EXPECT_EQ(a->gameObject()->name(), "CoinShop");
  EXPECT_EQ(a->transform()->parent(), parent);
  EXPECT_TRUE(manager->IsLoaded("CoinShop"));
  // No script page runs yet: the names wait in the script registry for the page that comes later.
  EXPECT_TRUE(foundation::ScriptRegistry::Get().IsDynamicTarget("CoinShop"));
  EXPECT_TRUE(foundation::ScriptRegistry::Get().IsDynamicTarget("PlainScreen"));
  auto byClassName = manager->LoadPrefab<PlainScreen>();
  EXPECT_NE(Await(byClassName), nullptr) << "a class without a prefab name loads under its own name";
}

TEST_F(DynamicPrefabTest, ReleaseAndReloadMakesAFreshInstance) {
  auto load = manager->LoadPrefab<ShopScreen>();
  // A handle turns empty once its object is destroyed, which a raw pointer could not show.
  engine::Handle<ShopScreen> first = Await(load);
  engine::Task<void> release = manager->ReleasePrefab(first.Get());
  ASSERT_TRUE(scene.StepUntil([&] { return release.IsCompleted(); }, 10));
  // One more frame lets the destruction take effect before the handle is read.
  scene.Step();
  EXPECT_FALSE(first);
  EXPECT_FALSE(manager->IsLoaded("CoinShop"));
  auto again = manager->LoadPrefab<ShopScreen>();
  EXPECT_NE(Await(again), nullptr);
  EXPECT_EQ(made["Dialogs/CoinShop"], 2);
  // An object that no name holds is ignored.
  auto* stranger = engine::GameObject::Create("Stranger")->AddComponent<PlainScreen>();
  engine::Task<void> ignored = manager->ReleasePrefab(stranger);
  scene.Step();
  EXPECT_TRUE(ignored.IsCompletedSuccessfully());
}

TEST_F(DynamicPrefabTest, UnknownNamesAndADestroyedRegister) {
  EXPECT_FALSE(manager->IsLoaded("PresentBox"));
  // Requesting an unknown name is harmless, while loading it returns a task that has already
  // faulted, with no frame stepped.
  manager->RequestPrefab("PresentBox");
  auto unknown = manager->LoadObject("PresentBox");
  EXPECT_TRUE(unknown.IsFaulted());
  // A name can be held once: adding it again throws, even with the same template key.
  EXPECT_THROW(manager->Add("CoinShop", "Dialogs/CoinShop", parent, nullptr), std::invalid_argument);
  auto load = manager->LoadPrefab<ShopScreen>();
  engine::Handle<ShopScreen> shop = Await(load);
  engine::Destroy(reg->gameObject());
  scene.Step(3);
  EXPECT_FALSE(shop) << "the register's instances go with it";
  EXPECT_FALSE(manager->IsRegistered("CoinShop"));
  EXPECT_FALSE(foundation::ScriptRegistry::Get().IsDynamicTarget("CoinShop"));
  auto gone = manager->LoadPrefab<ShopScreen>();
  EXPECT_TRUE(gone.IsFaulted());
}

}  // namespace
}  // namespace boottest
