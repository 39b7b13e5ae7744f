#pragma once
// A few free-standing buttons over the story scene (two or three answers in rows, say); the script hears
// which one was tapped. No list, header or close button: the buttons are placed by layout tables chosen
// by their number, and the only way out besides a tap is Close from the script. It registers as
// "FloatButton"; its buttons are named "0", "1", ... and the answer is "{ \"select\": i }", -1 when the
// wait was cancelled.
//
// Layout tables (from the template): per number of buttons, the row lengths from the top down; per
// number of columns, the horizontal span (left, right); per number of rows, the vertical span (bottom,
// top), on the 16:9 reference screen. Every row is centred, neighbours stand one column width apart and
// the rows spread evenly from the top of the span to its bottom.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"

namespace engine {
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace ui {

class InOutHelper;

struct LayoutVector {
  // Row lengths from the top row down, ended by the first 0 or after five rows.
  std::vector<std::uint8_t> layoutCount;
  // Fails (std::out_of_range) past the array.
  std::uint8_t operator[](int r) const {
    if (r < 0 || static_cast<std::size_t>(r) >= layoutCount.size())
      throw std::out_of_range("FloatButton: the row counts end without a closing 0");
    return layoutCount[static_cast<std::size_t>(r)];
  }
};

class FloatingButtonDialog : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "FloatButton";
  static constexpr const char* NoValues = "values is empty.";
  static constexpr int MaxRows = 5;

  engine::Handle<engine::Transform> m_content;
  engine::Handle<engine::GameObject> m_template;
  // The object template of which each button is a copy.
  std::string m_templateName;
  std::vector<LayoutVector> layoutItemCount;
  std::vector<engine::Vector2> layoutXpositions;
  std::vector<engine::Vector2> layoutYpositions;

  // The scripts' routine; fails at once with NoValues when `values` is none.
  engine::Task<std::string> Select(foundation::JsonNode values);
  engine::Task<std::string> SelectTask(foundation::JsonNode values);
  void Close();
  engine::RectTransform* addEntry(engine::Vector2 pos);
  void parseEntry(engine::GameObject* entry, const foundation::JsonNode& json);
  void deleteAllEntry();
  // The places of n buttons, top row first (computed whole: the sequence is short). Fails when the
  // tables have no entry for n or a row array ends without its closing 0 before its rows.
  std::vector<engine::Vector2> getLayoutPosition(int n) const;
  engine::Rect getLayoutRect(int x, int y) const;
  InOutHelper* InOut();

  const std::vector<engine::Handle<engine::GameObject>>& Items() const { return m_itemList; }
  bool IsWaiting() const { return m_cancelTokenSource != nullptr; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Handle<InOutHelper> m_inout;
  std::vector<engine::Handle<engine::GameObject>> m_itemList;
  std::shared_ptr<engine::CancellationTokenSource> m_cancelTokenSource;
};

}  // namespace ui
