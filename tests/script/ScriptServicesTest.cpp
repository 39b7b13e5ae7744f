/*
 * Drives the script bridge's services and checks what comes back. Handler tests post messages from
 * a small page, let a frame run, and then compare the recorded replies with the state of native
 * objects. Storage tests call the component directly and look at the app state behind it. Dialog
 * tests put a fake screen service under the real message handler and feed it presses. Time moves
 * only when a test steps frames, so the number of steps before an assertion is part of what is
 * being checked.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/services/WebView.h"
#include "engine/ui/Selectable.h"
#include "foundation/core/JsonWriter.h"
#include "net/masterdata/MstManager.h"
#include "net/masterdata/MstRecords.h"
#include "script/JsonStorage.h"
#include "foundation/core/CompositeFormat.h"
#include "script/MessageDialogHandler.h"
#include "script/ScriptInterfaces.h"
#include "script/Wipe.h"
#include "tests/foundation/AppStateFixture.h"
#include "tests/script/ScriptTestSupport.h"

namespace script::test {
namespace {

using foundation::JsonNode;
using foundation::JsonValue;

// ---- value watches and special commands ----

class Lamp : public engine::Component, public foundation::IScriptTarget, public IActiveControl {
 public:
  void SetActive(bool value) override { lit = value; }
  bool GetActive() override { return lit; }
  const foundation::ScriptBinding& GetBinding() const override {
    // One binding serves the outer and the inner lamp, since the static is built on the first
    // call. The child getter therefore takes the lamp as self instead of capturing one.
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("Lamp")
            .Field("level", &Lamp::level)
            .Child<Lamp>("inner", [](Lamp& self) { return foundation::ScriptRef(self.inner); });
    return binding;
  }
  bool lit = false;
  int level = 0;
  Lamp* inner = nullptr;
};

// The scene is LampObject (Lamp) > Bulb (Lamp) > Switch (Button). Only the outer lamp is
// registered as a target, so scripts reach the inner one by path: through the member, as in
// inner/level, or through the scene, as in Bulb/Lamp/level.
class HandlerTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    auto* go = engine::GameObject::Create("LampObject");
    lamp = go->AddComponent<Lamp>();
    auto* child = engine::GameObject::Create("Bulb", go->transform());
    lamp->inner = child->AddComponent<Lamp>();
    lamp->inner->level = 9;
    button = engine::GameObject::Create("Switch", child->transform())->AddComponent<engine::Button>();
    JavaScriptEngine::AddTarget(lamp, "Lamp");
    // The page is loaded by this frame, so the fired list can't be created before it.
    Boot();
    Eval("globalThis.fired = [];");
  }
  Lamp* lamp = nullptr;
  engine::Button* button = nullptr;
};

// The write goes through the scene path and the read of 9 through the member path, yet both end at
// the same inner lamp. Failures come back as an err object in the reply, so one bad call doesn't
// stop the calls after it.
TEST_F(HandlerTest, ValuesAreReadAndWrittenAlongMemberPaths) {
  Post("call('Lamp','GetValue',{target:'level'}); call('Lamp','GetValue',{target:'inner/level'});"
       "call('Lamp','SetValue',{target:'Bulb/Lamp/level', value:4}); call('Lamp','GetValue',{target:'nope'});"
       "call('Lamp','GetValue',{}); call('Ghost','GetValue',{target:'x'})");
  EXPECT_EQ(lamp->inner->level, 4);
  EXPECT_EQ(Eval("replies.map(r => JSON.stringify(r.value)).join('|')"),
            "0|9|true|{\"err\":\"GetValue(Lamp): メンバ（nope）がありません。\"}|"
            "{\"err\":\"GetValue(Lamp): target 指定がありません。\"}|{\"err\":\"Ghost is not found.\"}");
}

// A watch compares values as frames run: 0 to 5 and back to 0 between two frames leaves nothing to
// see. The change to 6 fires the callback and uses the watch up, so the later 7 adds no second
// entry and the count is 0.
TEST_F(HandlerTest, AWatchReportsALastingChangeOnceAndNotAChangeRevertedWithinTheFrame) {
  Post("call('Lamp','OnValueChanged',{target:'level', callback:\"fired.push('level')\"})");
  lamp->level = 5;
  lamp->level = 0;  // back before the frame ends
  eng.StepFrames(2);
  EXPECT_EQ(Eval("fired.join()"), "");
  lamp->level = 6;
  eng.StepFrames(1);
  lamp->level = 7;
  eng.StepFrames(2);
  EXPECT_EQ(Eval("fired.join()"), "level");
  EXPECT_EQ(handler->WatchCount(), 0u);
}

// Watches are told apart by their target text, so the second call takes the place of the first and
// only b is pushed. That firing removes the watch; c is then registered anew and cancelled by the
// call that has no callback, which is still answered with true.
TEST_F(HandlerTest, ASecondWatchOfTheSameTextReplacesTheFirstAndNoCallbackCancels) {
  Post("call('Lamp','OnValueChanged',{target:'level', callback:\"fired.push('a')\"});"
       "call('Lamp','OnValueChanged',{target:'level', callback:\"fired.push('b')\"})");
  EXPECT_EQ(handler->WatchCount(), 1u);
  lamp->level = 1;
  eng.StepFrames(1);
  EXPECT_EQ(Eval("fired.join()"), "b");
  Post("call('Lamp','OnValueChanged',{target:'level', callback:\"fired.push('c')\"}); "
       "call('Lamp','OnValueChanged',{target:'level'})");
  EXPECT_EQ(handler->WatchCount(), 0u);
  EXPECT_EQ(Eval("replies[replies.length - 1].value"), "true");
}

// Both presses arrive before a frame runs, and the callback still runs once.
TEST_F(HandlerTest, AButtonWatchFiresOnItsFirstPress) {
  Post("call('Lamp','OnValueChanged',{target:'Bulb/Button', callback:\"fired.push('pressed')\"})");
  button->onClick().OnNext({});
  button->onClick().OnNext({});
  eng.StepFrames(1);
  EXPECT_EQ(Eval("fired.join()"), "pressed");
}

// Without a target the call goes to the lamp's own control and changes lit; with Bulb it switches
// the scene object itself. Exists answers false for a missing path or an unknown target, whereas
// SetActive on a missing path is an error.
TEST_F(HandlerTest, ActiveStateGoesThroughTheControlOrTheSceneObject) {
  Post("call('Lamp','SetActive',{value:true}); call('Lamp','GetActive');"
       "call('Lamp','SetActive',{value:false, target:'Bulb'}); call('Lamp','GetActive',{target:'Bulb'});"
       "call('Lamp','Exists',{target:'Bulb/Switch'}); call('Lamp','Exists',{target:'Bulb/None'}); call('Ghost','Exists');"
       "call('Lamp','SetActive',{value:true, target:'None'})");
  EXPECT_TRUE(lamp->lit);
  EXPECT_FALSE(lamp->inner->gameObject()->activeSelf());
  EXPECT_EQ(Eval("replies.map(r => JSON.stringify(r.value)).join('|')"),
            "true|true|true|false|true|false|false|{\"err\":\"SetActive(Lamp): メンバ（None）がありません。\"}");
}

// The file address is answered with true like the web address, so the reply can't tell them apart;
// the recorded requests show that it never reached the web view.
TEST_F(HandlerTest, TheApplicationAnswersAndOpensOnlyWebAddresses) {
  auto view = std::make_shared<engine::RecordingWebView>();
  eng.SetService<engine::IWebView>(view);
  Post("call('Application','version'); call('Application','OpenURL',{url:'https://127.0.0.1/news'});"
       "call('Application','OpenURL',{url:'file:///etc/passwd'}); call('Application','anything')");
  ASSERT_EQ(view->requests.size(), 1u);
  EXPECT_EQ(view->requests[0].url, "https://127.0.0.1/news");
  EXPECT_EQ(Eval("replies.map(r => JSON.stringify(r.value)).join('|')"), "\"1.0.0\"|true|true|true");
}

TEST_F(HandlerTest, SceneReportsSetTheFlagsInAnyOrder) {
  Post("call('ScriptScene','Initialized')");
  EXPECT_TRUE(sceneManager->IsReady);
  EXPECT_FALSE(sceneManager->IsLoaded);
  bool loaded = false;
  // The lambda captures nothing and takes the flag as a parameter, because the lambda object is
  // gone after this statement while the coroutine is still waiting. Parameters live in the
  // coroutine's own frame; a capture would dangle.
  [](bool& done) -> engine::Task<void> {
    co_await JsSceneManager::WaitForLoaded();
    done = true;
  }(loaded).Forget();
  eng.StepFrames(1);
  EXPECT_FALSE(loaded);
  Post("call('ScriptScene','Loaded'); call('ScriptScene')");
  eng.StepFrames(1);
  EXPECT_TRUE(loaded);
  EXPECT_EQ(Eval("JSON.stringify(replies[2].value)"), "{\"err\":\"ScriptScene: cmd is missing.\"}");
}

// ---- the wipe ----

class FakeFade : public IScreenFade {
 public:
  void FadeIn() override { calls.push_back("in"); }
  void FadeOut() override { calls.push_back("out"); }
  // Three frames are long enough to tell a reply sent at once from one that waits for the fade.
  engine::Task<void> WaitForFade() override { co_await engine::DelayFrame(3); }
  std::vector<std::string> calls;
};

TEST_F(HandlerTest, AWipeWithoutWaitIsAnsweredAtOnceAndOtherwiseAfterTheFade) {
  auto fade = std::make_shared<FakeFade>();
  eng.SetService<IScreenFade>(fade);
  root->AddComponent<Wipe>();
  // The page is already running here, so the newly added component gets a frame of its own before
  // the first message.
  eng.StepFrames(1);
  Post("call('Wipe','In',{noWait:true})");
  EXPECT_EQ(Eval("replies.length"), "1");
  Post("call('Wipe','Out',{style:3, duration:9})");
  // Post has already run one frame, but the fade takes three, so the second reply is still due.
  EXPECT_EQ(Eval("replies.length"), "1");
  eng.StepFrames(3);
  EXPECT_EQ(Eval("replies.length"), "2");
  EXPECT_EQ(fade->calls, (std::vector<std::string>{"in", "out"}));
}

// ---- storage ----

class StorageTest : public ::test::AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    App();
    storage = engine::GameObject::Create("Storage")->AddComponent<JsonStorage>();
    eng().StepFrames(2);
  }
  JsonNode Node(const char* json) { return JsonNode::Parse(json); }
  std::string Loaded(const std::string& key) {
    auto v = storage->Load(key);
    if (!v) return "<none>";
    std::string out;
    foundation::WriteJsonValue(out, *v);
    return out;
  }
  JsonStorage* storage = nullptr;
};

// A number saved under a free key comes back as text, so 5 reaches the page as "5", while a list
// arrives as a real array. An empty node is refused with an exception.
TEST_F(StorageTest, FreeValuesReadBackAsTextAndReachThePageAsData) {
  storage->Save("count", Node("5"));
  storage->Save("list", Node("[1,2]"));
  storage->Save("name", Node("\"Tavi\""));
  EXPECT_EQ(JavaScriptEngine::SuccessText(1, storage->Load("count")), "next(1,\"5\")");
  EXPECT_EQ(JavaScriptEngine::SuccessText(1, storage->Load("list")), "next(1,[1,2])");
  EXPECT_EQ(JavaScriptEngine::SuccessText(1, storage->Load("name")), "next(1,\"Tavi\")");
  EXPECT_FALSE(storage->Load("never"));
  EXPECT_THROW(storage->Save("count", JsonNode()), foundation::NullReferenceException);
}

// The key matches an app state member, so the value lands there and reads back as the number 12,
// not as the text a free key would give.
TEST_F(StorageTest, MemberKeysReachTheAppStateWithoutRegardToCase) {
  storage->Save("puzzlelevel", Node("12"));
  EXPECT_EQ(App().PuzzleLevel(), 12);
  EXPECT_EQ(Loaded("PUZZLELEVEL"), "12");
}

// Inside a transaction Load still returns the committed "1" although 2 and 3 are staged; the
// commit then applies 3. Free keys and app state members are staged alike, and lazy write-back is
// on just until the commit or rollback.
TEST_F(StorageTest, ACommitAppliesTheLastStagedValueOnceAndARollbackNothing) {
  storage->Save("flag", Node("1"));
  storage->StartTransaction();
  EXPECT_TRUE(foundation::SaveData::Instance().LazyWriteBack());
  storage->Save("flag", Node("2"));
  storage->Save("flag", Node("3"));
  storage->Save("PuzzleLevel", Node("4"));
  EXPECT_EQ(Loaded("flag"), "\"1\"");
  storage->Commit();
  EXPECT_EQ(Loaded("flag"), "\"3\"");
  EXPECT_EQ(App().PuzzleLevel(), 4);
  EXPECT_FALSE(foundation::SaveData::Instance().LazyWriteBack());

  storage->StartTransaction();
  storage->Save("flag", Node("9"));
  storage->Save("PuzzleLevel", Node("9"));
  storage->Rollback();
  EXPECT_EQ(Loaded("flag"), "\"3\"");
  EXPECT_EQ(App().PuzzleLevel(), 4);
  EXPECT_FALSE(storage->InTransaction());
  EXPECT_FALSE(foundation::SaveData::Instance().LazyWriteBack());
}

// ---- message dialogs ----

// The game's message dialogs as the handler reaches them: what was asked, and presses answered in turn.
class FakeScreens : public boot::IBootScreens, public boot::IToggleDialog {
 public:
  engine::Task<int> OpenTask(std::string messageId, std::vector<std::string> values) override {
    co_return co_await ToggleTask(std::move(messageId), 0, nullptr, std::move(values));
  }
  // Stays open until a press is accepted. Without a callback the first press closes it; with one,
  // a false result sends the loop back to wait for the next press, and the toggle value the
  // callback set is handed to that next call.
  engine::Task<int> ToggleTask(std::string messageId, int firstValue, ToggleCallback callback,
                               std::vector<std::string> values) override {
    opened.push_back(messageId);
    lastValues = values;
    toggle = firstValue;
    int pressed = -1;
    for (;;) {
      co_await engine::WaitUntil([this] { return !presses.empty(); });
      pressed = presses.front();
      presses.pop_front();
      if (!callback) break;
      if (co_await callback(*this, pressed, toggle)) break;
    }
    closed = true;
    co_return pressed;
  }
  engine::Task<int> NoticeTask(std::string, std::vector<std::string>) override { co_return -1; }
  engine::Task<void> WebViewTask(std::string, std::string) override { co_return; }
  std::unique_ptr<net::IProgressBar> MakeProgressBar(engine::Image*, engine::Text*, std::vector<float>) override {
    return nullptr;
  }
  int ToggleValue() const override { return toggle; }
  void SetToggleValue(int value) override { toggle = value; }

  std::vector<std::string> opened, lastValues;
  std::deque<int> presses;
  int toggle = 0;
  bool closed = false;
};

class MessageTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    net::MstManager::SetMstPackage<net::MstMessagePackage>();
    // The record is filed under 1, but the tests ask for it by its key, coin_short.
    net::MstManager::Instance().GetMstPackage<net::MstMessagePackage>()->Add(
        "1", R"({"id":"1","key":"coin_short","category":"Default","message":["{0} coins, need {1}"],)"
             R"("button":["Buy {1}","No"],"closeButton":true,"StartDate":"2020-01-01T00:00:00+09:00",)"
             R"("EndDate":"2099-12-31T23:59:59+09:00"})");
    eng.SetService<boot::IBootScreens>(screens);
    handler = root->AddComponent<MessageDialogHandler>();
    Boot();
  }
  // Hides the base fixture's handler of the same name, so in these tests handler means the dialog
  // handler.
  MessageDialogHandler* handler = nullptr;
  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
};

// The request is checked before any frame is stepped, so the task must run up to its wait for a
// press as soon as it is called. The press of -1 comes back unchanged as the result.
TEST_F(MessageTest, TheGamesMessageDialogAnswersThePressAndAnUnknownIdFails) {
  auto task = handler->OpenTask("coin_short", {"3", "10"});
  EXPECT_EQ(screens->opened, (std::vector<std::string>{"coin_short"}));
  EXPECT_EQ(screens->lastValues, (std::vector<std::string>{"3", "10"}));
  screens->presses.push_back(-1);
  eng.StepFrames(3);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), -1);
  EXPECT_THROW(handler->OpenTask("missing").GetResult(), foundation::InvalidOperationException);
}

TEST_F(MessageTest, ACallbackThatRefusesAPressKeepsTheDialogOpen) {
  std::vector<int> seen;
  auto task = handler->ToggleTask(
      "coin_short", 2,
      [&](boot::IToggleDialog& d, int button, int toggle) -> engine::Task<bool> {
        // Packs both arguments into one number: press 0 with toggle 2 gives 2, then press 1 with
        // the raised toggle 3 gives 13.
        seen.push_back(button * 10 + toggle);
        d.SetToggleValue(toggle + 1);
        co_return button == 1;
      },
      {});
  screens->presses = {0};
  eng.StepFrames(2);
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_FALSE(screens->closed);
  screens->presses = {1};
  eng.StepFrames(2);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.GetResult(), 1);
  EXPECT_EQ(seen, (std::vector<int>{2, 13}));
}

// No reply is sent while the dialog is open. The final one has an id but no value key, which the
// page records when next is called with a single argument; the pressed button isn't passed on.
TEST_F(MessageTest, AScriptsOpenIsAnsweredAfterTheDialogClosedWithoutAValue) {
  Post("call('Message','Open',{messageId:'coin_short', values:['1','2']})");
  EXPECT_EQ(screens->lastValues, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(Replies(), "[]");
  screens->presses.push_back(0);
  eng.StepFrames(4);
  EXPECT_EQ(Replies(), "[{\"id\":1}]");
}

// Doubled braces come out as literal single ones, and an index past the given values, here {2}
// with two values, is left as written.
TEST(FormatMessage, PlaceholdersTakeTheirValues) {
  EXPECT_EQ(foundation::FormatMessage("{1} and {0}, {{0}}, {2}", {"a", "b"}), "b and a, {0}, {2}");
}

}  // namespace
}  // namespace script::test
