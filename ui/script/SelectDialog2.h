#pragma once
// The list of choices the story scripts put before the player: a header, a column of entries built from
// script JSON through each entry's canvas builder, and a close button (the back key too). Select waits
// for one choice and closes; CheckList keeps its entries after a choice, so the script can refill the
// same entries and wait again until the player closes the list. The scripts reach it as "select" and get
// "{ \"select\": i }" or "{ \"cancel\": true }" back.
//
// Entries are copies of the entry template made under the content, named "0", "1", ... in order. A call
// that fails (no values, a list of another length, an entry the builder refuses) leaves no wait running
// and no entry of its own behind.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace ui {

class CanvasBuilder;
class InOutHelper;

class SelectDialog2 : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "select";
  static constexpr const char* NoValues = "Select no values.";
  static constexpr const char* CountMismatch = "CheckList item number missmatch.";

  // Set by the template.
  engine::Handle<engine::Transform> m_content;
  engine::Handle<engine::GameObject> m_template;
  // The object template of which each entry is a copy (the engine makes copies by template name).
  std::string m_templateName;
  engine::Handle<engine::GameObject> m_group;
  engine::Handle<CanvasBuilder> m_headerBuilder;
  engine::Handle<engine::Button> m_closeButton;

  // The scripts' routines: the task to its end, then its result text.
  engine::Task<std::string> Select(foundation::JsonNode select, foundation::JsonNode header);
  engine::Task<std::string> CheckList(foundation::JsonNode select, foundation::JsonNode header);
  // Cancels the running wait; nothing when none runs.
  void Close();

  engine::Task<std::string> SelectTask(foundation::JsonNode values, foundation::JsonNode header);
  engine::Task<std::string> CheckListTask(foundation::JsonNode values, foundation::JsonNode header);
  engine::Task<void> CloseTask();
  engine::GameObject* AddEntry();
  void Parse(engine::GameObject* entry, const foundation::JsonNode& json);
  // An int gives the select text, a bool the cancel text, nothing the empty text.
  static std::string MakeResult(std::variant<std::monostate, int, bool> value);
  InOutHelper* InOut();

  const std::vector<engine::Handle<engine::GameObject>>& Items() const { return m_itemList; }
  bool IsWaiting() const { return m_cancelTokenSource != nullptr; }
  bool InsertFirstDelay() const { return m_insertFirstDelay; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Makes and fills one entry per value; on a failure destroys the entries it made and rethrows.
  void BuildEntries(const foundation::JsonNode& values);
  void DestroyEntries(std::size_t from);
  // The position of the first wait to finish (0: close button or back key); -1 for a cancellation or
  // a failure (logged). Ends the wait and plays the confirmation sound for any button.
  engine::Task<int> WaitChoice(bool insertDelay);
  // Runs `fill` (header, entries); a failure ends the wait begun for it and is passed on.
  void WhileWaiting(const std::function<void()>& fill);
  void BeginWait();
  void EndWait();

  std::vector<engine::Handle<engine::GameObject>> m_itemList;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
  engine::Handle<InOutHelper> m_inout;
  bool m_insertFirstDelay = false;
};

// The small component an entry template may carry: a detail text, a button and an id.
class SelectDialogEntry : public engine::Component {
 public:
  engine::Handle<engine::Text> m_detail;
  engine::Handle<engine::Button> m_button;
  int Id = 0;
  void detail(const std::string& text);
  engine::Button* button() const { return m_button.Get(); }
};

// A JSON string s stands for { "text": s }; any other value is given as it is.
foundation::JsonNode EntryJson(const foundation::JsonNode& json);
// Wraps a wait so a failure other than a cancellation is written to the log before it ends the wait.
engine::Task<void> LogFailure(engine::Task<void> wait);
// The close wait as a plain wait (which of its ways closed does not matter).
engine::Task<void> AsCloseWait(engine::Task<int> wait);

}  // namespace ui
