/*
 * Puts one copy of a button template on screen per value, waits for a tap and returns its index as
 * JSON. SelectTask works out the places, builds the buttons, shows the dialog, races one wait per
 * button, then hides the dialog and destroys the buttons. The cancel source in m_cancelTokenSource
 * links that wait to the outside: Close, OnDestroy and a newer call cancel it, and it is set only
 * while a selection is pending. The order of m_itemList gives the buttons their names and the
 * answer its number.
 */
#include "ui/script/FloatingButtonDialog.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/Exceptions.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/CanvasBuilder.h"
#include "ui/script/ConsoleDialog.h"
#include "ui/script/SelectDialog2.h"

namespace ui {

using namespace engine;
using foundation::JsonNode;

void FloatingButtonDialog::Start() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  // Keeps the template object itself out of sight; addEntry activates each copy it makes.
  if (auto* t = m_template.Get()) t->SetActive(false);
  gameObject()->SetActive(false);
}

void FloatingButtonDialog::OnDestroy() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  deleteAllEntry();
}

const foundation::ScriptBinding& FloatingButtonDialog::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("FloatingButtonDialog")
          .Op("Select", &FloatingButtonDialog::Select, {{"values", nullptr}})
          .Op("Close", &FloatingButtonDialog::Close);
  return binding;
}

InOutHelper* FloatingButtonDialog::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

void FloatingButtonDialog::Close() {
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
}

// Both tables are indexed by the count itself, not by count minus one, so three columns read entry
// 3. A count past a table's end throws std::out_of_range.
Rect FloatingButtonDialog::getLayoutRect(int x, int y) const {
  const Vector2 xs = layoutXpositions.at(static_cast<std::size_t>(x));
  const Vector2 ys = layoutYpositions.at(static_cast<std::size_t>(y));
  return Rect(xs.x, ys.x, xs.y - xs.x, ys.y - ys.x);
}

// Example: row counts 2, 1, 0 with spans x (-200, 200) and y (-100, 100) give w = 400 and h = 200.
// The first row starts at 0 - 200 * 1, so its buttons stand at (-200, 100) and (200, 100); the
// single button of the second row lands at (0, -100).
std::vector<Vector2> FloatingButtonDialog::getLayoutPosition(int n) const {
  if (n < 0 || n >= static_cast<int>(layoutItemCount.size()))
    throw std::out_of_range(fmt::format("FloatButton: no layout for {} buttons", n));
  const LayoutVector& counts = layoutItemCount[static_cast<std::size_t>(n)];
  int rows = 0, maxColumns = 0;
  for (int r = 0; r < MaxRows; ++r) {
    const int c = counts[r];
    if (c == 0) break;
    ++rows;
    maxColumns = std::max(maxColumns, c);
  }
  const Rect rect = getLayoutRect(maxColumns, rows);
  // A single column or row has no gap to divide by; w stays 0, or y the centre of the span.
  const float w = maxColumns >= 2 ? rect.width / static_cast<float>(maxColumns - 1) : 0.0f;
  float h = 0, y = rect.center().y;
  if (rows >= 2) {
    h = rect.height / static_cast<float>(rows - 1);
    y = rect.yMax();
  }
  std::vector<Vector2> out;
  for (int r = 0; r < rows; ++r) {
    const int c = counts[r];
    float x = rect.center().x - w * 0.5f * static_cast<float>(c - 1);
    for (int i = 0; i < c; ++i) {
      out.push_back({x, y});
      x += w;
    }
    y -= h;
  }
  return out;
}

RectTransform* FloatingButtonDialog::addEntry(Vector2 pos) {
  GameObject* entry = Engine::Current().Instantiate(m_templateName, m_content.Get());
  if (!entry) throw foundation::InvalidOperationException("FloatButton: no button template " + m_templateName);
  auto* rt = entry->GetComponent<RectTransform>();
  if (rt) rt->SetAnchoredPosition(pos);
  entry->SetActive(true);
  // Named before it joins the list, so the size is still its own index.
  entry->SetName(std::to_string(m_itemList.size()));
  // Listed before parseEntry fills it, so that a failure there still lets deleteAllEntry remove
  // it.
  m_itemList.emplace_back(entry);
  return rt;
}

void FloatingButtonDialog::parseEntry(GameObject* entry, const JsonNode& json) {
  auto* builder = entry ? entry->GetComponent<CanvasBuilder>() : nullptr;
  if (!builder) throw foundation::InvalidOperationException("FloatButton: a button without a canvas builder");
  builder->Set(EntryJson(json));
}

void FloatingButtonDialog::deleteAllEntry() {
  for (auto& h : m_itemList)
    if (auto* go = h.Get()) Destroy(go);
  m_itemList.clear();
}

Task<std::string> FloatingButtonDialog::Select(JsonNode values) {
  if (values.IsNone()) throw foundation::InvalidOperationException(NoValues);
  co_return co_await SelectTask(std::move(values));
}

Task<std::string> FloatingButtonDialog::SelectTask(JsonNode values) {
  Handle<FloatingButtonDialog> self = this;
  if (values.IsNone()) throw foundation::InvalidOperationException(NoValues);
  // Everything that can refuse the call does so before anything is shown.
  const std::vector<Vector2> places = getLayoutPosition(values.Count());
  int chosen = -1;
  // Ends an earlier wait before its source is replaced. The local shared pointer keeps this call's
  // source usable even after a later call puts its own in the member.
  if (m_cancelTokenSource) m_cancelTokenSource->Cancel();
  auto source = std::make_shared<CancellationTokenSource>();
  m_cancelTokenSource = source;
  try {
    for (int i = 0; i < values.Count(); ++i) {
      // When the row lengths add up to fewer places than values, the surplus buttons go to the
      // origin.
      const Vector2 pos = static_cast<std::size_t>(i) < places.size() ? places[static_cast<std::size_t>(i)] : Vector2{};
      RectTransform* rt = addEntry(pos);
      parseEntry(m_itemList.back().Get(), values[i]);
      if (rt) {
        // The scaling to this screen comes after parseEntry and works on the position the button
        // has by then.
        const Vector2 p = rt->anchoredPosition();
        rt->SetAnchoredPosition(UIUtil::ConvPosition(p.x, p.y));
      }
    }
  } catch (...) {
    // Nothing has been shown yet, so a failed build only has to drop the wait and the buttons made
    // so far before the script gets the error.
    source->Cancel();
    if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
    deleteAllEntry();
    throw;
  }
  co_await InOut()->onInTask();
  if (!self) throw OperationCanceledException();
  // A Close during the opening transition has already cancelled this source; the token test after
  // the wait then keeps chosen at -1.
  const CancellationToken token = source->Token();
  try {
    std::vector<Task<void>> waits;
    for (auto& h : m_itemList) {
      Button* button = h ? h->GetComponent<Button>() : nullptr;
      if (!button) throw foundation::InvalidOperationException("FloatButton: a button without a Button");
      waits.push_back(LogFailure(button->OnClickAsync(token)));
    }
    const int first = co_await UIUtil::WhenAnySucceeded(std::move(waits));
    if (self && !token.IsCancellationRequested()) chosen = first;
  } catch (const std::exception& e) {
    // A failure here does not reach the script: chosen stays -1 and the dialog still closes in the
    // usual way.
    Log::Error("{}", e.what());
  }
  if (!self) throw OperationCanceledException();
  source->Cancel();
  // Clears the member only while it still holds this call's source, so that a newer call keeps its
  // own.
  if (m_cancelTokenSource == source) m_cancelTokenSource.reset();
  if (chosen >= 0)
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
  CloseConsole();
  co_await InOut()->onOutTask(false);
  if (!self) throw OperationCanceledException();
  // The buttons go only after the closing transition, so they stay visible while it plays.
  deleteAllEntry();
  co_return fmt::format("{{ \"select\": {} }}", chosen);
}

}  // namespace ui
