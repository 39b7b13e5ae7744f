/*
 * Runs page code in the real script engine and checks how its calls reach C++ targets and how the
 * answers come back. A call gets the next id, is posted over the bridge, is looked up by target
 * and operation name, and is answered through the page's next function with that id. The tests
 * send with Post, read the page's state back with Eval and Replies, and look for errors with
 * Logged. Some results need engine frames: routines, timers and targets whose template must load
 * first. The queueing tests build runtimes of their own, whose message sinks call back into them.
 */
#include <gtest/gtest.h>

#include "boot/DynamicPrefabManager.h"
#include "engine/Task.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "tests/script/ScriptTestSupport.h"

namespace script::test {
namespace {

// A target with one operation for each kind of answer: none, a bool, a text, a sum of converted
// arguments, a late result and an exception.
class Probe : public engine::Component, public foundation::IScriptTarget {
 public:
  void Nothing() { ++calls; }
  bool Yes() { return true; }
  std::string Text() { return text; }
  // As bound below, a is required and b defaults to 2: {a:3} gives 5, {a:3,b:4} gives 7, and {} is
  // refused because a is missing.
  int Add(int a, int b) { return a + b; }
  // Suspends for the given number of frames, so its answer cannot go out with those of the same
  // message batch.
  engine::Task<int> Later(int frames) {
    co_await engine::DelayFrame(frames);
    co_return 7;
  }
  void Boom() { throw std::runtime_error("boom"); }
  const foundation::ScriptBinding& GetBinding() const override {
    // Built on the first call and shared by all probes; it holds member pointers, not an instance.
    static const foundation::ScriptBinding binding = foundation::ScriptBinding("Probe")
                                                         .Op("Nothing", &Probe::Nothing)
                                                         .Op("Yes", &Probe::Yes)
                                                         .Op("Text", &Probe::Text)
                                                         .Op("Add", &Probe::Add, {"a", {"b", 2}})
                                                         .Op("Later", &Probe::Later, {"frames"})
                                                         .Op("Boom", &Probe::Boom)
                                                         .Field("value", &Probe::value)
                                                         .Field("text", &Probe::text);
    return binding;
  }
  int calls = 0;
  int value = 0;
  std::string text = "abc";
};

class JavaScriptEngineTest : public ScriptFixture {
 protected:
  void SetUp() override {
    ScriptFixture::SetUp();
    probe = engine::GameObject::Create("ProbeObject")->AddComponent<Probe>();
    JavaScriptEngine::AddTarget(probe, "Probe");
    Boot();
  }
  // Not owned here: the component belongs to its GameObject, and one test destroys it.
  Probe* probe = nullptr;
};

TEST_F(JavaScriptEngineTest, RepliesFollowTheValueTable) {
  struct Case {
    std::string text;  // what Probe.Text returns
    std::string reply;
  };
  // A text that is a complete JSON list, object or quoted string goes out as it is; other text is
  // escaped into a string. "[1,2" lacks its bracket and so is sent as text, and an empty text
  // sends no value. The explicit length of 7 in the last row (3 + 1 + 3) keeps the NUL and what
  // follows it.
  const Case cases[] = {
      {"", "next(1)"},
      {"abc", "next(1,\"abc\")"},
      {"[1,2]", "next(1,[1,2])"},
      {"{\"a\":1}", "next(1,{\"a\":1})"},
      {"\"quoted\"", "next(1,\"quoted\")"},
      {"say \"hi\"\\", "next(1,\"say \\\"hi\\\"\\\\\")"},
      {"[1,2", "next(1,\"[1,2\")"},
      {"line\nbreak", "next(1,\"line\\nbreak\")"},
      // Looks like a list up to a NUL: a text, or the frame's whole reply list would not read.
      {std::string("[1]\0[2]", 7), "next(1,\"[1]\\u0000[2]\")"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JavaScriptEngine::SuccessText(1, foundation::JsonValue(c.text)), c.reply) << c.text;
  EXPECT_EQ(JavaScriptEngine::SuccessText(2, std::nullopt), "next(2)");
  EXPECT_EQ(JavaScriptEngine::SuccessText(2, foundation::JsonValue(true)), "next(2,true)");
  EXPECT_EQ(JavaScriptEngine::ErrorText(3, "X is not found."), "next(3,{ err: \"X is not found.\" })");
}

TEST_F(JavaScriptEngineTest, ThePageGetsEachAnswerThroughTheRealEngine) {
  probe->text = "say \"hi\"";
  Post("call('Probe','Nothing'); call('Probe','Yes'); call('Probe','Text'); call('Nope','Any'); "
       "call('Probe','Fly'); call('Probe','Add',{a:3}); call('Probe','Add',{a:3,b:4}); call('Probe','Add',{})");
  EXPECT_EQ(probe->calls, 1);
  // Ids follow the order of the calls. A failed call is answered in its place with an err object
  // and does not hold up the rest, and an operation that returns nothing leaves out the value key.
  EXPECT_EQ(Replies(),
            "[{\"id\":1},{\"id\":2,\"value\":true},{\"id\":3,\"value\":\"say \\\"hi\\\"\"},"
            "{\"id\":4,\"value\":{\"err\":\"Nope is not found.\"}},{\"id\":5,\"value\":{\"err\":\"Probe.Fly is not found.\"}},"
            "{\"id\":6,\"value\":5},{\"id\":7,\"value\":7},{\"id\":8,\"value\":{\"err\":\"Probe.Add(a) is not given.\"}}]");
  // The text arrived as data, not as code.
  EXPECT_EQ(Eval("typeof replies[2].value"), "string");
}

TEST_F(JavaScriptEngineTest, AnUnconvertibleArgumentIsLoggedAndTakesTheDefault) {
  // A text that is no number reads as 0; a null does not convert, is logged and takes the default.
  Post("call('Probe','Add',{a:1,b:'many'}); call('Probe','Add',{a:1,b:null}); call('Probe','Add',{a:null,b:1})");
  // 1 + 0 = 1 for 'many' and 1 + 2 = 3 for the null b. A null a has no default to fall back on, so
  // that call is answered with an error.
  EXPECT_EQ(Eval("replies.map(r => JSON.stringify(r.value)).join()"),
            "1,3,{\"err\":\"Probe.Add: no value for a\"}");
  EXPECT_TRUE(Logged(" Probe.Add(b:"));
}

TEST_F(JavaScriptEngineTest, ARoutineIsAnsweredWhenItEnds) {
  Post("call('Probe','Later',{frames:2})");
  // No answer of any kind goes out while the routine is suspended.
  EXPECT_EQ(Replies(), "[]");
  eng.StepFrames(2);
  EXPECT_EQ(Replies(), "[{\"id\":1,\"value\":7}]");
  EXPECT_EQ(jsEngine->RunningRoutines(), 0u);
}

TEST_F(JavaScriptEngineTest, AFailingOperationOrScriptErrorDoesNotStopTheNextMessage) {
  Post("call('Probe','Boom'); call('Probe','Yes')");
  EXPECT_EQ(Eval("replies.length"), "2");
  EXPECT_EQ(Eval("JSON.stringify(replies[0].value)"), "{\"err\":\"boom\"}");
  // A page function that throws while answering is logged; the following message is still answered.
  Eval("globalThis.next0 = next; next = function (id, v) { if (id === 3) throw new Error('page broke'); next0(id, v); }");
  Post("call('Probe','Yes'); call('Probe','Yes')");
  EXPECT_TRUE(Logged("page broke"));
  // Id 3 was used up, but the wrapper threw before storing its answer.
  EXPECT_EQ(Eval("replies.map(r => r.id).join()"), "1,2,4");
  // Malformed messages are dropped without stopping the others.
  Post("bridge.post('not json'); bridge.post('{\"id\":9}'); call('Probe','Yes')");
  // The two malformed posts bypass call and take no id, so the next good call gets 5.
  EXPECT_EQ(Eval("replies.map(r => r.id).join()"), "1,2,4,5");
}

TEST_F(JavaScriptEngineTest, ARunawayLoopIsStoppedByTheTimeLimit) {
  // Set low so that the endless loop below costs the test little time.
  jsEngine->Runtime().SetTimeLimit(0.05);
  EXPECT_FALSE(jsEngine->Runtime().Evaluate("while (true) {}"));
  EXPECT_TRUE(Logged("script error"));
  // Being stopped leaves the runtime usable for the next evaluation.
  EXPECT_EQ(Eval("1 + 1"), "2");
}

TEST_F(JavaScriptEngineTest, TimersRunOnTheEngineClockAndPromisesSettleAfterEachEvaluation) {
  Eval("globalThis.log = []; setTimeout(() => log.push('b'), 500); const t = setTimeout(() => log.push('x'), 100);"
       "setTimeout(() => log.push('a'), 100); clearTimeout(t); (async () => { await null; log.push('job'); })();");
  // The await continues at the end of the evaluation that started it, without an engine frame,
  // while the timers still wait for the clock.
  EXPECT_EQ(Eval("log.join()"), "job");
  eng.StepFrames(6, 0.02);  // 0.12 s
  EXPECT_EQ(Eval("log.join()"), "job,a");
  // 20 more steps bring the clock to 0.52 s, past the 500 ms timer. The cancelled timer never logs
  // its 'x', and it is not left among the pending ones either.
  eng.StepFrames(20, 0.02);
  EXPECT_EQ(Eval("log.join()"), "job,a,b");
  EXPECT_EQ(jsEngine->Runtime().PendingTimers(), 0u);
}

TEST_F(JavaScriptEngineTest, ConsoleWritesToTheGameLog) {
  Eval("console.log('hello', {a: 1}); console.error('bad')");
  // Arguments are joined with a space and objects are written as JSON.
  EXPECT_TRUE(Logged("js: hello {\"a\":1}"));
  EXPECT_TRUE(Logged("js: bad"));
}

TEST_F(JavaScriptEngineTest, ThePageReachesNothingButTheBridge) {
  // typeof gives "undefined" for a name that does not exist instead of throwing, so the four
  // results simply join into one text.
  EXPECT_EQ(Eval("typeof __mtPost + typeof require + typeof fetch + typeof XMLHttpRequest"),
            "undefinedundefinedundefinedundefined");
}

TEST_F(JavaScriptEngineTest, ReadinessAnswersFirstThenStartsTheScript) {
  Eval("globalThis.order = []; globalThis.ScriptStart = () => order.push('start');");
  Post("call('Script','Initialized').then(v => order.push('reply:' + v))");
  EXPECT_TRUE(jsEngine->IsReady());
  // The page's callback for the answer has run before ScriptStart is called, so the script begins
  // with the reply already handled.
  EXPECT_EQ(Eval("order.join()"), "reply:true,start");
}

TEST_F(JavaScriptEngineTest, DynamicTargetsHoldTheirMessagesUntilTheTemplateLoadsOnce) {
  int loads = 0;
  // The target registers itself only when the template is instantiated; until then just its name
  // is known, through the register below.
  eng.RegisterTemplate("Later", [&](engine::Transform* parent) {
    ++loads;
    auto* go = engine::GameObject::Create("Later", parent);
    JavaScriptEngine::AddTarget(go->AddComponent<Probe>(), "Later");
    return go;
  });
  // The start-up's manager and a register naming the screen, as the game has them.
  auto* managerGo = engine::GameObject::Create("DynamicPrefabManager");
  managerGo->AddComponent<boot::DynamicPrefabManager>();
  auto* reg = managerGo->AddComponent<boot::DynamicPrefabRegister>();
  reg->m_parent = managerGo->transform();
  reg->m_prefabs = {{"Later", "Later"}};
  eng.StepFrames(1);
  ASSERT_TRUE(foundation::ScriptRegistry::Get().IsDynamicTarget("Later"));
  Post("call('Later','Add',{a:1}); call('Probe','Yes'); call('Later','Add',{a:2}); call('Later','Add',{a:3})");
  // The three calls to the unloaded target are held back, but the call to Probe posted between
  // them is answered at once.
  EXPECT_EQ(Replies(), "[{\"id\":2,\"value\":true}]");
  // Steps only as long as the load needs, with five frames as the limit.
  for (int i = 0; i < 5 && Eval("replies.length") != "4"; ++i) eng.StepFrames(1);
  // The held calls keep their order and use the default b: 1 + 2, 2 + 2 and 3 + 2.
  EXPECT_EQ(Eval("replies.map(r => r.id + ':' + r.value).join()"), "2:true,1:3,3:4,4:5");
  // Three waiting messages share a single load.
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(boot::DynamicPrefabManager::Instance()->IsLoaded("Later"));
  // Once the screen is live, its messages are answered in the frame they arrive.
  Post("call('Later','Add',{a:9})");
  EXPECT_EQ(Eval("replies[replies.length - 1].id + ':' + replies[replies.length - 1].value"), "5:11");
}

TEST_F(JavaScriptEngineTest, RegistrationKeepsTheFirstOfANameAndOneNamePerObject) {
  auto* other = engine::GameObject::Create("Other")->AddComponent<Probe>();
  EXPECT_FALSE(JavaScriptEngine::AddTarget(other, "Probe"));
  EXPECT_TRUE(Logged("Probe: already exist."));
  EXPECT_TRUE(JavaScriptEngine::GetTarget("Probe") == probe);
  // The same object under a new name is accepted with a log line, and the new name replaces the
  // old one.
  EXPECT_TRUE(JavaScriptEngine::AddTarget(probe, "Renamed"));
  EXPECT_TRUE(Logged("Renamed: exist same object(Probe)."));
  EXPECT_FALSE(foundation::ScriptRegistry::Get().FindTarget("Probe"));
  // By type: the first registered; once it is gone, the next.
  JavaScriptEngine::AddTarget(other, "Other");
  EXPECT_EQ(JavaScriptEngine::GetTarget<Probe>(), probe);
  // From here probe must not be used through its pointer; the frame step lets the destruction take
  // effect, which also removes its name from the registry.
  engine::Destroy(probe->gameObject());
  eng.StepFrames(1);
  EXPECT_EQ(JavaScriptEngine::GetTarget<Probe>(), other);
  EXPECT_FALSE(foundation::ScriptRegistry::Get().FindTarget("Renamed"));
}

TEST_F(JavaScriptEngineTest, ASpecialTargetShadowsATargetOfTheSameName) {
  foundation::ScriptRegistry::Get().AddSpTarget(
      "Probe", [](const foundation::JsonNode&) { return foundation::ScriptResult(foundation::JsonValue("sp")); }, root);
  Post("call('Probe','Yes')");
  // The probe itself would have answered true, so "sp" shows which of the two was asked.
  EXPECT_EQ(Replies(), "[{\"id\":1,\"value\":\"sp\"}]");
  // A second special target of the same name throws, whereas AddTarget returns false for a name
  // already taken.
  EXPECT_THROW(foundation::ScriptRegistry::Get().AddSpTarget(
                   "Probe", [](const foundation::JsonNode&) { return foundation::ScriptResult(); }, root),
               foundation::InvalidOperationException);
}

TEST_F(JavaScriptEngineTest, AnEvaluationDuringAnotherIsQueuedUntilItReturns) {
  auto& rt = jsEngine->Runtime();
  Eval("globalThis.seq = []");
  // A message sink that evaluates while the page's post is still running.
  JsRuntime nested([&](std::string) {}, nullptr);
  // The sink needs the runtime it is being passed to, so it goes through a pointer that is filled
  // in after construction and before the first evaluation can post.
  JsRuntime* self = nullptr;
  JsRuntime outer(
      [&](std::string m) {
        self->Evaluate("seq.push('inner:" + m + "')");
      },
      nullptr);
  self = &outer;
  outer.Evaluate("globalThis.seq = []; bridge.post('x'); seq.push('outer');");
  // The sink runs during bridge.post, before 'outer' is pushed, yet its evaluation comes second
  // because it waits for the running one to return.
  EXPECT_EQ(outer.EvaluateToString("seq.join()").value_or(""), "outer,inner:x");
  (void)rt;
}

TEST_F(JavaScriptEngineTest, RepliesHandedOverDuringAnEvaluationWaitTheirTurn) {
  JsRuntime* self = nullptr;
  JsRuntime runtime(
      [&](std::string) {
        self->Evaluate("seq.push('queued')");
        self->DeliverReplies("[[7,\"x\"],[8]]");
        self->Evaluate("seq.push('after')");
      },
      nullptr);
  self = &runtime;
  runtime.Evaluate("globalThis.seq = []; globalThis.next = function (id, v) { seq.push(arguments.length > 1 ? id + ':' + v : id); };"
                   "bridge.post('m'); seq.push('outer');");
  // Evaluations and replies share one queue, so the replies land between the two evaluations, in
  // the order they were handed over. The reply [8] has no value and calls next with one argument,
  // which gives a bare 8.
  EXPECT_EQ(runtime.EvaluateToString("seq.join()").value_or(""), "outer,queued,7:x,8,after");
}

TEST_F(JavaScriptEngineTest, ManyMessagesInOneFrameAreAnsweredInOrderInOneList) {
  Post("for (let i = 0; i < 300; i++) call('Probe','Add',{a:i,b:i});");
  EXPECT_EQ(Eval("replies.length"), "300");
  // Ids start at 1 while i starts at 0, and each sum is i + i.
  EXPECT_EQ(Eval("replies.every((r, i) => r.id === i + 1 && r.value === 2 * i)"), "true");
}

TEST(TextQueue, TakesTheOldestTextsUpToALimit) {
  TextQueue queue;
  for (const char* t : {"a", "b", "c", "d", "e"}) queue.Push(t);
  std::deque<std::string> taken;
  // TakeUpTo adds to the end of the list it is given without clearing it, and returns whether it
  // took something.
  EXPECT_TRUE(queue.TakeUpTo(3, taken));
  EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.end()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(queue.Count(), 2u);
  // A limit of 0 takes nothing and returns false, even with two texts still waiting.
  EXPECT_FALSE(queue.TakeUpTo(0, taken));
  // A limit above the count takes the two that are left.
  EXPECT_TRUE(queue.TakeUpTo(10, taken));
  EXPECT_EQ(std::vector<std::string>(taken.begin(), taken.end()),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  EXPECT_FALSE(queue.TakeUpTo(10, taken));
  EXPECT_EQ(queue.Count(), 0u);
}

TEST_F(JavaScriptEngineTest, ThePageLoaderRunsScriptsInDocumentOrderAndOnlyFromItsFolder) {
  Write("js/a.js", "order.push('a');");
  Write("../secret.js", "order.push('secret');");
  Write("js/order.html",
        "<script>globalThis.order = ['inline'];</script>\n<SCRIPT type='text/javascript' src='a.js'></SCRIPT>"
        "<script src=\"../secret.js\"></script><script src=\"http://127.0.0.1/x.js\"></script>"
        "<script>order.push('last'); undefinedFunction();</script><script>order.push('after');</script>");
  // Loading succeeds although two sources were refused and one script threw; only a page that
  // cannot be read makes it fail.
  EXPECT_TRUE(jsEngine->Runtime().LoadPage(folder / "js" / "order.html"));
  // 'last' was pushed before its script failed, and the script after it still ran. The src is
  // resolved against the page's own folder, and tag case and quote style make no difference.
  EXPECT_EQ(Eval("order.join()"), "inline,a,last,after");
  EXPECT_TRUE(Logged("refused the script source \"../secret.js\""));
  EXPECT_FALSE(jsEngine->Runtime().LoadPage(folder / "js" / "missing.html"));
}

TEST_F(JavaScriptEngineTest, TriggersAndSceneNamesGoToThePageAtOnce) {
  Eval("globalThis.seen = []; globalThis.onTrigger = (n, a) => seen.push(n + (a ? ':' + JSON.stringify(a) : ''));"
       "globalThis.onScene = (s) => seen.push('scene:' + s);");
  // The text is sent as page code, and this works before the engine has been set ready.
  foundation::FindService<foundation::IScriptBridge>()->Send("onTrigger(\"truckIn\")");
  EXPECT_EQ(Eval("seen.join()"), "truckIn");
  jsEngine->SetReady();
  // The quotes in the name must reach the page intact. The task is not awaited and no frame is
  // stepped, so the check below shows that the name was delivered during the call.
  sceneManager->SendTrigger("Chapter \"1\"").Forget();
  EXPECT_EQ(Eval("seen.join()"), "truckIn,scene:Chapter \"1\"");
}

}  // namespace
}  // namespace script::test
