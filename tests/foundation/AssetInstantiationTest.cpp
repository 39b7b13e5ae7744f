/*
 * Checks that objects made from templates arrive through handles, awaiters and the LoadObject
 * component in the right frame and number. Instantiation finishes on a later frame, so tests step
 * the engine between the request and the result. The awaiter is tried on finished, pending and
 * failed handles, the last from inside a coroutine.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/GameObject.h"
#include "engine/assets/Assets.h"
#include "foundation/presentation/AsyncOperationHandleAwaiter.h"
#include "foundation/presentation/LoadObject.h"

using namespace foundation;
using engine::GameObject;

namespace {

using InstanceHandle = engine::AsyncOperationHandle<engine::Handle<GameObject>>;

class AssetInstantiationTest : public test::EngineTest {
 protected:
  void SetUp() override {
    test::EngineTest::SetUp();
    engine::Log::SetConsoleOutput(false);
    // The clone suffix keeps the instances apart from other objects when Count looks for them by
    // name.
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
  // Zero means that no continuation is registered. The awaiter lets go of its own handle, while
  // the caller's handle stays valid and still has to be released by its owner.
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
  // An awaiter takes a single continuation. The second is refused with an exception and must not
  // run, which is why the count ends at 1 and not 2.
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
  // Empty until the coroutine gets past its await, so a body that never resumed is told apart from
  // one that received no object.
  std::optional<bool> gotObject;
  // The lambda is kept in a variable because the coroutine reads its captures from the lambda
  // object after suspending; calling a temporary would leave them dangling.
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

TEST_F(AssetInstantiationTest, LoadObjectPutsItsTemplateAtTheRootOnce) {
  auto* holder = GameObject::Create("holder");
  auto* loader = holder->AddComponent<LoadObject>();
  loader->m_ref = "Prop";
  auto* doomed = GameObject::Create("doomed")->AddComponent<LoadObject>();
  doomed->m_ref = "Lamp";
  Frames(1);  // both started; their instances come next frame
  // The loader goes while its request is still pending. No Lamp may be left behind, since nobody
  // would remain to own it.
  engine::Destroy(doomed->gameObject());
  Frames(2);
  ASSERT_NE(loader->instance(), nullptr);
  // The instance has no parent, so it does not hang under the holder that asked for it.
  EXPECT_EQ(loader->instance()->transform()->parent(), nullptr);
  EXPECT_EQ(Count("Prop(Clone)"), 1);
  EXPECT_EQ(Count("Lamp(Clone)"), 0);
}

}  // namespace
