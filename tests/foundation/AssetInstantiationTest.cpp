#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/GameObject.h"
#include "engine/assets/Assets.h"
#include "foundation/presentation/AssetInstantiator.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "foundation/presentation/IGrowManager.h"
#include "foundation/presentation/LoadObject.h"
#include "foundation/presentation/TemplateGenerator.h"

using namespace foundation;
using engine::GameObject;

namespace {

using InstanceHandle = engine::AsyncOperationHandle<engine::Handle<GameObject>>;

class FakeGrowManager : public IGrowManager {
 public:
  bool isLoaded = false;
  engine::Task<void> WaitForLoaded() override {
    auto ready = [this] { return isLoaded; };
    co_await engine::WaitUntil(ready);
  }
};

class AssetInstantiationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    engine::Log::SetConsoleOutput(false);
    eng().RegisterTemplate("Prop", [](engine::Transform* parent) { return GameObject::Create("Prop(Clone)", parent); });
    eng().RegisterTemplate("Lamp", [](engine::Transform* parent) { return GameObject::Create("Lamp(Clone)", parent); });
    assets = &engine::Assets::Get();
  }
  void Frames(int n) { eng().StepFrames(n); }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto* go : engine::Engine::Current().AllObjects()) n += go->name() == name;
    return n;
  }
  engine::Assets* assets = nullptr;
};

TEST_F(AssetInstantiationTest, AwaiterOfAFinishedHandleCompletesAtOnceAndForgetsItsHandle) {
  auto h = assets->InstantiateAsync("Prop");
  Frames(1);
  ASSERT_TRUE(h.IsDone());
  auto awaiter = GetAwaiter(h);
  EXPECT_TRUE(awaiter.IsCompleted());
  EXPECT_EQ(awaiter.Status(), AwaiterStatus::Succeeded);
  EXPECT_EQ(awaiter.GetResult(), h.Result());
  EXPECT_EQ(awaiter.continuationAction, 0);
  EXPECT_FALSE(awaiter.handle.IsValid());
  EXPECT_TRUE(h.IsValid());  // forgetting is not releasing
}

TEST_F(AssetInstantiationTest, AwaiterOfAPendingHandleChecksItsUse) {
  auto h = assets->InstantiateAsync("Prop");
  auto awaiter = GetAwaiter(h);
  EXPECT_FALSE(awaiter.IsCompleted());
  try {
    awaiter.GetResult();
    FAIL() << "no error";
  } catch (const InvalidOperationException& ex) {
    EXPECT_STREQ(ex.what(), "Not yet completed.");
  }
  int ran = 0;
  awaiter.OnCompleted([&] { ++ran; });
  try {
    awaiter.UnsafeOnCompleted([&] { ++ran; });
    FAIL() << "no error";
  } catch (const InvalidOperationException& ex) {
    EXPECT_STREQ(ex.what(), "continuation is already registered.");
  }
  Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(awaiter.GetResult());
  EXPECT_EQ(awaiter.Status(), AwaiterStatus::Succeeded);
  EXPECT_EQ(awaiter.continuationAction, 0);
}

TEST_F(AssetInstantiationTest, AwaitedFailureGivesNoObjectAndNoError) {
  std::optional<bool> gotObject;
  auto body = [&]() -> engine::Task<void> {
    auto h = assets->InstantiateAsync("NoSuchTemplate");
    engine::Handle<GameObject> go = co_await GetAwaiter(h);
    gotObject = static_cast<bool>(go);
  };
  auto task = body();
  Frames(2);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsFaulted());
  EXPECT_EQ(gotObject, false);
}

TEST_F(AssetInstantiationTest, InstantiatorWaitsForTheFieldAndSurvivesQuickToggles) {
  auto grow = std::make_shared<FakeGrowManager>();
  eng().SetService<IGrowManager>(grow);
  auto* holder = GameObject::Create("holder");
  auto* inst = holder->AddComponent<AssetInstantiator>();
  inst->m_asset = "Prop";
  inst->SetEnabled(false);
  inst->SetEnabled(true);
  Frames(5);
  EXPECT_EQ(inst->CurrentInstance(), nullptr);  // the field has not grown yet

  grow->isLoaded = true;
  Frames(4);
  ASSERT_NE(inst->CurrentInstance(), nullptr);
  EXPECT_EQ(inst->CurrentInstance()->transform()->parent(), holder->transform());
  EXPECT_EQ(assets->RefCount("Prop"), 1);

  // Disabled while the next load runs: the load ends, then the disable releases what it made.
  inst->SetEnabled(false);
  Frames(3);
  EXPECT_EQ(inst->CurrentInstance(), nullptr);
  inst->SetEnabled(true);
  Frames(1);
  inst->SetEnabled(false);
  Frames(6);
  EXPECT_EQ(inst->CurrentInstance(), nullptr);
  EXPECT_EQ(Count("Prop(Clone)"), 0);
  EXPECT_EQ(assets->RefCount("Prop"), 0);
  EXPECT_EQ(inst->LoadSemaphoe().CurrentCount(), 1);

  inst->SetEnabled(true);
  Frames(4);
  EXPECT_NE(inst->CurrentInstance(), nullptr);
  EXPECT_EQ(Count("Prop(Clone)"), 1);
}

TEST_F(AssetInstantiationTest, InstantiatorWithoutAssetOrWithADeadOwnerMakesNothing) {
  auto* empty = GameObject::Create("empty")->AddComponent<AssetInstantiator>();
  auto* doomed = GameObject::Create("doomed");
  doomed->AddComponent<AssetInstantiator>()->m_asset = "Prop";
  Frames(2);  // the doomed one's load is under way
  engine::Destroy(doomed);
  Frames(6);
  EXPECT_EQ(empty->CurrentInstance(), nullptr);
  EXPECT_EQ(Count("Prop(Clone)"), 0);
  EXPECT_EQ(Count("Prop"), 0);
  EXPECT_EQ(assets->RefCount("Prop"), 0);
}

TEST_F(AssetInstantiationTest, GeneratorPlacesTemplatesInOrderAndReleasesThemBeforeDestroy) {
  auto* stage = GameObject::Create("stage");
  GameObject::Create("existing", stage->transform());
  auto* gen = stage->AddComponent<TemplateGenerator>();
  gen->templates = {"Lamp", "", "Prop", ""};
  Frames(3);
  ASSERT_TRUE(gen->StartOperation().IsCompletedSuccessfully());
  ASSERT_EQ(gen->instances().size(), 2u);
  auto& children = stage->transform()->children();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->gameObject()->name(), "existing");
  EXPECT_EQ(children[1]->gameObject()->name(), "Lamp");
  EXPECT_EQ(children[2]->gameObject()->name(), "Prop");
  EXPECT_EQ(assets->RefCount("Lamp") + assets->RefCount("Prop"), 2);

  gen->OnBeforeDestroy();
  Frames(1);
  EXPECT_TRUE(gen->instances().empty());
  EXPECT_EQ(stage->transform()->children().size(), 1u);
  EXPECT_EQ(assets->RefCount("Lamp") + assets->RefCount("Prop"), 0);
}

TEST_F(AssetInstantiationTest, GeneratorWithAFailingTemplateStoresNothing) {
  auto* stage = GameObject::Create("stage");
  auto* gen = stage->AddComponent<TemplateGenerator>();
  gen->templates = {"Lamp", "Missing"};
  Frames(3);
  EXPECT_TRUE(gen->StartOperation().IsFaulted());
  EXPECT_TRUE(gen->instances().empty());
  EXPECT_EQ(Count("Lamp"), 0);
  EXPECT_EQ(assets->RefCount("Lamp"), 0);
}

TEST_F(AssetInstantiationTest, LoadObjectPutsItsTemplateAtTheRootOnce) {
  auto* holder = GameObject::Create("holder");
  auto* loader = holder->AddComponent<LoadObject>();
  loader->m_ref = "Prop";
  auto* doomed = GameObject::Create("doomed")->AddComponent<LoadObject>();
  doomed->m_ref = "Lamp";
  Frames(1);  // both started; their instances come next frame
  engine::Destroy(doomed->gameObject());
  Frames(2);
  ASSERT_NE(loader->instance(), nullptr);
  EXPECT_EQ(loader->instance()->transform()->parent(), nullptr);
  EXPECT_EQ(Count("Prop(Clone)"), 1);
  EXPECT_EQ(Count("Lamp(Clone)"), 0);
}

}  // namespace
