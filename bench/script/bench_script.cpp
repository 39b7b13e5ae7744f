// The script bridge's message path: one round trip (the page posts, the frame dispatches to a bound
// operation, next(...) is evaluated in the page), and a frame that drains many queued messages.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "script/JavaScriptEngine.h"
#include "script/JavaScriptHandler.h"
#include "script/JsSceneManager.h"

namespace {

// Counter is the target that the page's messages name: post queues calls to its Add, and
// ProcessFrame carries them out and answers through the page's next. Bridge sets up the engine,
// the script components and the page for each benchmark.
class Counter : public engine::Component, public foundation::IScriptTarget {
 public:
  int Add(int a, int b) { return a + b; }
  const foundation::ScriptBinding& GetBinding() const override {
    // Built once and shared by all calls. The page sends no b, so the 1 given here is used: a = 5
    // yields 6.
    static const foundation::ScriptBinding binding =
        foundation::ScriptBinding("Counter").Op("Add", &Counter::Add, {"a", {"b", 1}});
    return binding;
  }
};

// lastId runs on across calls, so ids don't repeat within a page: post(2) sends ids 1 and 2, and
// the next post(1) sends 3.
constexpr const char* kPage = R"JS(
globalThis.answered = 0;
let lastId = 0;
function next(id, value) { answered++; }
function post(n) {
  for (let i = 0; i < n; i++) bridge.post('{"id":' + (++lastId) + ',"data":{"to":"Counter","cmd":"Add","a":' + i + '}}');
}
)JS";

struct Bridge {
  // The member eng is constructed before this body runs, so an engine exists when the objects are
  // created.
  Bridge() {
    engine::Log::SetConsoleOutput(false);
    auto* root = engine::GameObject::Create("Script");
    js = root->AddComponent<script::JavaScriptEngine>();
    root->AddComponent<script::JavaScriptHandler>();
    root->AddComponent<script::JsSceneManager>();
    script::JavaScriptEngine::AddTarget(root->AddComponent<Counter>(), "Counter");
    eng.StepFrames(1);
    js->Runtime().Evaluate(kPage);
  }
  engine::Engine eng;
  script::JavaScriptEngine* js = nullptr;
};

void BM_MessageRoundTrip(benchmark::State& state) {
  Bridge b;
  for (auto _ : state) {
    b.js->Runtime().Evaluate("post(1)");
    b.js->ProcessFrame();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_DrainQueuedMessages(benchmark::State& state) {
  Bridge b;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Queuing is left out of the time; only the draining frame is measured.
    state.PauseTiming();
    b.js->Runtime().Evaluate("post(" + std::to_string(count) + ")");
    state.ResumeTiming();
    b.js->ProcessFrame();
  }
  // Counts messages, not frames, so the rate reads as messages per second.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DrainQueuedMessages)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
