#pragma once
// The embedded JavaScript engine that runs the story page: one JavaScriptCore context in its own group,
// so the story scripts are modern JavaScript (classes, arrow functions, Promise, async/await; promise
// jobs run when an evaluation returns). The page reaches the game only through what is defined here:
// `bridge.post(text)` hands a message to the game (it only queues; nothing re-enters the game from
// inside the script), `setTimeout`/`clearTimeout` run on the engine's clock, and `console.log` writes to
// the game log. There is no file, process or network access from the page.
//
// Every evaluation is protected: a script error is logged with its source and line and never reaches
// C++ as an exception. An evaluation asked for while another runs (from a native callback) is queued and
// runs when the outer one returns. A runaway script is stopped by the execution time limit.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The engine's handle types, declared as its own headers declare them, so users of this header do not
// include the engine's.
typedef const struct OpaqueJSContextGroup* JSContextGroupRef;
typedef struct OpaqueJSContext* JSGlobalContextRef;
typedef struct OpaqueJSValue* JSObjectRef;

namespace script {

class JsRuntime {
 public:
  using MessageSink = std::function<void(std::string message)>;
  using Clock = std::function<double()>;  // seconds

  // `onMessage` receives every text the page posts; `clock` drives the timers.
  JsRuntime(MessageSink onMessage, Clock clock, double timeLimitSeconds = 2.0);
  ~JsRuntime();
  JsRuntime(const JsRuntime&) = delete;
  JsRuntime& operator=(const JsRuntime&) = delete;

  // Evaluates `code`; false when it raised (logged) or was stopped. Queued, and true, while another
  // evaluation runs.
  bool Evaluate(std::string_view code, std::string_view sourceName = "eval");
  // Hands a frame's replies, a JSON list of [id] and [id, value] entries, to the page's reply reader
  // (each entry becomes a call next(id[, value])); no script text is compiled for it. Queued like an
  // evaluation while another runs.
  void DeliverReplies(const std::string& jsonList);
  // Evaluates and gives the result as text (String(result)); none when the script failed.
  std::optional<std::string> EvaluateToString(std::string_view code);
  // Runs the timers due by the clock, in due order (then creation order).
  void RunTimers();
  std::size_t PendingTimers() const { return m_timers.size(); }
  // Loads an HTML page: its script elements in document order, inline ones and those whose src names a
  // file in the page's folder. False (logged) when the page cannot be read; a failing script is logged
  // and the next one still runs.
  bool LoadPage(const std::filesystem::path& htmlFile);

  // Errors logged since creation (tests and the developer console).
  int ErrorCount() const { return m_errorCount; }
  void SetTimeLimit(double seconds);

  struct Native;  // the callbacks from the page

 private:
  friend struct Native;
  bool EvaluateNow(std::string_view code, std::string_view sourceName, std::string* resultText);
  void DeliverRepliesNow(const std::string& jsonList);
  void ReportException(const void* exception, std::string_view sourceName);
  void DrainPending();

  struct Timer {
    double due = 0;
    std::uint64_t id = 0;
    JSObjectRef function = nullptr;  // protected while the timer waits
  };

  JSContextGroupRef m_group = nullptr;
  JSGlobalContextRef m_context = nullptr;
  MessageSink m_onMessage;
  Clock m_clock;
  int m_depth = 0;
  int m_errorCount = 0;
  struct Pending {
    std::string text;  // code, or the replies' list
    std::string source;
    bool replies = false;
  };
  std::deque<Pending> m_pending;
  JSObjectRef m_replyReader = nullptr;  // the prelude's __mtReplies, protected
  std::map<std::uint64_t, Timer> m_timers;                     // by id
  std::uint64_t m_nextTimerId = 1;
};

}  // namespace script
