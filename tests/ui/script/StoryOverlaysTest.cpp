/*
 * Tests the overlays that accompany a story scene: the wait for a tap, the console that shows a
 * spoken line, and the telop caption. They work together, since a console line is answered when
 * its tap wait ends and the console stays silent while the select dialog is open. The checks use
 * visibility, replies and the list of played sounds, because a tap, a timeout and a close from the
 * script can give the same reply and differ only in the sound.
 */
#include "StoryDialogFixture.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/presentation/UITextProcessor.h"

namespace storytest {
namespace {

using namespace engine;

// Stands in for the balloon manager: counts how often the floating balloons were closed.
class Balloons : public Component, public script::IFloatingBalloons {
 public:
  void CloseFloating() override { ++closed; }
  int closed = 0;
};

class StoryOverlaysTest : public StoryDialogTest {
 protected:
  // The overlay is active exactly while it shows, so this also covers its transitions and not only
  // the wait itself.
  bool Waiting() { return dialogs.waitForInput->gameObject()->activeSelf(); }
};

TEST_F(StoryOverlaysTest, TheWaitEndsOnATapOrTheAutoAdvanceOrAnExplicitTimeout) {
  struct Case {
    float autoSkip;
    std::string args;
    double endsAfter;  // seconds of game time; 0: only a tap ends it
  };
  // An explicit timeout takes precedence over the automatic advance: with 3 s set and timeout 5,
  // the wait lasts 5 s. With neither, it stays until a tap.
  const Case cases[] = {
      {0, "{}", 0},
      {3, "{}", 3},
      {3, "{timeout:5}", 5},
      {0, "{timeout:1.5}", 1.5},
  };
  for (const auto& c : cases) {
    app->SetAutoSkipTime(c.autoSkip);
    scene.sound->played.clear();
    const int n = Call("WaitForInput", "Wait", c.args);
    if (c.endsAfter == 0) {
      scene.Seconds(120);
      EXPECT_TRUE(Waiting()) << "no automatic advance: thirty days at most";
      EXPECT_EQ(Reply(n), "-");
      dialogs.waitForInput->TapArea()->Press();
      ASSERT_TRUE(RunUntilReplied(n));
      EXPECT_TRUE(Played("maru"));
    } else {
      // Checks both sides of the limit: for 1.5 s there is no answer after 1.3 s, and there is one
      // after 1.8 s.
      scene.Seconds(c.endsAfter - 0.2);
      EXPECT_EQ(Reply(n), "-") << c.args << " autoskip " << c.autoSkip;
      scene.Seconds(0.5);
      EXPECT_EQ(Reply(n), "undefined") << c.args << " autoskip " << c.autoSkip;
      EXPECT_FALSE(Played("maru")) << "a timeout is silent";
    }
    EXPECT_FALSE(Waiting());
  }
}

TEST_F(StoryOverlaysTest, CloseHidesTheWaitAtOnceAndANewWaitReplacesTheOld) {
  const int n = Call("WaitForInput", "Wait");
  scene.Seconds(0.3);
  ASSERT_TRUE(Waiting());
  Call("WaitForInput", "Close");
  scene.Frames(1);
  // Checked after two frames at most, too soon for a transition to have played out.
  EXPECT_FALSE(Waiting()) << "hidden without the out-transition";
  EXPECT_EQ(Reply(n), "undefined");
  EXPECT_FALSE(Played("maru"));

  const int first = Call("WaitForInput", "Wait");
  scene.Seconds(0.3);
  // The second wait ends the first, whose call is answered at once. Its own second starts anew, so
  // it still shows after 0.3 s and is gone after 1.3 s.
  const int second = Call("WaitForInput", "Wait", "{timeout:1}");
  scene.Frames(2);
  EXPECT_EQ(Reply(first), "undefined") << "the old wait ended";
  scene.Seconds(0.3);
  EXPECT_TRUE(Waiting()) << "the new one shows again";
  scene.Seconds(1);
  EXPECT_EQ(Reply(second), "undefined");
  EXPECT_FALSE(Waiting());
}

TEST_F(StoryOverlaysTest, TheConsoleShowsALineUntilTheTapWaitEnds) {
  auto* balloons = GameObject::Create("Balloons")->AddComponent<Balloons>();
  // Registered under the name by which the script side knows the balloon manager, so the console's
  // request to close the balloons reaches the counter.
  script::JavaScriptEngine::AddTarget(balloons, "BalloonManager");
  // The line's wait then ends without a tap after 3 s, which is why "maru" must not be heard at
  // the end.
  app->SetAutoSkipTime(3);
  Call("text", "SetColor", R"({text:[0.1,0.2,0.3,1],balloon:[1,0.9,0.8,1]})");
  const int n = Call("text", "Text", R"({msg:"Hello",label:"Nuvo"})");
  scene.Seconds(0.3);
  auto* console = dialogs.console;
  EXPECT_TRUE(console->gameObject()->activeSelf());
  EXPECT_EQ(console->TextMsg(), "Hello");
  EXPECT_EQ(console->LabelMsg(), "Nuvo");
  EXPECT_TRUE(console->m_image->gameObject()->activeSelf());
  EXPECT_EQ(console->TextColor(), Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(console->BalloonColor(), Color(1, 0.9f, 0.8f, 1));
  EXPECT_TRUE(Played("in1"));
  EXPECT_TRUE(Waiting());
  scene.Seconds(3);
  // The call was posted more than 3 s ago, so a few more frames have to be enough.
  ASSERT_TRUE(RunUntilReplied(n, 30));
  scene.Seconds(0.3);
  EXPECT_FALSE(console->gameObject()->activeSelf());
  EXPECT_EQ(balloons->closed, 1);
  EXPECT_FALSE(Played("maru"));

  // No label hides the label's image; a closed console still closes the floating balloons.
  Call("text", "Text", R"({msg:"Aside",noWait:true})");
  scene.Seconds(0.3);
  EXPECT_FALSE(console->m_image->gameObject()->activeSelf());
  EXPECT_FALSE(Waiting());
  Call("text", "Close");
  scene.Seconds(0.3);
  Call("text", "Close");
  // One close came from the end of the first line, one from the Close of the open console and one
  // from the Close after it, which makes three.
  EXPECT_EQ(balloons->closed, 3);
  // The console is the bridge's text display: speakers find it by its face.
  EXPECT_EQ(foundation::ScriptRegistry::Get().GetTarget<script::IBalloon>(), static_cast<script::IBalloon*>(console));
  EXPECT_EQ(foundation::ScriptRegistry::Get().GetTarget<script::ITapWait>(),
            static_cast<script::ITapWait*>(dialogs.waitForInput));
}

TEST_F(StoryOverlaysTest, TheConsoleIsSilentWhileTheSelectDialogShows) {
  const int select = Call("select", "Select", R"({select:["a"]})");
  scene.Seconds(0.3);
  // The list is cleared after the select dialog is in, so only the console's own sounds could show
  // up below.
  scene.sound->played.clear();
  Call("text", "Open");
  scene.Seconds(0.3);
  Call("text", "Close");
  scene.Seconds(0.3);
  EXPECT_FALSE(Played("in1"));
  EXPECT_FALSE(Played("out1"));
  // Ends the pending select call, so no wait is left running when the test finishes.
  Call("select", "Close");
  ASSERT_TRUE(RunUntilReplied(select));
}

TEST_F(StoryOverlaysTest, TheTelopShowsItsLineAndKeepsItsFontWhenALoadFails) {
  auto* telop = dialogs.telop;
  Call("telop", "SetColor", R"({c:[1,1,0,1]})");
  Call("telop", "SetRect", R"({rect:[10,20,300,40]})");
  Call("telop", "Text", R"({msg:"Chapter 1"})");
  scene.Seconds(0.5);
  EXPECT_TRUE(telop->gameObject()->activeSelf());
  EXPECT_EQ(telop->text()->text(), "Chapter 1");
  EXPECT_EQ(telop->text()->color(), Color(1, 1, 0, 1));
  // The starting font is kept for comparison: the failed load must answer with an error and leave
  // this font in place.
  const std::string start = telop->orgFont();
  const int missing = Call("telop", "Font", R"({fontName:"NoSuchFont"})");
  ASSERT_TRUE(RunUntilReplied(missing));
  EXPECT_NE(Reply(missing).find("err"), std::string::npos);
  EXPECT_EQ(telop->text()->font(), start);
  const int back = Call("telop", "Font", R"({fontName:""})");
  ASSERT_TRUE(RunUntilReplied(back));
  EXPECT_EQ(Reply(back), "undefined");
  EXPECT_EQ(telop->text()->font(), start);
  Call("telop", "Close");
  scene.Seconds(0.5);
  EXPECT_FALSE(telop->gameObject()->activeSelf());
}

}  // namespace
}  // namespace storytest
