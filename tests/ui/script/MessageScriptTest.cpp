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

// Adds the message table and the game's message dialogs to the story scene, so that a script
// command and a direct game call go through the same dialogs.
class MessageScriptTest : public StoryDialogTest {
 protected:
  // The base setup comes first because it creates the script engine used at the end. The message
  // package is installed before records are added to it, since Add works on the installed package.
  void SetUp() override {
    StoryDialogTest::SetUp();
    net::MstManager::SetMstPackage<net::MstMessagePackage>();
    // Both records share the category YesNo, which the test with two open messages needs. {0} and
    // {1} are filled from the values sent with the command, and a button text may use them too.
    net::MstManager::Instance().GetMstPackage<net::MstMessagePackage>()->Add(
        "1", R"({"id":"1","key":"coin_short","category":"YesNo","message":["{0} coins, need {1}"],)"
             R"("button":["Buy {1}","No"],"closeButton":false,"StartDate":"2020-01-01T00:00:00+09:00",)"
             R"("EndDate":"2099-12-31T23:59:59+09:00"})");
    net::MstManager::Instance().GetMstPackage<net::MstMessagePackage>()->Add(
        "2", R"({"id":"2","key":"heart_comment","category":"YesNo","message":["Hearts are full"],)"
             R"("button":["Now","Later"],"closeButton":false,"StartDate":"2020-01-01T00:00:00+09:00",)"
             R"("EndDate":"2099-12-31T23:59:59+09:00"})");
    ui::RegisterBootTemplates();
    // Registered as the boot screens service, so boot::Screens() in the tests reaches the same
    // MessageDialogs object.
    scene.engine.SetService<boot::IBootScreens>(std::make_shared<ui::MessageDialogs>(scene.canvas->transform()));
    engine::GameObject::Create("Message")->AddComponent<script::MessageDialogHandler>();
    scene.Frames(2);
    scene.engine.StepUntil([&] { return js->IsReady(); }, 60);
  }
};

TEST_F(MessageScriptTest, TheScriptsMessageIsTheGamesDialogAndIsAnsweredWhenPressed) {
  const int call = Call("Message", "Open", "{messageId:'coin_short', values:['1','2']}");
  ui::GenericDialog* dialog = nullptr;
  // The dialog is created some frames after the command, so it is searched for again each frame
  // until it exists and has finished coming in.
  ASSERT_TRUE(scene.engine.StepUntil([&] {
    dialog = scene.engine.FindObjectOfType<ui::GenericDialog>();
    return dialog && dialog->InOut()->isIn();
  }, 120));
  // The dialog object carries the message key as its name, which the next test uses to tell two
  // dialogs apart.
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
  // The script's answer has no value: it tells that the message was closed, but not which button
  // was pressed.
  EXPECT_EQ(Reply(call), "undefined");
}

// Buttons count from 0 in the order of the record's texts, so 1 is "Later" in heart_comment. The
// index must exist in the dialog.
engine::Button* ChoiceOf(ui::GenericDialog* dialog, std::size_t index) {
  return dialog->m_buttons[index]->gameObject()->GetComponent<engine::Button>();
}

// Two open messages of one category used to share one dialog object: the second's text replaced the
// first's, and one press answered both.
TEST_F(MessageScriptTest, TwoMessagesOpenAtOnceEachKeepTheirTextAndAreAnsweredOnce) {
  const int call = Call("Message", "Open", "{messageId:'coin_short', values:['1','2']}");
  // Opened as game code does it, without the bridge; the task's result is the index of the pressed
  // button.
  engine::Task<int> game = boot::Screens()->OpenTask("heart_comment", {});
  // Accepts a dialog only when it has the name and is fully in, so the wait below ends when both
  // are on screen together.
  auto shown = [&](const char* name) -> ui::GenericDialog* {
    for (auto* d : scene.engine.FindObjectsOfType<ui::GenericDialog>())
      if (d->gameObject()->name() == name && d->InOut()->isIn()) return d;
    return nullptr;
  };
  ASSERT_TRUE(scene.engine.StepUntil([&] { return shown("coin_short") && shown("heart_comment"); }, 120));
  ui::GenericDialog* script = shown("coin_short");
  ui::GenericDialog* own = shown("heart_comment");
  ASSERT_NE(script, own);
  EXPECT_EQ(script->m_texts[0]->gameObject()->GetComponent<engine::Text>()->text(), "1 coins, need 2");
  EXPECT_EQ(own->m_texts[0]->gameObject()->GetComponent<engine::Text>()->text(), "Hearts are full");
  scene.Frames(40);
  ChoiceOf(own, 1)->Press();
  ASSERT_TRUE(scene.engine.StepUntil([&] { return game.IsCompleted(); }, 120));
  EXPECT_EQ(game.GetResult(), 1);
  // These frames give a wrongly shared press time to reach the script's call before it is checked.
  scene.Frames(30);
  EXPECT_EQ(Reply(call), "-") << "the other message still waits";
  ASSERT_NE(shown("coin_short"), nullptr);
  ChoiceOf(script, 0)->Press();
  ASSERT_TRUE(RunUntilReplied(call));
  scene.Frames(30);
  EXPECT_TRUE(scene.engine.FindObjectsOfType<ui::GenericDialog>(true).empty()) << "each dialog goes with its message";
}

}  // namespace
}  // namespace storytest
