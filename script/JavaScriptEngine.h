#pragma once
// The only road between the story page and the game. The page posts requests as JSON text
// ({"id":n,"data":{"to","cmd",...}}); they are queued (from any thread), and once a frame, on the main
// thread, each is dispatched to a special target (by "to"), a special command (by "cmd") or a registered
// target's bound operation (its parameters filled from the message keys of the same names), and answered
// by evaluating next(id) or next(id,value) in the page. The game calls the page by evaluating text
// (onTrigger, onScene, SceneStart, ScriptStart). The registry itself is foundation::ScriptRegistry, so
// targets registered before the page runs are there when it does.
//
// Messages for a dynamic target whose template is not loaded yet are set aside, the template is asked
// for, and they are looked at again next frame in their order; messages to other targets go on.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Stream.h"
#include "engine/Task.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/Singleton.h"
#include "script/JsRuntime.h"

namespace script {

// A FIFO of texts that any thread may add to; emptied on the main thread.
class TextQueue {
 public:
  void Push(std::string text);
  bool TryPop(std::string& out);
  // Moves up to `max` texts, oldest first, to the end of `out`; false when there were none.
  bool TakeUpTo(std::size_t max, std::deque<std::string>& out);
  std::size_t Count() const;

 private:
  mutable std::mutex m_mutex;
  std::deque<std::string> m_items;
};

class JavaScriptEngine : public foundation::SingletonBehaviour<JavaScriptEngine>, public foundation::IScriptBridge {
 public:
  // Messages dispatched in one frame at most; the rest wait for the next (a page that answers every reply
  // with a new message cannot hold a frame for ever).
  static constexpr std::size_t MaxMessagesPerFrame = 65536;

  // The page to load (the script downloader's "js/main.html" of the extracted archive).
  static void SetScriptFile(std::string path);
  static std::string ScriptFile();

  // Registry shortcuts (foundation::ScriptRegistry of the current engine).
  static bool AddTarget(foundation::ScriptRef target, const std::string& targetName);
  static foundation::ScriptRef GetTarget(const std::string& targetName);
  template <class T>
  static T* GetTarget(const std::string& targetName = "") {
    return foundation::ScriptRegistry::Get().GetTarget<T>(targetName);
  }

  // Evaluates the text in the page at once (no page: dropped).
  static void SendToPage(const std::string& jsCode);
  void Send(const std::string& jsCode) override;
  // Queues the text for the end of this frame's processing.
  static void AddEvalQueue(std::string js);
  static void SendSuccess(std::int64_t id, const std::optional<foundation::JsonValue>& value);
  static void SendError(std::int64_t id, const std::string& errmsg, const std::string& rawMessage);
  // The reply texts: next(id), next(id,value) and next(id,{ err: "message" }).
  static std::string SuccessText(std::int64_t id, const std::optional<foundation::JsonValue>& value);
  static std::string ErrorText(std::int64_t id, const std::string& errmsg);
  // Completes at the first frame in which an engine exists and its page is ready.
  static engine::Task<void> WaitForInitialized(engine::CancellationToken token = {});

  // Loads the page (ScriptFile); false (logged) when there is none or it cannot be read.
  bool Run();
  TextQueue& CommandQueue() { return m_commandQueue; }
  TextQueue& EvalQueue() { return m_evalQueue; }
  bool IsReady() const { return m_isReady; }
  // The page's runtime is up: raises IsReadyCB once and queues "ScriptStart()".
  void SetReady();
  engine::Observable<engine::Unit> IsReadyCB() { return m_isReadyCB.AsObservable(); }
  JsRuntime& Runtime() { return *m_runtime; }
  // Per-frame processing (also called by Update): timers, messages, then the eval queue.
  void ProcessFrame();
  // Routines answered when they end, still running.
  std::size_t RunningRoutines() const { return m_runningRoutines; }
  // Seconds a single evaluation may run before it is stopped.
  double timeLimitSeconds = 2.0;

 protected:
  void AwakeChild() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // `data` and `to` are the message's, read once by the frame's loop.
  void ExecOne(const std::string& raw, const foundation::JsonNode& message, const foundation::JsonNode& data,
               const std::string& to);
  // Replies made while the frame dispatches are handed to the page together, in order, before any other
  // text is evaluated.
  void FlushReplies();
  // A reply: `valueText` is what follows the id (nothing, or a comma and the value as script text).
  static void Reply(std::int64_t id, const std::string& valueText);
  // A reply with a value (none: next(id)).
  static void ReplyWith(std::int64_t id, const foundation::JsonValue* value);
  // Opens the frame's reply entry for `id` ("[id"); the caller adds the value and the closing "]".
  std::string& BatchReply(std::int64_t id);
  void Answer(std::int64_t id, foundation::ScriptResult result, const std::string& raw);
  static engine::Task<void> AwaitRoutine(engine::Handle<JavaScriptEngine> self, std::int64_t id,
                                         engine::Task<std::optional<foundation::JsonValue>> routine, std::string raw);
  engine::Task<void> StartTask(engine::CancellationToken token);

  std::unique_ptr<JsRuntime> m_runtime;
  TextQueue m_commandQueue;
  TextQueue m_evalQueue;
  bool m_isReady = false;
  engine::Subject<engine::Unit> m_isReadyCB;
  std::size_t m_runningRoutines = 0;
  bool m_batchingReplies = false;
  std::string m_replyBatch;
};

}  // namespace script
