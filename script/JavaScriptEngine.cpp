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

bool EngineTemplateLoader::IsLoaded(const std::string& templateName) const { return m_loaded.count(templateName) > 0; }

void EngineTemplateLoader::Load(const std::string& templateName) {
  if (IsLoaded(templateName)) return;
  m_loaded.insert(templateName);
  engine::Engine::Current().Instantiate(templateName);
}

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

std::size_t TextQueue::Count() const {
  std::lock_guard lock(m_mutex);
  return m_items.size();
}

namespace {
// The start-up's dynamic object-template manager as the engine's template loader.
class PrefabManagerLoader : public IDynamicTemplateLoader {
 public:
  bool IsLoaded(const std::string& name) const override {
    auto* m = boot::DynamicPrefabManager::TryInstance();
    return !m || !m->IsRegistered(name) || m->IsLoaded(name);
  }
  void Load(const std::string& name) override {
    if (auto* m = boot::DynamicPrefabManager::TryInstance(); m && m->IsRegistered(name)) m->RequestPrefab(name);
  }
};

// The manager tells its names to the registry's dynamic targets.
class RegistryDynamicTargets : public boot::IDynamicTargets {
 public:
  void AddDynamicTarget(const std::string& targetName, engine::Component* owner) override {
    foundation::ScriptRegistry::Get().AddDynamicTarget(targetName, owner);
  }
  void RemoveDynamicTarget(const std::string& targetName) override {
    foundation::ScriptRegistry::Get().RemoveDynamicTarget(targetName);
  }
};

// Text that is already JSON of a string, list or object reaches the page as that data.
bool IsJsonData(const std::string& s) {
  if (s.size() < 2) return false;
  const char a = s.front(), b = s.back();
  if (!((a == '"' && b == '"') || (a == '[' && b == ']') || (a == '{' && b == '}'))) return false;
  std::string error;
  JsonNode::Parse(s, &error);
  return error.empty();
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
  // One JSON list per frame instead of one statement per reply: the page compiles a single small call
  // and reads the list with its JSON reader, however many messages the frame answered.
  if (!e->m_replyBatch.empty()) e->m_replyBatch += ',';
  fmt::format_to(std::back_inserter(e->m_replyBatch), "[{}{}]", id, valueText);
}

void JavaScriptEngine::FlushReplies() {
  if (m_replyBatch.empty() || !m_runtime) return;
  std::string batch = "__mtReplies(";
  foundation::WriteJsonString(batch, "[" + m_replyBatch + "]");
  batch += ")";
  m_replyBatch.clear();
  m_runtime->Evaluate(batch, "replies");
}

void JavaScriptEngine::AddEvalQueue(std::string js) {
  if (auto* e = TryInstance()) e->m_evalQueue.Push(std::move(js));
}

namespace {
// What follows the id in a reply: nothing, or a comma and the value as script text.
std::string ReplyValueText(const std::optional<JsonValue>& value) {
  std::string out;
  if (!value || value->IsNull()) return out;
  if (const auto* s = value->As<std::string>()) {
    if (s->empty()) return out;
    out += ',';
    if (IsJsonData(*s)) out += *s;
    else foundation::WriteJsonString(out, *s);
  } else {
    out += ',';
    foundation::WriteJsonValue(out, *value);
  }
  return out;
}

// `json` gives the batched form ({"err":...}), which reads as the same object in the page.
std::string ErrorValueText(const std::string& errmsg, bool json) {
  std::string out = json ? ",{\"err\":" : ",{ err: ";
  foundation::WriteJsonString(out, errmsg);
  out += json ? "}" : " }";
  return out;
}
}  // namespace

std::string JavaScriptEngine::SuccessText(std::int64_t id, const std::optional<JsonValue>& value) {
  return fmt::format("next({}{})", id, ReplyValueText(value));
}

std::string JavaScriptEngine::ErrorText(std::int64_t id, const std::string& errmsg) {
  return fmt::format("next({}{})", id, ErrorValueText(errmsg, false));
}

void JavaScriptEngine::SendSuccess(std::int64_t id, const std::optional<JsonValue>& value) {
  Reply(id, ReplyValueText(value));
}

void JavaScriptEngine::SendError(std::int64_t id, const std::string& errmsg, const std::string& rawMessage) {
  engine::Log::Error("{}\n{}", errmsg, rawMessage);
  auto* e = TryInstance();
  Reply(id, ErrorValueText(errmsg, e && e->m_batchingReplies));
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
  auto& e = engine::Engine::Current();
  if (!e.GetService<boot::IDynamicTargets>()) e.SetService<boot::IDynamicTargets>(std::make_shared<RegistryDynamicTargets>());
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

IDynamicTemplateLoader& JavaScriptEngine::TemplateLoader() {
  if (auto* l = foundation::FindService<IDynamicTemplateLoader>()) return *l;
  if (boot::DynamicPrefabManager::TryInstance()) {
    static PrefabManagerLoader managerLoader;
    return managerLoader;
  }
  if (!m_standInLoader) m_standInLoader = std::make_shared<EngineTemplateLoader>();
  return *m_standInLoader;
}

void JavaScriptEngine::ProcessFrame() {
  m_runtime->RunTimers();
  auto& registry = foundation::ScriptRegistry::Get();
  std::vector<std::string> setAside;
  std::vector<std::string> noted;
  std::string raw;
  std::size_t handled = 0;
  m_batchingReplies = true;
  while (handled < MaxMessagesPerFrame && m_commandQueue.TryPop(raw)) {
    ++handled;
    JsonNode message = JsonNode::Parse(raw);
    if (!message.AsDictionary() && !message.AsList()) continue;
    if (message.AsDictionary()) {
      JsonNode data = message["data"];
      if (data.AsDictionary()) {
        const std::string to = data["to"].GetNoException<std::string>("");
        if (registry.IsDynamicTarget(to) && !TemplateLoader().IsLoaded(to)) {
          if (std::find(noted.begin(), noted.end(), to) == noted.end()) noted.push_back(to);
          setAside.push_back(std::move(raw));
          continue;
        }
      }
    }
    ExecOne(raw, message);
  }
  m_batchingReplies = false;
  FlushReplies();
  if (!setAside.empty()) {
    for (const auto& name : noted) TemplateLoader().Load(name);
    for (auto& text : setAside) m_commandQueue.Push(std::move(text));
  }
  std::string js;
  // Only what was queued so far: texts queued by these evaluations wait for the next frame.
  for (std::size_t n = m_evalQueue.Count(); n > 0 && m_evalQueue.TryPop(js); --n) m_runtime->Evaluate(js);
}

void JavaScriptEngine::ExecOne(const std::string& raw, const JsonNode& message) {
  const JsonNode data = message.AsDictionary() ? message["data"] : JsonNode();
  if (!data.AsDictionary() || !message.ContainsKey("id")) {
    engine::Log::Error("JavaScriptEngine: a message without id or data was dropped\n{}", raw);
    return;
  }
  const std::int64_t id = message["id"].GetNoException<std::int64_t>(0);
  const std::string to = data["to"].GetNoException<std::string>("");
  const std::string cmd = data["cmd"].GetNoException<std::string>("");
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
      if (data.ContainsKey(p.name)) values.push_back(data[p.name]);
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
      SendSuccess(id, std::nullopt);
      return;
    case ScriptResult::Kind::Value:
      SendSuccess(id, result.value);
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
