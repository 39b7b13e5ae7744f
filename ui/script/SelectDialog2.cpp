/*
 * Shows a list of rows and tells the script which one was tapped, with helpers that the other
 * script dialogs share. Select and CheckList both check the values, open a wait with BeginWait,
 * fill the rows under WhileWaiting and leave the tap to WaitChoice. Select closes after one
 * answer, whereas CheckList keeps its rows on screen between calls until it is cancelled. Whether
 * m_itemList is empty tells CheckList if it must open or only refresh, so closing has to empty it.
 */
#include "ui/script/SelectDialog2.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/CanvasBuilder.h"
#include "ui/script/ConsoleDialog.h"

namespace ui {

using namespace engine;
using foundation::JsonNode;

// Lets a script give a plain string for a row: "Yes" becomes { "text": "Yes" }, and other values
// pass through unchanged.
JsonNode EntryJson(const JsonNode& json) {
  const foundation::JsonValue* v = json.Obj();
  if (const std::string* s = v ? v->As<std::string>() : nullptr)
    return JsonNode(foundation::JsonValue(foundation::JsonObject({{"text", foundation::JsonValue(*s)}})));
  return json;
}

// Logs a failure at its source and throws it on, so the race that holds this wait still sees it.
// Cancellation is the normal end of the losing waits and passes without a log line.
Task<void> LogFailure(Task<void> wait) {
  try {
    co_await std::move(wait);
  } catch (const OperationCanceledException&) {
    throw;
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
    throw;
  }
}

// Drops the index of the pressed button, so that a close wait fits in the same list as the plain
// button waits.
Task<void> AsCloseWait(Task<int> wait) { co_await std::move(wait); }

void SelectDialogEntry::detail(const std::string& text) {
  if (auto* t = m_detail.Get()) t->SetText(text);
}

void SelectDialog2::Start() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  if (auto* t = m_template.Get()) t->SetActive(false);
  if (auto* g = m_group.Get()) g->SetActive(false);
  gameObject()->SetActive(false);
  m_itemList.clear();
}

void SelectDialog2::OnDestroy() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

const foundation::ScriptBinding& SelectDialog2::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("SelectDialog2")
          .Op("Select", &SelectDialog2::Select, {{"select", nullptr}, {"header", nullptr}})
          .Op("CheckList", &SelectDialog2::CheckList, {{"select", nullptr}, {"header", nullptr}})
          .Op("Close", &SelectDialog2::Close);
  return binding;
}

InOutHelper* SelectDialog2::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

// The type picks the form: the int 2 gives { "select": 2 }, the bool true gives { "cancel": true
// }, and no value gives an empty string. The doubled braces are how fmt writes a single one.
std::string SelectDialog2::MakeResult(std::variant<std::monostate, int, bool> value) {
  if (const int* i = std::get_if<int>(&value)) return fmt::format("{{ \"select\": {} }}", *i);
  if (const bool* b = std::get_if<bool>(&value)) return std::string("{ \"cancel\": ") + (*b ? "true" : "false") + " }";
  return {};
}

GameObject* SelectDialog2::AddEntry() {
  GameObject* entry = Engine::Current().Instantiate(m_templateName, m_content.Get());
  if (!entry) throw foundation::InvalidOperationException("SelectDialog2: no entry template " + m_templateName);
  entry->SetActive(true);
  m_itemList.emplace_back(entry);
  return entry;
}

void SelectDialog2::Parse(GameObject* entry, const JsonNode& json) {
  auto* builder = entry ? entry->GetComponent<CanvasBuilder>() : nullptr;
  if (!builder) throw foundation::InvalidOperationException("SelectDialog2: an entry without a canvas builder");
  builder->Set(EntryJson(json));
}

// With five rows and from = 2, rows 2 to 4 are destroyed and two remain. The min keeps resize from
// adding empty handles when from lies past the end.
void SelectDialog2::DestroyEntries(std::size_t from) {
  for (std::size_t i = from; i < m_itemList.size(); ++i)
    if (auto* go = m_itemList[i].Get()) Destroy(go);
  m_itemList.resize(std::min(from, m_itemList.size()));
}

void SelectDialog2::BuildEntries(const JsonNode& values) {
  // Marks where this call's rows begin, so a failure removes those and leaves earlier ones in
  // place.
  const std::size_t first = m_itemList.size();
  try {
    for (int i = 0; i < values.Count(); ++i) {
      GameObject* entry = AddEntry();
      entry->SetName(std::to_string(i));
      Parse(entry, values[i]);
    }
  } catch (...) {
    DestroyEntries(first);
    throw;
  }
}

// The old wait is cancelled before its source is replaced; after that nothing here could reach it.
void SelectDialog2::BeginWait() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  m_cancelTokenSource = std::make_shared<CancellationTokenSource>();
}

void SelectDialog2::EndWait() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  m_cancelTokenSource.reset();
}

// Runs the filling step with the wait already open. If it throws, the wait is closed again before
// the error goes on to the script.
void SelectDialog2::WhileWaiting(const std::function<void()>& fill) {
  try {
    fill();
  } catch (...) {
    EndWait();
    throw;
  }
}

// Only cancels the wait. WaitChoice then returns -1, and the task that called it does the actual
// closing.
void SelectDialog2::Close() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

// Returns 0 for the close button, i + 1 for row i, and -1 when cancelled or failed. BeginWait must
// have run first, as the source is used without a null test.
Task<int> SelectDialog2::WaitChoice(bool insertDelay) {
  Handle<SelectDialog2> self = this;
  auto source = m_cancelTokenSource;
  const CancellationToken token = source->Token();
  int index = -1;
  try {
    std::vector<Task<void>> waits;
    waits.push_back(LogFailure(AsCloseWait(UIUtil::OnClickAsync(token, insertDelay, {m_closeButton.Get()}))));
    for (auto& h : m_itemList) {
      // A row whose template carries an entry component is pressed through the button it names.
      const auto* row = h ? h->GetComponent<SelectDialogEntry>() : nullptr;
      Button* button = row ? row->button() : h ? h->GetComponent<Button>() : nullptr;
      if (!button) throw foundation::InvalidOperationException("SelectDialog2: an entry without a button");
      waits.push_back(button->OnClickAsync(token));
    }
    index = co_await UIUtil::WhenAnySucceeded(std::move(waits));
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
    index = -1;
  }
  if (!self) throw OperationCanceledException();
  // A tap that arrives together with a cancel is dropped. This must stay ahead of EndWait, which
  // cancels the source and would turn each choice into -1.
  if (token.IsCancellationRequested()) index = -1;
  EndWait();
  if (index >= 0)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  co_return index;
}

Task<std::string> SelectDialog2::Select(JsonNode select, JsonNode header) {
  co_return co_await SelectTask(std::move(select), std::move(header));
}

Task<std::string> SelectDialog2::CheckList(JsonNode select, JsonNode header) {
  co_return co_await CheckListTask(std::move(select), std::move(header));
}

namespace {
// Both tasks call this before BeginWait, so a refused call does not disturb a wait already
// running.
void RequireList(const JsonNode& values) {
  if (values.IsNone()) throw foundation::InvalidOperationException(SelectDialog2::NoValues);
  if (!values.AsList()) throw foundation::InvalidOperationException("Select values is not a list.");
}
}  // namespace

Task<std::string> SelectDialog2::SelectTask(JsonNode values, JsonNode header) {
  Handle<SelectDialog2> self = this;
  RequireList(values);
  BeginWait();
  WhileWaiting([&] {
    if (auto* h = m_headerBuilder.Get()) h->Set(header);
    BuildEntries(values);
  });
  co_await InOut()->onInTask();
  if (!self) throw OperationCanceledException();
  const int index = co_await WaitChoice(true);
  co_await CloseTask();
  // Position 0 is the close button, so index 3 answers row 2, while 0 and -1 both answer cancel.
  co_return index <= 0 ? MakeResult(true) : MakeResult(index - 1);
}

// Example: a first call with three values builds three rows, and a tap on the second returns {
// "select": 1 } with the list still open. The next call must bring three values again; it rewrites
// the rows in place and ignores the header. A cancel closes the list, and the call after that
// builds it anew.
Task<std::string> SelectDialog2::CheckListTask(JsonNode values, JsonNode header) {
  RequireList(values);
  if (!m_itemList.empty()) {
    // Checked before the wait opens, so a wrong count leaves the rows as they were.
    if (static_cast<int>(m_itemList.size()) != values.Count())
      throw foundation::InvalidOperationException(CountMismatch);
    BeginWait();
    m_insertFirstDelay = false;
    WhileWaiting([&] {
      for (std::size_t i = 0; i < m_itemList.size(); ++i) Parse(m_itemList[i].Get(), values[static_cast<int>(i)]);
    });
  } else {
    BeginWait();
    m_insertFirstDelay = true;
    WhileWaiting([&] {
      if (auto* h = m_headerBuilder.Get()) h->Set(header);
      BuildEntries(values);
    });
    InOut()->onIn();
  }
  const int index = co_await WaitChoice(m_insertFirstDelay);
  if (index > 0) co_return MakeResult(index - 1);
  co_await CloseTask();
  co_return MakeResult(true);
}

// The rows outlive the closing transition and are then destroyed. If the dialog itself goes during
// it, the list is no longer touched.
Task<void> SelectDialog2::CloseTask() {
  Handle<SelectDialog2> self = this;
  CloseConsole();
  co_await InOut()->onOutTask(false);
  if (!self) co_return;
  DestroyEntries(0);
}

}  // namespace ui
