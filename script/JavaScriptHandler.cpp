/*
 * Answers the page's generic requests by resolving a target name and a slash-separated path
 * through the script registry, then reading, writing, watching or toggling what the path reaches.
 * AwakeChild registers the handlers, so none of the commands can be answered before it runs. A
 * target's own GetValue or SetValue operation comes before its bound members, and lookups that
 * find no usable member throw. OnValueChanged fills a map of one-shot watches; LateUpdate polls
 * the watched members and also sweeps out button watches, whose callbacks are sent by the click
 * itself.
 */
#include "script/JavaScriptHandler.h"

#include <cstdlib>

#include "boot/SceneTransitionContainer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/services/WebView.h"
#include "engine/ui/Selectable.h"
#include "foundation/core/JsonWriter.h"
#include "net/NetUtil.h"
#include "script/JavaScriptEngine.h"
#include "script/ScriptInterfaces.h"

namespace script {

using foundation::JsonNode;
using foundation::JsonValue;
using foundation::ScriptRef;
using foundation::ScriptRegistry;
using foundation::ScriptResult;

namespace {
// The result is never empty, so callers may use back() and pop_back() unchecked: "a/b" gives "a"
// and "b", "a/" gives "a" and an empty text, and an empty path gives one empty text.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (true) {
    const std::size_t slash = path.find('/', from);
    out.push_back(path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return out;
}

// A missing key and a present but empty text look the same here, so handlers that must tell them
// apart test ContainsKey first.
std::string Text(const JsonNode& data, const char* key) {
  return data.ContainsKey(key) ? data[key].GetNoException<std::string>("") : std::string();
}

// Serialising to JSON lets a watch compare values of different types as plain strings.
std::string ValueText(const JsonValue& v) {
  std::string out;
  foundation::WriteJsonValue(out, v);
  return out;
}

// Being noreturn, it lets callers use the checked pointer on the next line without a return of
// their own.
[[noreturn]] void Fail(const char* command, const std::string& to, const std::string& tail) {
  throw foundation::InvalidOperationException(std::string(command) + "(" + to + "): " + tail);
}

ScriptRef ResolveTarget(const char* command, const std::string& to) {
  ScriptRef target = ScriptRegistry::Get().GetTarget(to);
  if (!target) throw foundation::InvalidOperationException(to + " is not found.");
  (void)command;
  return target;
}

struct MemberAt {
  ScriptRef owner;
  const foundation::ScriptMember* member = nullptr;
};

// All segments but the last walked, the last looked up as a member of the object reached.
MemberAt FindMember(const ScriptRef& target, const std::string& path) {
  // For "a/b/c", a and b are walked as objects and c is looked up as a member; for "c" alone the
  // walk receives an empty list.
  auto segments = Split(path);
  const std::string last = segments.back();
  segments.pop_back();
  ScriptRef owner = ScriptRegistry::GetMemberObject(target, segments);
  if (!owner) return {};
  auto* bound = owner.Target();
  if (!bound) return {owner, nullptr};
  // Each failure leaves member null, so callers need to test only that. When it is set, the
  // owner's Target() was non-null a moment ago, which is why they dereference it directly.
  return {owner, bound->GetBinding().FindMember(last)};
}

ScriptResult Wrap(JsonValue v) { return ScriptResult(std::move(v)); }
}  // namespace

void JavaScriptHandler::AwakeChild() {
  auto& registry = ScriptRegistry::Get();
  registry.AddTarget(this, TargetName);
  registry.AddSpTarget("Application", [this](const JsonNode& d) { return Wrap(OnApplication(d)); }, this);
  registry.AddSpCommand("GetValue", [this](const JsonNode& d) { return Wrap(GetValue(d)); }, this);
  registry.AddSpCommand("SetValue", [this](const JsonNode& d) { return Wrap(SetValue(d)); }, this);
  registry.AddSpCommand("OnValueChanged", [this](const JsonNode& d) { return Wrap(OnValueChanged(d)); }, this);
  // GetActive and SetActive share one handler; the flag chooses between reading and writing.
  registry.AddSpCommand("GetActive", [this](const JsonNode& d) { return Wrap(SetOrGetActive(d, false)); }, this);
  registry.AddSpCommand("SetActive", [this](const JsonNode& d) { return Wrap(SetOrGetActive(d, true)); }, this);
  registry.AddSpCommand("Exists", [this](const JsonNode& d) { return Wrap(Exists(d)); }, this);
}

const foundation::ScriptBinding& JavaScriptHandler::GetBinding() const {
  // memberName defaults to the empty text, so a DisposeOnValueChanged message without it cancels
  // every watch.
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("JavaScriptHandler")
          .Op("Initialized", &JavaScriptHandler::Initialized)
          .Op("WaitForSeconds", &JavaScriptHandler::WaitForSeconds, {"seconds"})
          .Op("DisposeOnValueChanged", &JavaScriptHandler::DisposeOnValueChanged, {{"memberName", ""}});
  return binding;
}

// The reply is true even when no engine instance exists to be marked ready.
bool JavaScriptHandler::Initialized() {
  if (auto* e = JavaScriptEngine::TryInstance()) e->SetReady();
  return true;
}

engine::Task<void> JavaScriptHandler::WaitForSeconds(float seconds) { co_await engine::Delay(seconds); }

// The key is the path text exactly as it was passed to OnValueChanged, so "a/b" must be cancelled
// as "a/b". Erasing an entry also drops its click subscription.
void JavaScriptHandler::DisposeOnValueChanged(const std::string& memberName) {
  if (memberName.empty()) m_onValueChangedDisposeMap.clear();
  else m_onValueChangedDisposeMap.erase(memberName);
}

JsonValue JavaScriptHandler::OnApplication(const JsonNode& data) {
  const std::string cmd = Text(data, "cmd");
  if (cmd == "internetReachability") {
    auto* host = foundation::FindService<net::IOnlineCheckHost>();
    return JsonValue(host ? static_cast<int>(host->InternetReachability()) : 2);
  }
  if (cmd == "systemLanguage") {
    const char* lang = std::getenv("LANG");
    // An unset LANG becomes the empty text and so counts as English, while a value such as
    // "ja_JP.UTF-8" gives Japanese.
    const std::string l = lang ? lang : "";
    return JsonValue(l.starts_with("ja") ? std::string("Japanese") : std::string("English"));
  }
  if (cmd == "version") return JsonValue(applicationVersion);
  if (cmd == "engineVersion") return JsonValue(engineVersion);
  if (cmd == "OpenURL") {
    // Only through the engine's URL opener, which shows http and https addresses alone.
    auto* view = foundation::FindService<engine::IWebView>();
    const std::string url = Text(data, "url");
    // The reply is true in every case, so the page cannot learn from it whether an address was
    // shown.
    if (view) view->Show(url, "");
    else if (!engine::IsWebPageAddress(url)) engine::Log::Error("Application.OpenURL: refused an address");
    return JsonValue(true);
  }
  if (cmd == "SendTrigger") {
    const std::string message = Text(data, "message");
    // An empty message raises no trigger but is still answered with true.
    if (!message.empty()) {
      if (auto* container = boot::SceneTransitionContainer::TryInstance()) container->SendTrigger(message);
    }
    return JsonValue(true);
  }
  // An unknown cmd is answered with true rather than an error.
  return JsonValue(true);
}

JsonValue JavaScriptHandler::GetValue(const JsonNode& data) {
  const std::string to = Text(data, "to");
  if (!data.ContainsKey("target")) Fail("GetValue", to, "target 指定がありません。");
  const std::string path = Text(data, "target");
  ScriptRef target = ResolveTarget("GetValue", to);
  if (auto* bound = target.Target()) {
    // The operation is used only if it can take the path as its first argument.
    if (const auto* op = bound->GetBinding().FindOperation("GetValue"); op && !op->parameters.empty()) {
      std::vector<JsonNode> values{JsonNode(JsonValue(path))};
      // The remaining parameters get their declared defaults, or an empty JsonValue without one:
      // an operation taking a path and a second parameter with default 3 is invoked with the path
      // and 3.
      for (std::size_t i = 1; i < op->parameters.size(); ++i)
        values.emplace_back(op->parameters[i].defaultValue.value_or(JsonValue()));
      ScriptResult r = op->invoke(*bound, foundation::ScriptArguments(to, *op, std::move(values)));
      // A null result, or one that is not an immediate value, falls through to the member lookup,
      // so a target's operation can leave paths it does not handle to its bound members.
      if (r.kind == ScriptResult::Kind::Value && !r.value.IsNull()) return r.value;
    }
  }
  MemberAt at = FindMember(target, path);
  // A member without a getter is reported like a missing one.
  if (!at.member || !at.member->get) Fail("GetValue", to, "メンバ（" + path + "）がありません。");
  return at.member->get(*at.owner.Target());
}

JsonValue JavaScriptHandler::SetValue(const JsonNode& data) {
  const std::string to = Text(data, "to");
  if (!data.ContainsKey("target")) Fail("SetValue", to, "target 指定がありません。");
  const std::string path = Text(data, "target");
  ScriptRef target = ResolveTarget("SetValue", to);
  if (auto* bound = target.Target()) {
    // Two parameters are needed, for the path and the value. Unlike in GetValue, the operation's
    // result is ignored and the bound members are not tried afterwards.
    if (const auto* op = bound->GetBinding().FindOperation("SetValue"); op && op->parameters.size() >= 2) {
      std::vector<JsonNode> values{JsonNode(JsonValue(path)), data["value"]};
      op->invoke(*bound, foundation::ScriptArguments(to, *op, std::move(values)));
      return JsonValue(true);
    }
  }
  MemberAt at = FindMember(target, path);
  // A read-only member has no setter and fails with the same message as an unknown one.
  if (!at.member || !at.member->set) Fail("SetValue", to, "メンバ（" + path + "）がありません。");
  at.member->set(*at.owner.Target(), data["value"]);
  return JsonValue(true);
}

JsonValue JavaScriptHandler::OnValueChanged(const JsonNode& data) {
  const std::string to = Text(data, "to");
  if (!data.ContainsKey("target")) Fail("OnValueChanged", to, "target 指定がありません。");
  const std::string path = Text(data, "target");
  // The old watch goes first, so an empty callback acts as a cancel, and a request that fails
  // further down leaves no watch under this path.
  m_onValueChangedDisposeMap.erase(path);
  const std::string callback = Text(data, "callback");
  if (callback.empty()) return JsonValue(true);
  ScriptRef target = ResolveTarget("OnValueChanged", to);
  Watch watch;
  watch.callback = callback;
  MemberAt at = FindMember(target, path);
  if (at.member && at.member->get) {
    watch.object = at.owner;
    // The raw member pointer is kept across frames, so the binding it points into must outlive the
    // watch.
    watch.member = at.member;
    // The present value is the baseline: with 10 stored as "10", nothing fires until a later look
    // gives another text, such as "9".
    watch.last = ValueText(at.member->get(*at.owner.Target()));
  } else {
    // With no readable member of that name, the last segment is tried as the name of a child
    // component, which must be a button.
    auto segments = Split(path);
    const std::string last = segments.back();
    segments.pop_back();
    ScriptRef owner = ScriptRegistry::GetMemberObject(target, segments);
    ScriptRef found = owner ? ScriptRegistry::FindChildComponent(owner, last) : ScriptRef();
    auto* button = found.As<engine::Button>();
    if (!button) Fail("OnValueChanged", to, "メンバ（" + path + "）がありません。");
    watch.object = found;
    // The handler finds its watch by path at click time, because the local one is moved into the
    // map after subscribing.
    watch.click = button->onClick().Subscribe([this, path](const engine::Unit&) {
      auto it = m_onValueChangedDisposeMap.find(path);
      if (it == m_onValueChangedDisposeMap.end() || it->second.fired) return;
      // The entry is only marked here; erasing it would destroy the subscription and this
      // handler's captures while the handler runs. LateUpdate removes it, and further clicks until
      // then are ignored.
      it->second.fired = true;
      // The copy keeps the text valid whatever happens to the map entry during the evaluation.
      const std::string js = it->second.callback;
      JavaScriptEngine::SendToPage(js);
    });
  }
  m_onValueChangedDisposeMap[path] = std::move(watch);
  return JsonValue(true);
}

void JavaScriptHandler::LateUpdate() {
  // Callbacks are collected and sent after the loop, so no page code runs while the map is being
  // iterated.
  std::vector<std::string> fire;
  for (auto it = m_onValueChangedDisposeMap.begin(); it != m_onValueChangedDisposeMap.end();) {
    Watch& w = it->second;
    if (w.fired) {
      it = m_onValueChangedDisposeMap.erase(it);
      continue;
    }
    if (w.member) {
      auto* owner = w.object.Target();
      // A watch whose object is gone ends silently, without its callback.
      if (!owner) {
        it = m_onValueChangedDisposeMap.erase(it);
        continue;
      }
      std::string now = ValueText(w.member->get(*owner));
      if (now != w.last) {
        fire.push_back(w.callback);
        // Removing the watch on the first difference makes it one-shot; the page has to ask again
        // to see the next change.
        it = m_onValueChangedDisposeMap.erase(it);
        continue;
      }
    }
    ++it;
  }
  for (const auto& js : fire) JavaScriptEngine::SendToPage(js);
}

JsonValue JavaScriptHandler::SetOrGetActive(const JsonNode& data, bool set) {
  const char* command = set ? "SetActive" : "GetActive";
  const std::string to = Text(data, "to");
  // A missing value counts as false, so SetActive without one hides the object.
  const bool value = data.ContainsKey("value") && data["value"].GetNoException<bool>(false);
  ScriptRef target = ScriptRegistry::Get().GetTarget(to);
  if (!data.ContainsKey("target")) {
    // A control that manages its own visibility is preferred, but only when the message has no
    // path; an object reached by path is switched through its game object.
    if (auto* control = target.As<IActiveControl>()) {
      if (set) {
        control->SetActive(value);
        return JsonValue(true);
      }
      return JsonValue(control->GetActive());
    }
  } else {
    const std::string path = Text(data, "target");
    // The whole path is walked as objects, unlike in FindMember: "a/b" switches b itself.
    ScriptRef reached = target ? ScriptRegistry::GetMemberObject(target, Split(path)) : ScriptRef();
    if (!reached) Fail(command, to, "メンバ（" + path + "）がありません。");
    target = reached;
  }
  auto* go = target.GameObject();
  // Having no game object is answered with false for both commands instead of an error.
  if (!go) return JsonValue(false);
  if (set) {
    go->SetActive(value);
    return JsonValue(true);
  }
  return JsonValue(go->activeSelf());
}

// Unknown names give false here, where the value commands would throw, so a script can test before
// it asks.
JsonValue JavaScriptHandler::Exists(const JsonNode& data) {
  ScriptRef target = ScriptRegistry::Get().GetTarget(Text(data, "to"));
  if (!target) return JsonValue(false);
  if (data.ContainsKey("target")) return JsonValue(static_cast<bool>(ScriptRegistry::GetMemberObject(target, Split(Text(data, "target")))));
  return JsonValue(true);
}

}  // namespace script
