// A story script opening a master-data message: the real bridge, the script target "Message" and the
// game's own message dialog, the same one the game code opens.
#include "StoryDialogFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "script/MessageDialogHandler.h"
#include "ui/dialogs/GenericDialog.h"
#include "ui/stages/BootScreens.h"

namespace storytest {
namespace {

class MessageScriptTest : public StoryDialogTest {
 protected:
  void SetUp() override {
    StoryDialogTest::SetUp();
    net::MstManager::SetMstPackage<net::MstMessagePackage>();
    net::MstManager::Instance().GetMstPackage<net::MstMessagePackage>()->Add(
        "1", R"({"id":"1","key":"coin_short","category":"YesNo","message":["{0} coins, need {1}"],)"
             R"("button":["Buy {1}","No"],"closeButton":false,"StartDate":"2020-01-01T00:00:00+09:00",)"
             R"("EndDate":"2099-12-31T23:59:59+09:00"})");
    ui::RegisterBootTemplates();
    scene.engine.SetService<boot::IBootScreens>(std::make_shared<ui::MessageDialogs>(scene.canvas->transform()));
    engine::GameObject::Create("Message")->AddComponent<script::MessageDialogHandler>();
    scene.Frames(2);
    scene.engine.StepUntil([&] { return js->IsReady(); }, 60);
  }
};

TEST_F(MessageScriptTest, TheScriptsMessageIsTheGamesDialogAndIsAnsweredWhenPressed) {
  const int call = Call("Message", "Open", "{messageId:'coin_short', values:['1','2']}");
  ui::GenericDialog* dialog = nullptr;
  ASSERT_TRUE(scene.engine.StepUntil([&] {
    dialog = scene.engine.FindObjectOfType<ui::GenericDialog>();
    return dialog && dialog->InOut()->isIn();
  }, 120));
  EXPECT_EQ(dialog->gameObject()->name(), "coin_short");
  auto* line = dialog->m_texts[0]->gameObject()->GetComponent<engine::Text>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), "1 coins, need 2");
  EXPECT_EQ(Reply(call), "-");
  auto* first = dialog->m_buttons[0]->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(first, nullptr);
  scene.Frames(30);
  first->Press();
  ASSERT_TRUE(RunUntilReplied(call));
  EXPECT_EQ(Reply(call), "undefined");
}

}  // namespace
}  // namespace storytest
