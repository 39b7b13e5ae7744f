#pragma once
// Asks the player for a short line of text (a name, say) for a story script: an initial text, a close
// button on request and a length limit in; "{ \"input\": \"t\" }" or "{ \"cancel\": true }" out. While the
// player types, control, surrogate, private-use and unassigned characters and the letters of the
// Hebrew, Syriac and Thaana blocks and U+07C0 to U+08FF are refused; on submission six marks become
// their full-width or typographic forms. The dialog registers as "input" and hides until used.
//
// Text that does not come through typing (the initial text, InputTextAndSubmit) skips the typing filter,
// so the result writes the text as a JSON string (escaped) after the replacements: the script always
// gets valid JSON.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace ui {

class InOutHelper;

class InputDialog : public engine::Component, public foundation::IScriptTarget {
 public:
  static constexpr const char* TargetName = "input";
  // The block and range test of refused characters (ICU regular expression syntax).
  static const std::string invalidCharRegex;
  // Made on submission, in this order, each replacing every occurrence.
  static const std::vector<std::pair<char32_t, char32_t>> m_replacePairList;

  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::InputField> m_inputField;

  // The scripts' routine: InputTask, then its result text.
  engine::Task<std::string> Input(std::string initialString = "", bool closeButton = true, int charaLimit = 16);
  // The submitted text after the replacements; none when cancelled.
  engine::Task<std::optional<std::string>> InputTask(std::string initialString, bool closeButton, int charaLimit);
  // Puts `text` in the edit line and ends the edit, which submits it.
  void InputTextAndSubmit(std::string text);
  // The unit to insert, or 0 to refuse it.
  char16_t OnValidateInput(const std::string& text, int charIndex, char16_t addedChar);
  int characterLimit();
  void SetCharacterLimit(int limit);

  engine::InputField* inputField();
  InOutHelper* InOut();

  // The submission's replacements.
  static std::string Replace(const std::string& text);
  // "{ \"input\": ... }" with the text as a JSON string, or the cancel text.
  static std::string ResultText(const std::optional<std::string>& text);
  // Whether a single UTF-16 unit is refused by the typing filter.
  static bool IsRefused(char16_t unit);

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;

 private:
  engine::Handle<InOutHelper> m_inout;
};

}  // namespace ui
