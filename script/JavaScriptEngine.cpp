#include "script/JavaScriptEngine.h"

#include <iterator>
#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/appstate/Services.h"
#include "foundation/core/JsonWriter.h"
#include "boot/DynamicPrefabManager.h"
#include "net/download/ScriptDownloader.h"
#include "script/JsSceneManager.h"

namespace script {

using foundation::JsonNode;
using foundation::JsonValue;
using foundation::ScriptRef;
using foundation::ScriptResult;

void TextQueue::Push(std::string text) {
  std::lock_guard lock(m_mutex);
  m_items.push_back(std::move(text));
}

bool TextQueue::TryPop(std::string& out) {
  std::lock_guard lock(m_mutex);
  if (m_items.empty()) return false;
  out = std::move(m_items.front());
  m_items.pop_front();
  return true;
}

bool TextQueue::TakeUpTo(std::size_t max, std::deque<std::string>& out) {
  std::lock_guard lock(m_mutex);
  if (m_items.empty() || max == 0) return false;
  if (out.empty() && m_items.size() <= max) {
    out.swap(m_items);
    return true;
  }
  const std::size_t n = std::min(max, m_items.size());
  std::move(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(n), std::back_inserter(out));
  m_items.erase(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

std::size_t TextQueue::Count() const {
  std::lock_guard lock(m_mutex);
  return m_items.size();
}

namespace {
// Whether the screen of a dynamic target is there (or cannot come: no manager, or not its name).
bool TemplateLoaded(const std::string& name) {
  auto* m = boot::DynamicPrefabManager::TryInstance();
  return !m || !m->IsRegistered(name) || m->IsLoaded(name);
}

// Text that is already JSON of a string, list or object reaches the page as that data.
bool IsJsonData(const std::string& s) {
  if (s.size() < 2) return false;
  const char a = s.front(), b = s.back();
  if (!((a == '"' && b == '"') || (a == '[' && b == ']') || (a == '{' && b == '}'))) return false;
  // The JSON reader ends a text at a NUL, so "[1]\0x" would pass, and break the page's reading of the
  // frame's whole reply list.
  if (s.find('\0') != std::string::npos) return false;
  std::string error;
  JsonNode::Parse(s, &error);
  return error.empty();
}

// The text under `key` of a message object, as dispatch reads "to" and "cmd" ("" when missing): a text
// as it stands, anything else through the node's conversion.
std::string TextAt(const JsonNode& object, std::string_view key) {
  const JsonValue* value = object.AsDictionary()->Find(key);
  if (const auto* text = value ? value->As<std::string>() : nullptr) return *text;
  return object[key].GetNoException<std::string>("");
}
}  // namespace

void JavaScriptEngine::SetScriptFile(std::string path) { net::ScriptDownloader::SetScriptFile(std::move(path)); }
std::string JavaScriptEngine::ScriptFile() { return net::ScriptDownloader::ScriptFile().string(); }

bool JavaScriptEngine::AddTarget(ScriptRef target, const std::string& targetName) {
  return foundation::ScriptRegistry::Get().AddTarget(std::move(target), targetName);
}

ScriptRef JavaScriptEngine::GetTarget(const std::string& targetName) {
  return foundation::ScriptRegistry::Get().GetTarget(targetName);
}

void JavaScriptEngine::SendToPage(const std::string& jsCode) {
  if (auto* e = TryInstance()) e->Send(jsCode);
}

void JavaScriptEngine::Send(const std::string& jsCode) {
  FlushReplies();
  if (m_runtime) m_runtime->Evaluate(jsCode);
}

void JavaScriptEngine::Reply(std::int64_t id, const std::string& valueText) {
  auto* e = TryInstance();
  if (!e) return;
  if (!e->m_batchingReplies) {
    e->Send(fmt::format("next({}{})", id, valueText));
    return;
  }
  e->BatchReply(id) += valueText;
  e->m_replyBatch += ']';
}

std::string& JavaScriptEngine::BatchReply(std::int64_t id) {
  // One JSON list per frame instead of one statement per reply: the page reads it with its JSON reader
  // in one call, however many messages the frame answered.
  m_replyBatch += m_replyBatch.empty() ? '[' : ',';
  m_replyBatch += '[';
  const fmt::format_int digits(id);
  m_replyBatch.append(digits.data(), digits.size());
  return m_replyBatch;
}

void JavaScriptEngine::FlushReplies() {
  if (m_replyBatch.empty() || !m_runtime) return;
  m_replyBatch += ']';
  m_runtime->DeliverReplies(m_replyBatch);
  m_replyBatch.clear();  // keeps its capacity for the next frame
}

void JavaScriptEngine::AddEvalQueue(std::string js) {
  if (auto* e = TryInstance()) e->m_evalQueue.Push(std::move(js));
}

namespace {
// Writes what follows the id in a reply: nothing, or a comma and the value as script text.
void AppendReplyValue(std::string& out, const JsonValue* value) {
  if (!value || value->IsNull()) return;
  if (const auto* s = value->As<std::string>()) {
    if (s->empty()) return;
    out += ',';
    if (IsJsonData(*s)) out += *s;
    else foundation::WriteJsonString(out, *s);
  } else {
    out += ',';
    foundation::WriteJsonValue(out, *value);
  }
}

// `json` gives the batched form ({"err":...}), which reads as the same object in the page.
void AppendErrorValue(std::string& out, const std::string& errmsg, bool json) {
  out += json ? ",{\"err\":" : ",{ err: ";
  foundation::WriteJsonString(out, errmsg);
  out += json ? "}" : " }";
}
}  // namespace

std::string JavaScriptEngine::SuccessText(std::int64_t id, const std::optional<JsonValue>& value) {
  std::string out = fmt::format("next({}", id);
  AppendReplyValue(out, value ? &*value : nullptr);
  return out += ')';
}

std::string JavaScriptEngine::ErrorText(std::int64_t id, const std::string& errmsg) {
  std::string out = fmt::format("next({}", id);
  AppendErrorValue(out, errmsg, false);
  return out += ')';
}

void JavaScriptEngine::SendSuccess(std::int64_t id, const std::optional<JsonValue>& value) {
  ReplyWith(id, value ? &*value : nullptr);
}

void JavaScriptEngine::ReplyWith(std::int64_t id, const JsonValue* value) {
  auto* e = TryInstance();
  if (e && e->m_batchingReplies) {
    // Straight into the frame's list: no text per reply.
    AppendReplyValue(e->BatchReply(id), value);
    e->m_replyBatch += ']';
    return;
  }
  std::string text;
  AppendReplyValue(text, value);
  Reply(id, text);
}

void JavaScriptEngine::SendError(std::int64_t id, const std::string& errmsg, const std::string& rawMessage) {
  engine::Log::Error("{}\n{}", errmsg, rawMessage);
  auto* e = TryInstance();
  std::string text;
  AppendErrorValue(text, errmsg, e && e->m_batchingReplies);
  Reply(id, text);
}

engine::Task<void> JavaScriptEngine::WaitForInitialized(engine::CancellationToken token) {
  co_await engine::WaitUntil(
      [] {
        auto* e = TryInstance();
        return e && e->IsReady();
      },
      token);
}

void JavaScriptEngine::AwakeChild() {
  auto* clockOwner = &engine::Engine::Current();
  m_runtime = std::make_unique<JsRuntime>([this](std::string message) { m_commandQueue.Push(std::move(message)); },
                                          [clockOwner] { return clockOwner->time.unscaledTime; }, timeLimitSeconds);
  // The level and board code send their triggers through the bridge service.
  engine::Engine::Current().SetService<foundation::IScriptBridge>(
      std::shared_ptr<foundation::IScriptBridge>(std::shared_ptr<void>(), this));
}

void JavaScriptEngine::Start() { StartTask(GetCancellationTokenOnDestroy()).Forget(); }

engine::Task<void> JavaScriptEngine::StartTask(engine::CancellationToken token) {
  co_await engine::WaitUntil(
      [] {
        auto* m = JsSceneManager::TryInstance();
        return m && m->Initialized();
      },
      token);
  // The title's bridge comes up before the title has put the scripts in place: it loads the page once
  // the script downloader has named it.
  if (ScriptFile().empty()) {
    engine::Log::Info("JavaScriptEngine: waiting for the script page");
    co_await engine::WaitUntil([] { return !ScriptFile().empty(); }, token);
  }
  Run();
}

bool JavaScriptEngine::Run() {
  const std::string file = ScriptFile();
  if (file.empty()) {
    engine::Log::Error("JavaScriptEngine: no script page is set");
    return false;
  }
  if (file.starts_with("http")) {
    // Pages are read from the extracted archive only; an address is not fetched into the engine.
    engine::Log::Error("JavaScriptEngine: remote script pages are not loaded");
    return false;
  }
  m_runtime->SetTimeLimit(timeLimitSeconds);
  return m_runtime->LoadPage(std::filesystem::path(file));
}

void JavaScriptEngine::SetReady() {
  if (m_isReady) return;
  m_isReady = true;
  m_isReadyCB.OnNext({});
  m_evalQueue.Push("ScriptStart()");
  if (auto* analytics = foundation::FindService<foundation::IAnalytics>()) analytics->GameStart();
}

void JavaScriptEngine::Update() { ProcessFrame(); }

void JavaScriptEngine::ProcessFrame() {
  m_runtime->RunTimers();
  auto& registry = foundation::ScriptRegistry::Get();
  std::vector<std::string> setAside;
  std::vector<std::string> noted;
  std::deque<std::string> taken;  // from the queue under one lock, not one a message
  std::string raw;
  std::size_t handled = 0;
  m_batchingReplies = true;
  while (handled < MaxMessagesPerFrame) {
    if (taken.empty() && !m_commandQueue.TakeUpTo(MaxMessagesPerFrame - handled, taken)) break;
    raw = std::move(taken.front());
    taken.pop_front();
    ++handled;
    const JsonNode message = JsonNode::Parse(raw);
    if (!message.AsDictionary() && !message.AsList()) continue;
    const JsonNode data = message.AsDictionary() ? message["data"] : JsonNode();
    const std::string to = data.AsDictionary() ? TextAt(data, "to") : std::string();
    if (data.AsDictionary() && registry.IsDynamicTarget(to) && !TemplateLoaded(to) &&
        !registry.FindTarget(to)) {
      if (std::find(noted.begin(), noted.end(), to) == noted.end()) noted.push_back(to);
      setAside.push_back(std::move(raw));
      continue;
    }
    ExecOne(raw, message, data, to);
  }
  m_batchingReplies = false;
  FlushReplies();
  if (!setAside.empty()) {
    if (auto* manager = boot::DynamicPrefabManager::TryInstance())
      for (const auto& name : noted) manager->RequestPrefab(name);
    for (auto& text : setAside) m_commandQueue.Push(std::move(text));
  }
  std::string js;
  // Only what was queued so far: texts queued by these evaluations wait for the next frame.
  for (std::size_t n = m_evalQueue.Count(); n > 0 && m_evalQueue.TryPop(js); --n) m_runtime->Evaluate(js);
}

void JavaScriptEngine::ExecOne(const std::string& raw, const JsonNode& message, const JsonNode& data,
                               const std::string& to) {
  if (!data.AsDictionary() || !message.ContainsKey("id")) {
    engine::Log::Error("JavaScriptEngine: a message without id or data was dropped\n{}", raw);
    return;
  }
  const std::int64_t id = message["id"].GetNoException<std::int64_t>(0);
  const std::string cmd = TextAt(data, "cmd");
  auto& registry = foundation::ScriptRegistry::Get();
  try {
    if (const auto* h = registry.FindSpTarget(to)) return Answer(id, (*h)(data), raw);
    if (const auto* h = registry.FindSpCommand(cmd)) return Answer(id, (*h)(data), raw);
    ScriptRef target = registry.GetTarget(to);
    if (!target) return SendError(id, to + " is not found.", raw);
    foundation::IScriptTarget* bound = target.Target();
    const foundation::ScriptOperation* op = bound ? bound->GetBinding().FindOperation(cmd) : nullptr;
    if (!op) return SendError(id, to + "." + cmd + " is not found.", raw);
    std::vector<JsonNode> values;
    values.reserve(op->parameters.size());
    for (const auto& p : op->parameters) {
      if (JsonNode given = data[p.name]; given.Obj()) values.push_back(std::move(given));
      else if (p.defaultValue) values.emplace_back(*p.defaultValue);
      else return SendError(id, fmt::format("{}.{}({}) is not given.", to, cmd, p.name), raw);
    }
    Answer(id, op->invoke(*bound, foundation::ScriptArguments(to, *op, std::move(values))), raw);
  } catch (const std::exception& e) {
    SendError(id, e.what(), raw);
  }
}

void JavaScriptEngine::Answer(std::int64_t id, ScriptResult result, const std::string& raw) {
  switch (result.kind) {
    case ScriptResult::Kind::Nothing:
      ReplyWith(id, nullptr);
      return;
    case ScriptResult::Kind::Value:
      ReplyWith(id, &result.value);
      return;
    case ScriptResult::Kind::Routine:
      ++m_runningRoutines;
      AwaitRoutine(this, id, std::move(result.routine), raw).Forget();
      return;
  }
}

engine::Task<void> JavaScriptEngine::AwaitRoutine(engine::Handle<JavaScriptEngine> self, std::int64_t id,
                                                  engine::Task<std::optional<JsonValue>> routine, std::string raw) {
  std::optional<JsonValue> value;
  std::string failure;
  bool failed = false;
  try {
    value = co_await std::move(routine);
  } catch (const std::exception& e) {
    failed = true;
    failure = e.what();
  }
  // An engine destroyed meanwhile answers nothing.
  if (!self) co_return;
  --self->m_runningRoutines;
  if (failed) SendError(id, failure, raw);
  else SendSuccess(id, value);
}

void JavaScriptEngine::OnDestroy() {
  auto& e = engine::Engine::Current();
  if (e.GetService<foundation::IScriptBridge>() == this) e.RemoveService<foundation::IScriptBridge>();
  SingletonBehaviour<JavaScriptEngine>::OnDestroy();
}

}  // namespace script
