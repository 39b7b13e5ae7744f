/*
 * Opens the field map from a script call, ends it by a button, the back key or the shield, and
 * checks the reply, the field changes asked of the menu and the sound. Open loads a new map each
 * time, because a map is gone a frame after it has replied. The number Open returns identifies the
 * script call and is what the wait and the reply are looked up by.
 */
#include "StoryDialogFixture.h"

#include "engine/ui/Selectable.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/ShieldScreen.h"
#include "ui/script/FieldMap.h"

namespace storytest {
namespace {

using namespace engine;

// The map's host: it reports a field that the test sets and records requests without acting on
// them, so the current field changes only when a test writes it.
class Menu : public Component, public ui::IFieldMapHost {
 public:
  std::string FieldName() const override { return field; }
  void ChangeFieldRequest(const std::string& name) override { requests.push_back(name); }
  std::string field = "Field";
  std::vector<std::string> requests;
};

class FieldMapTest : public StoryDialogTest {
 protected:
  void SetUp() override {
    // The base must run first, since the scene and the script engine are used right after it.
    StoryDialogTest::SetUp();
    menu = GameObject::Create("MainMenu")->AddComponent<Menu>();
    script::JavaScriptEngine::AddTarget(menu, "MainMenu");
    ui::StoryDialogBuilder::RegisterFieldMapTemplate(3);
    // The hook has to exist before a map is opened, as OnOpenTrigger reports the map's name
    // through it.
    Eval("globalThis.triggers = []; globalThis.onTrigger = (n) => triggers.push(n);");
  }
  // Loads the map as the main menu does and opens it from the script.
  int Open() {
    auto load = ui::DialogTemplates::LoadTemplate<ui::FieldMap>(ui::FieldMap::PrefabName, scene.canvas->transform());
    EXPECT_TRUE(scene.Finish(load));
    map = load.GetResult();
    map->OnOpenTrigger();
    const int n = Call("FieldMap", "Show");
    scene.Seconds(0.7);
    return n;
  }
  Menu* menu = nullptr;
  // A handle turns false once its object is destroyed, which lets the tests check that the map is
  // gone; a raw pointer would dangle.
  Handle<ui::FieldMap> map;
};

TEST_F(FieldMapTest, TheChosenButtonMovesBetweenTheFieldsAndGoesToTheScript) {
  struct Case {
    std::string field;
    int press;  // -2 close button, -1 room button, k area k
    std::string reply;
    std::vector<std::string> requests;
  };
  // An area replies with its index plus one, the room with 0 and closing with -1. A request is
  // made only when the field really changes: area 1 asks for "Field" from the room, while area 2
  // asks for nothing when already in the field.
  const Case cases[] = {
      {"Room", 1, "2", {"Field"}},
      {"Field", -1, "0", {"Room"}},
      {"Field", 2, "3", {}},
      {"Field", -2, "-1", {}},
  };
  for (const auto& c : cases) {
    menu->field = c.field;
    // The menu and the sound list are shared by all the cases, so the records of the one before
    // are cleared.
    menu->requests.clear();
    scene.sound->played.clear();
    const int n = Open();
    EXPECT_EQ(Eval("triggers[triggers.length - 1]"), "FieldMap");
    ASSERT_TRUE(map);
    // The room button is disabled while the player is already in the room.
    EXPECT_EQ(map->m_roomButton->interactable(), c.field != "Room");
    if (c.press == -2) map->m_closeButton->Press();
    else if (c.press == -1) map->m_roomButton->Press();
    else map->m_areaButtons[static_cast<std::size_t>(c.press)]->Press();
    ASSERT_TRUE(RunUntilReplied(n)) << c.press;
    EXPECT_EQ(Reply(n), c.reply);
    EXPECT_EQ(menu->requests, c.requests) << c.press;
    // The sound belongs to a choice; closing is silent.
    EXPECT_EQ(Played("maru"), c.press != -2);
    scene.Frames(1);
    EXPECT_FALSE(map) << "the map releases its own instance";
  }
}

TEST_F(FieldMapTest, TheBackKeyOrTheShieldCloseWithoutAChange) {
  // Both ways out must look to the script exactly like the close button: -1, no request and no
  // sound.
  for (bool back : {true, false}) {
    menu->requests.clear();
    scene.sound->played.clear();
    const int n = Open();
    if (back) scene.PressBack();
    else ui::ShieldScreen::shieldObject()->GetComponent<Button>()->Press();
    ASSERT_TRUE(RunUntilReplied(n));
    EXPECT_EQ(Reply(n), "-1");
    EXPECT_TRUE(menu->requests.empty());
    EXPECT_FALSE(Played("maru"));
    scene.Frames(1);
    EXPECT_FALSE(map);
  }
}

}  // namespace
}  // namespace storytest
