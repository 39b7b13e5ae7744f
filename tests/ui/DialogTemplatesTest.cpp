// The dialog loads go through the dynamic template manager for the names it holds, and release through it.
#include <gtest/gtest.h>

#include "boot/DynamicPrefabManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "ui/dialogs/DialogTemplates.h"

namespace {

// Two separate types, so each load must return the component asked for and the two templates
// cannot be mistaken for each other.
struct HeldScreen : engine::Component {};
struct LooseScreen : engine::Component {};

TEST(DialogTemplatesTest, ANameTheManagerHoldsIsItsInstanceAndIsReleasedThroughIt) {
  engine::Log::SetConsoleOutput(false);
  engine::Engine e;
  int made = 0;
  e.RegisterTemplate("Dialogs/Held", [&made](engine::Transform* parent) {
    ++made;
    auto* go = engine::GameObject::Create("Held", parent);
    go->AddComponent<HeldScreen>();
    return go;
  });
  e.RegisterTemplate("Loose", [](engine::Transform* parent) {
    auto* go = engine::GameObject::Create("Loose", parent);
    go->AddComponent<LooseScreen>();
    return go;
  });
  auto* manager = engine::GameObject::Create("DynamicPrefabManager")->AddComponent<boot::DynamicPrefabManager>();
  auto* managed = engine::GameObject::Create("DialogCanvas")->transform();
  auto* other = engine::GameObject::Create("OtherCanvas")->transform();
  auto* reg = engine::GameObject::Create("Register")->AddComponent<boot::DynamicPrefabRegister>();
  // The fields are filled after AddComponent but before the first frame, so the register has them
  // when that frame runs.
  reg->m_parent = managed;
  // Maps the name HeldScreen to the template Dialogs/Held. No template is registered as
  // HeldScreen, so a load that went past the manager would not find one.
  reg->m_prefabs = {{"HeldScreen", "Dialogs/Held"}};
  e.StepFrames(1);

  // Asks for `other` on purpose: the manager's own parent must win for a name it holds.
  engine::Task<HeldScreen*> load = ui::DialogTemplates::LoadTemplate<HeldScreen>("HeldScreen", other);
  ASSERT_TRUE(e.StepUntil([&] { return load.IsCompleted(); }, 30));
  HeldScreen* held = load.GetResult();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->transform()->parent(), managed) << "under the parent the manager was given";
  EXPECT_TRUE(manager->IsLoaded("HeldScreen"));
  EXPECT_TRUE(manager->Holds(held->gameObject()));
  ui::DialogTemplates::ReleaseTemplate(held);
  // Release may take some frames to finish, so the test steps until the manager reports the name
  // as unloaded.
  ASSERT_TRUE(e.StepUntil([&] { return !manager->IsLoaded("HeldScreen"); }, 30));
  // One instance in all: the load handed out the manager's object and did not build a second.
  EXPECT_EQ(made, 1);

  engine::Task<LooseScreen*> loose = ui::DialogTemplates::LoadTemplate<LooseScreen>("Loose", other);
  ASSERT_TRUE(e.StepUntil([&] { return loose.IsCompleted(); }, 30));
  ASSERT_NE(loose.GetResult(), nullptr);
  EXPECT_EQ(loose.GetResult()->transform()->parent(), other) << "any other name is made where asked";
  EXPECT_FALSE(manager->Holds(loose.GetResult()->gameObject()));
}

}  // namespace
