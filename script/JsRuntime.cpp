/*
 * Runs page scripts in one JavaScriptCore context, entered by evaluating code, delivering replies
 * or firing due timers. Each entry raises m_depth around the engine call; code or replies handed
 * in meanwhile wait in m_pending, and DrainPending runs them once the depth is back at zero. The
 * page calls out through native functions that find their runtime in their private data and that
 * the prelude captures and wraps. LoadPage scans the HTML as plain text and feeds each script it
 * finds to Evaluate.
 */
#include "script/JsRuntime.h"

#include <JavaScriptCore/JavaScript.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

// The execution time limit is exported by the library but left out of its public headers; this is the
// one place that declares it.
extern "C" {
typedef bool (*JSShouldTerminateCallback)(JSContextRef ctx, void* context);
JS_EXPORT void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit,
                                                   JSShouldTerminateCallback callback, void* context);
}

namespace script {

namespace {

// Owns one engine string for a scope. Copying is deleted because two owners would release the same
// reference twice.
struct JsString {
  explicit JsString(std::string_view text) {
    std::string copy(text);  // the engine wants a terminated text
    ref = JSStringCreateWithUTF8CString(copy.c_str());
  }
  ~JsString() { JSStringRelease(ref); }
  JsString(const JsString&) = delete;
  JsString& operator=(const JsString&) = delete;
  JSStringRef ref;
};

std::string ToUtf8(JSStringRef s) {
  const size_t max = JSStringGetMaximumUTF8CStringSize(s);
  std::string out(max, '\0');
  const size_t written = JSStringGetUTF8CString(s, out.data(), max);
  // The written count includes the terminator: "abc" gives 4 and keeps 3 characters. The test for
  // 0 keeps the subtraction from wrapping around.
  out.resize(written > 0 ? written - 1 : 0);
  return out;
}

// Conversion can run the page's own toString, which may throw; that exception is dropped and the
// caller gets an empty text.
std::string ValueText(JSContextRef ctx, JSValueRef v) {
  JSValueRef ignored = nullptr;
  JSStringRef s = JSValueToStringCopy(ctx, v, &ignored);
  if (!s) return {};
  std::string out = ToUtf8(s);
  JSStringRelease(s);
  return out;
}

// Gives null for a thrown plain value such as a string, so callers must test the result before
// using it.
JSValueRef Property(JSContextRef ctx, JSValueRef object, const char* name) {
  if (!JSValueIsObject(ctx, object)) return nullptr;
  JSValueRef ignored = nullptr;
  JSObjectRef o = JSValueToObject(ctx, object, &ignored);
  if (!o) return nullptr;
  JsString key(name);
  return JSObjectGetProperty(ctx, o, key.ref, &ignored);
}

// Wraps what the page may use; the raw natives are removed from the global object afterwards.
constexpr const char* kPrelude = R"JS((function () {
  const post = __mtPost, setT = __mtSetTimeout, clearT = __mtClearTimeout, log = __mtLog;
  delete globalThis.__mtPost; delete globalThis.__mtSetTimeout; delete globalThis.__mtClearTimeout; delete globalThis.__mtLog;
  // A frame's replies arrive together as one JSON list of [id] or [id, value]; each call is guarded, so
  // one failing page handler is logged and the next reply still runs.
  const report = (e) => log(2, "script error: " + String(e));
  Object.defineProperty(globalThis, "__mtReplies", { value: (text) => {
    let replies = [];
    try { replies = JSON.parse(text); } catch (e) { report(e); }
    for (const r of replies) {
      try { if (r.length > 1) next(r[0], r[1]); else next(r[0]); } catch (e) { report(e); }
    }
  } });
  globalThis.window = globalThis;
  globalThis.bridge = Object.freeze({ post: (message) => { post(String(message)); } });
  globalThis.setTimeout = (fn, ms, ...args) => typeof fn === "function" ? setT(() => fn(...args), Number(ms) || 0) : 0;
  globalThis.clearTimeout = (id) => { clearT(Number(id) || 0); };
  const text = (args) => args.map((a) => {
    if (typeof a === "string") return a;
    try { const j = JSON.stringify(a); return j === undefined ? String(a) : j; } catch (e) { return String(a); }
  }).join(" ");
  globalThis.console = Object.freeze({
    log: (...a) => log(0, text(a)), info: (...a) => log(0, text(a)), debug: (...a) => log(0, text(a)),
    warn: (...a) => log(1, text(a)), error: (...a) => log(2, text(a)),
  });
})();)JS";

}  // namespace

// Each native is a function object whose private data is its runtime. The global object stays a plain
// one: a global of a class of its own would send every global lookup of the page down the slow path.
struct JsRuntime::Native {
  // Returns the pointer that the constructor's define step stored with JSObjectMake.
  static JsRuntime* Self(JSObjectRef function) { return static_cast<JsRuntime*>(JSObjectGetPrivate(function)); }
  static JSValueRef Post(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argc, const JSValueRef argv[],
                         JSValueRef*) {
    JsRuntime* self = Self(function);
    // The sink runs inside the page's call. While an evaluation is under way m_depth is above
    // zero, so a sink that calls Evaluate gets its code queued instead of nested.
    if (self && argc > 0 && self->m_onMessage) self->m_onMessage(ValueText(ctx, argv[0]));
    return JSValueMakeUndefined(ctx);
  }
  // Registers a one-shot timer and returns its id. Ids start at 1, so the 0 returned for a bad
  // argument never names a timer.
  static JSValueRef SetTimeout(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argc,
                               const JSValueRef argv[], JSValueRef*) {
    JsRuntime* self = Self(function);
    if (!self || argc < 1 || !JSValueIsObject(ctx, argv[0])) return JSValueMakeNumber(ctx, 0);
    JSObjectRef fn = JSValueToObject(ctx, argv[0], nullptr);
    if (!fn || !JSObjectIsFunction(ctx, fn)) return JSValueMakeNumber(ctx, 0);
    double ms = argc > 1 ? JSValueToNumber(ctx, argv[1], nullptr) : 0.0;
    if (!(ms > 0)) ms = 0;  // also NaN
    // An infinite delay becomes finite here: 1e12 ms is 1e9 seconds, which keeps the due time an
    // ordinary number that can be sorted.
    ms = std::min(ms, 1e12);
    const std::uint64_t id = self->m_nextTimerId++;
    // The collector does not look into m_timers, so the function must be protected while it waits.
    // Firing, clearing and destruction each give back exactly this one protection.
    JSValueProtect(ctx, fn);
    // The delay is in milliseconds and the clock in seconds: 250 ms asked for at clock 5.0 is due
    // at 5.25.
    self->m_timers[id] = Timer{self->m_clock() + ms / 1000.0, id, fn};
    return JSValueMakeNumber(ctx, static_cast<double>(id));
  }
  static JSValueRef ClearTimeout(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argc,
                                 const JSValueRef argv[], JSValueRef*) {
    JsRuntime* self = Self(function);
    if (self && argc > 0) {
      const double d = JSValueToNumber(ctx, argv[0], nullptr);
      // The range is tested before the cast, since converting a NaN, negative or too large double
      // to an unsigned integer is undefined. NaN fails both comparisons, and the 0 of a failed
      // setTimeout is ignored too.
      if (d >= 1 && d < 1e18) {
        auto it = self->m_timers.find(static_cast<std::uint64_t>(d));
        if (it != self->m_timers.end()) {
          JSValueUnprotect(ctx, it->second.function);
          self->m_timers.erase(it);
        }
      }
    }
    return JSValueMakeUndefined(ctx);
  }
  static JSValueRef Log(JSContextRef ctx, JSObjectRef, JSObjectRef, size_t argc, const JSValueRef argv[], JSValueRef*) {
    if (argc < 2) return JSValueMakeUndefined(ctx);
    // The prelude passes 0 for log, info and debug, 1 for warn and 2 for error and for failed
    // reply handlers. Text logged this way does not change m_errorCount.
    const int level = static_cast<int>(JSValueToNumber(ctx, argv[0], nullptr));
    const std::string text = ValueText(ctx, argv[1]);
    if (level >= 2) engine::Log::Error("js: {}", text);
    else if (level == 1) engine::Log::Warn("js: {}", text);
    else engine::Log::Info("js: {}", text);
    return JSValueMakeUndefined(ctx);
  }
};

// The order matters: the natives must exist before the prelude captures and deletes them, and the
// prelude must have run before its reply reader can be looked up.
JsRuntime::JsRuntime(MessageSink onMessage, Clock clock, double timeLimitSeconds)
    : m_onMessage(std::move(onMessage)), m_clock(std::move(clock)) {
  // Without a clock the time stays at 0, so a timer with no delay still fires but one of 1 ms, due
  // at 0.001, does not.
  if (!m_clock) m_clock = [] { return 0.0; };
  // The execution time limit belongs to a group, so a group of its own keeps the limit to this
  // runtime's scripts.
  m_group = JSContextGroupCreate();
  m_context = JSGlobalContextCreateInGroup(m_group, nullptr);
  JSObjectRef global = JSContextGetGlobalObject(m_context);
  auto define = [&](const char* name, JSObjectCallAsFunctionCallback fn) {
    JSClassDefinition def = kJSClassDefinitionEmpty;
    def.className = name;
    def.callAsFunction = fn;
    JSClassRef nativeClass = JSClassCreate(&def);
    JsString n(name);
    // The property has no attributes, so it can be deleted, which the prelude relies on. The
    // runtime itself becomes the function's private data and must outlive the context.
    JSObjectSetProperty(m_context, global, n.ref, JSObjectMake(m_context, nativeClass, this), kJSPropertyAttributeNone,
                        nullptr);
    // The function object keeps its own reference to the class, so the creating reference can go
    // at once.
    JSClassRelease(nativeClass);
  };
  define("__mtPost", &Native::Post);
  define("__mtSetTimeout", &Native::SetTimeout);
  define("__mtClearTimeout", &Native::ClearTimeout);
  define("__mtLog", &Native::Log);
  EvaluateNow(kPrelude, "prelude", nullptr);
  JsString readerName("__mtReplies");
  // Looked up once and kept. The prelude defines the property without making it writable or
  // configurable, so the page cannot replace it.
  JSValueRef reader = JSObjectGetProperty(m_context, global, readerName.ref, nullptr);
  if (reader && JSValueIsObject(m_context, reader)) {
    m_replyReader = JSValueToObject(m_context, reader, nullptr);
    JSValueProtect(m_context, m_replyReader);
  }
  // Set last, so the prelude runs before any limit is in place.
  SetTimeLimit(timeLimitSeconds);
}

// Unprotecting needs a living context, so all handles are given back before the context is
// released, and the context goes before its group.
JsRuntime::~JsRuntime() {
  for (auto& [id, t] : m_timers) JSValueUnprotect(m_context, t.function);
  m_timers.clear();
  if (m_replyReader) JSValueUnprotect(m_context, m_replyReader);
  JSGlobalContextRelease(m_context);
  JSContextGroupRelease(m_group);
}

// Limits below a millisecond are raised to 0.001 seconds, so zero or a negative value gives the
// shortest limit, not an unlimited run.
void JsRuntime::SetTimeLimit(double seconds) {
  // No callback: a script past the limit is terminated.
  JSContextGroupSetExecutionTimeLimit(m_group, std::max(0.001, seconds), nullptr, nullptr);
}

bool JsRuntime::Evaluate(std::string_view code, std::string_view sourceName) {
  if (m_depth > 0) {
    // The views are copied because the caller's text may be gone by the time the queue runs. A
    // queued script that fails later shows up in the log and in ErrorCount, not in this return
    // value.
    m_pending.push_back({std::string(code), std::string(sourceName)});
    return true;
  }
  const bool ok = EvaluateNow(code, sourceName, nullptr);
  // Runs after the result is taken, so a failure in queued work does not turn this call's result
  // into false.
  DrainPending();
  return ok;
}

std::optional<std::string> JsRuntime::EvaluateToString(std::string_view code) {
  std::string text;
  // Queuing is no use here because the caller needs the text now, so a nested call is refused and
  // its code never runs.
  if (m_depth > 0) return std::nullopt;
  const bool ok = EvaluateNow(code, "eval", &text);
  DrainPending();
  if (!ok) return std::nullopt;
  return text;
}

void JsRuntime::DeliverReplies(const std::string& jsonList) {
  if (m_depth > 0) {
    m_pending.push_back({jsonList, "replies", true});
    return;
  }
  DeliverRepliesNow(jsonList);
  DrainPending();
}

void JsRuntime::DeliverRepliesNow(const std::string& jsonList) {
  // Without a reader from the prelude the batch is dropped.
  if (!m_replyReader) return;
  JSStringRef text = JSStringCreateWithUTF8CString(jsonList.c_str());
  JSValueRef argument = JSValueMakeString(m_context, text);
  JSStringRelease(text);
  JSValueRef exception = nullptr;
  ++m_depth;
  JSObjectCallAsFunction(m_context, m_replyReader, nullptr, 1, &argument, &exception);
  --m_depth;
  // Handler errors are caught entry by entry in the prelude. What arrives here comes from outside
  // that guard, for example a list that parses to a plain number and cannot be iterated.
  if (exception) ReportException(exception, "replies");
}

void JsRuntime::DrainPending() {
  // Work goes in the order it was queued, including entries added by the work itself. Each is
  // taken off the queue before it runs, and a call made at a greater depth leaves the queue to the
  // outer one.
  while (m_depth == 0 && !m_pending.empty()) {
    Pending next = std::move(m_pending.front());
    m_pending.pop_front();
    if (next.replies) DeliverRepliesNow(next.text);
    else EvaluateNow(next.text, next.source, nullptr);
  }
}

bool JsRuntime::EvaluateNow(std::string_view code, std::string_view sourceName, std::string* resultText) {
  JsString script(code);
  JsString source(sourceName);
  JSValueRef exception = nullptr;
  ++m_depth;
  // Lines count from 1 within the given text, so an error in an inline script is numbered from its
  // script element, not from the top of the HTML file.
  JSValueRef result = JSEvaluateScript(m_context, script.ref, nullptr, source.ref, 1, &exception);
  --m_depth;
  if (exception) {
    ReportException(exception, sourceName);
    return false;
  }
  if (resultText && result) *resultText = ValueText(m_context, result);
  return true;
}

// Takes a plain pointer because the class's header does not declare the engine's value type.
void JsRuntime::ReportException(const void* exceptionValue, std::string_view sourceName) {
  auto exception = static_cast<JSValueRef>(exceptionValue);
  ++m_errorCount;
  const std::string message = ValueText(m_context, exception);
  JSValueRef line = Property(m_context, exception, "line");
  JSValueRef url = Property(m_context, exception, "sourceURL");
  std::string where(sourceName);
  // Error objects carry their own source and line. A thrown plain value has neither, so throw "x"
  // in menu.js is logged as "x (menu.js)" from the name passed in.
  if (url && JSValueIsString(m_context, url)) where = ValueText(m_context, url);
  if (line && JSValueIsNumber(m_context, line))
    engine::Log::Error("script error: {} ({}:{})", message, where, ValueText(m_context, line));
  else
    engine::Log::Error("script error: {} ({})", message, where);
}

void JsRuntime::RunTimers() {
  if (m_timers.empty()) return;
  const double now = m_clock();
  std::vector<Timer> due;
  // Due timers are copied out first, so callbacks may change m_timers freely and a timer they set
  // waits for the next run. The small slack absorbs rounding: 200 ms from clock 0.1 is due at
  // 0.30000000000000004 and still fires at 0.3.
  for (const auto& [id, t] : m_timers)
    if (t.due <= now + 1e-9) due.push_back(t);
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  for (const Timer& t : due) {
    // A timer cleared by an earlier one in this run does not fire.
    auto it = m_timers.find(t.id);
    if (it == m_timers.end()) continue;
    // Removed before the call, so a callback that clears its own id finds nothing and cannot drop
    // the protection a second time.
    m_timers.erase(it);
    JSValueRef exception = nullptr;
    ++m_depth;
    JSObjectCallAsFunction(m_context, t.function, nullptr, 0, nullptr, &exception);
    --m_depth;
    // Kept protected until the call has returned, since the map no longer holds the timer.
    JSValueUnprotect(m_context, t.function);
    if (exception) ReportException(exception, "setTimeout");
    // Work queued by this callback runs before the next timer does.
    DrainPending();
  }
}

namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // Bytes are changed one for one, so positions found in the lowered copy also fit the original
  // text. The cast is needed because tolower is undefined for negative char values.
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Gives none when the file cannot be opened, while an empty file gives an empty text.
std::optional<std::string> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The value of attribute `name` inside a tag's text, when present.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  const std::string lower = Lower(tag);
  std::size_t at = 0;
  while ((at = lower.find(name, at)) != std::string::npos) {
    // The name must follow white space: in ` data-src="a.js" src="b.js"` the first match follows a
    // hyphen and is passed over, so the result is b.js.
    const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(lower[at - 1]));
    std::size_t p = at + name.size();
    while (p < lower.size() && std::isspace(static_cast<unsigned char>(lower[p]))) ++p;
    if (!startsWord || p >= lower.size() || lower[p] != '=') {
      at += name.size();
      continue;
    }
    ++p;
    while (p < lower.size() && std::isspace(static_cast<unsigned char>(lower[p]))) ++p;
    // An attribute with nothing after its equals sign is present but empty, and PageFile then
    // refuses it.
    if (p >= tag.size()) return std::string();
    if (tag[p] == '"' || tag[p] == '\'') {
      const char q = tag[p];
      const std::size_t end = tag.find(q, p + 1);
      // Copied from the original tag to keep the case of file names. Without a closing quote the
      // rest of the tag is the value.
      return std::string(tag.substr(p + 1, end == std::string_view::npos ? std::string_view::npos : end - p - 1));
    }
    std::size_t end = p;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) && tag[end] != '>') ++end;
    return std::string(tag.substr(p, end - p));
  }
  return std::nullopt;
}

// A script file of the page: a relative path inside the page's folder, no scheme, no way up.
std::optional<std::filesystem::path> PageFile(const std::filesystem::path& folder, const std::string& src) {
  if (src.empty() || src.find(':') != std::string::npos || src.front() == '/' || src.front() == '\\')
    return std::nullopt;
  std::filesystem::path rel(src);
  // Compared part by part, so "js/../a.js" is refused while "a..b.js" is accepted.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  return folder / rel;
}
}  // namespace

bool JsRuntime::LoadPage(const std::filesystem::path& htmlFile) {
  auto html = ReadFile(htmlFile);
  if (!html) {
    engine::Log::Error("script page: cannot read {}", htmlFile.string());
    return false;
  }
  const std::string lower = Lower(*html);
  const std::filesystem::path folder = htmlFile.parent_path();
  std::size_t at = 0;
  while ((at = lower.find("<script", at)) != std::string::npos) {
    const std::size_t tagEnd = lower.find('>', at);
    if (tagEnd == std::string::npos) break;
    // Skips the 7 characters of "<script": for `<script src="a.js">` at 0 the bracket is at 18,
    // leaving the 11 characters ` src="a.js"`.
    const std::string_view tag = std::string_view(*html).substr(at + 7, tagEnd - at - 7);
    const std::size_t close = lower.find("</script", tagEnd);
    // A script without a closing tag runs to the end of the file and ends the scan.
    const std::size_t bodyEnd = close == std::string::npos ? html->size() : close;
    // With a src attribute the element's body is ignored, even when the file is refused or cannot
    // be read.
    if (auto src = Attribute(tag, "src")) {
      auto file = PageFile(folder, *src);
      std::optional<std::string> code = file ? ReadFile(*file) : std::nullopt;
      if (!file) engine::Log::Error("script page: refused the script source \"{}\"", *src);
      else if (!code) engine::Log::Error("script page: cannot read {}", file->string());
      else Evaluate(*code, *src);
    } else {
      Evaluate(std::string_view(*html).substr(tagEnd + 1, bodyEnd - tagEnd - 1), htmlFile.filename().string());
    }
    at = close == std::string::npos ? html->size() : close + 8;
  }
  return true;
}

}  // namespace script
