/*
 * Runs a text prompt for a script, from the initial text to a JSON answer. Input wraps InputTask,
 * which fills and activates the edit line, races the close button against the end of editing, and
 * yields either the replaced text or nothing. Typed units pass through OnValidateInput one by one,
 * while Replace works on the whole text at the end. InputTextAndSubmit lets a script finish the
 * same wait by ending the edit. The edit line is reached through a cached handle, looked up again
 * when that is empty.
 */
#include "ui/script/InputDialog.h"

#include <memory>
#include <mutex>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "engine/Cancellation.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Fonts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "foundation/core/JsonWriter.h"
#include "ui/dialogs/DialogSound.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"
#include "ui/script/ConsoleDialog.h"
#include "ui/script/SelectDialog2.h"

namespace ui {

using namespace engine;

// The doubled backslashes leave the escapes for ICU to read; with single ones C++ would take them
// itself.
const std::string InputDialog::invalidCharRegex = "\\p{InHebrew}|\\p{InSyriac}|\\p{InThaana}|[\\u07C0-\\u08FF]";

// No replacement is itself a mark to be replaced, so no character changes twice. A new pair that
// breaks this would make the order of the list matter.
const std::vector<std::pair<char32_t, char32_t>> InputDialog::m_replacePairList = {
    {U'<', U'\uFF1C'}, {U'>', U'\uFF1E'}, {U'"', U'\u201D'}, {U'\\', U'\uFF3C'}, {U'\'', U'\u2019'}, {U'\u00A5', U'\uFFE5'},
};

namespace {

// The compiled block test, made once; none (logged) if ICU refuses the pattern.
const icu::RegexPattern* InvalidPattern() {
  // A failed compile is kept as well: later calls get null without a new attempt or another log
  // line.
  static std::once_flag once;
  static std::unique_ptr<icu::RegexPattern> pattern;
  std::call_once(once, [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(InputDialog::invalidCharRegex), parseError,
                                             status));
    if (U_FAILURE(status)) {
      Log::Error("InputDialog: the character pattern does not compile ({})", u_errorName(status));
      pattern.reset();
    }
  });
  return pattern.get();
}

}  // namespace

// The category test comes first and needs no pattern: a line feed is refused as a control
// character. A character beyond U+FFFF arrives as two surrogate units, such as D83D and DE00 for
// U+1F600, and both are refused. A Hebrew letter is an ordinary letter by category and is caught
// by the pattern instead.
bool InputDialog::IsRefused(char16_t unit) {
  switch (u_charType(unit)) {
    case U_CONTROL_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return true;
    default:
      break;
  }
  const icu::RegexPattern* pattern = InvalidPattern();
  // Without a pattern only the category test applies, and typing goes on.
  if (!pattern) return false;
  UErrorCode status = U_ZERO_ERROR;
  // The matcher refers to this string rather than copying it, so the string must be declared first
  // and outlive it.
  const icu::UnicodeString one(static_cast<UChar>(unit));
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(one, status));
  // The first status test guards the pointer, which ICU leaves null on failure. If matching itself
  // fails, the unit is let through.
  return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

char16_t InputDialog::OnValidateInput(const std::string&, int, char16_t addedChar) {
  return IsRefused(addedChar) ? char16_t(0) : addedChar;
}

// Works on whole code points, so a mark is never compared with part of a longer UTF-8 sequence.
// DecodeUtf8 moves i forward, hence the loop without a step.
std::string InputDialog::Replace(const std::string& text) {
  std::u32string cps;
  for (std::size_t i = 0; i < text.size();) cps.push_back(DecodeUtf8(text, i));
  for (const auto& [from, to] : m_replacePairList)
    for (char32_t& c : cps)
      if (c == from) c = to;
  std::string out;
  out.reserve(text.size());
  for (char32_t c : cps) AppendUtf8(out, c);
  return out;
}

// An empty text is still an answer, { "input": "" }; only a missing one means cancel.
std::string InputDialog::ResultText(const std::optional<std::string>& text) {
  if (!text) return "{ \"cancel\": true }";
  std::string out = "{ \"input\": ";
  foundation::WriteJsonString(out, *text);
  out += " }";
  return out;
}

void InputDialog::Start() {
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  gameObject()->SetActive(false);
  SetCharacterLimit(16);
  if (auto* field = inputField()) {
    field->onValidateInput = nullptr;
    // The handler holds a handle, not a bare pointer: should the edit line outlast the dialog,
    // units pass unchanged.
    field->onValidateInput = [self = Handle<InputDialog>(this)](const std::string& t, int i, char16_t c) -> char16_t {
      return self ? self->OnValidateInput(t, i, c) : c;
    };
  }
}

const foundation::ScriptBinding& InputDialog::GetBinding() const {
  static const foundation::ScriptBinding binding =
      foundation::ScriptBinding("InputDialog")
          .Op("Input", &InputDialog::Input, {{"initialString", ""}, {"closeButton", true}, {"charaLimit", 16}})
          .Op("InputTextAndSubmit", &InputDialog::InputTextAndSubmit, {"text"})
          .Property<InputDialog, int>("characterLimit", [](InputDialog& d) { return d.characterLimit(); },
                                      [](InputDialog& d, int v) { d.SetCharacterLimit(v); });
  return binding;
}

InputField* InputDialog::inputField() {
  if (!m_inputField) m_inputField = gameObject()->GetComponentInChildren<InputField>(true);
  return m_inputField.Get();
}

InOutHelper* InputDialog::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

int InputDialog::characterLimit() {
  auto* field = inputField();
  return field ? field->characterLimit : 0;
}

void InputDialog::SetCharacterLimit(int limit) {
  if (auto* field = inputField()) field->characterLimit = limit;
}

void InputDialog::InputTextAndSubmit(std::string text) {
  auto* field = inputField();
  if (!field) return;
  // The text goes in before the edit ends, because InputTask reads the line once it hears of the
  // end.
  field->SetText(std::move(text));
  if (EventSystem::Get().currentSelectedGameObject() == field->gameObject()) EventSystem::Get().SetSelectedGameObject(nullptr);
  field->DeactivateInputField();
}

Task<std::string> InputDialog::Input(std::string initialString, bool closeButton, int charaLimit) {
  auto text = co_await InputTask(std::move(initialString), closeButton, charaLimit);
  co_return ResultText(text);
}

Task<std::optional<std::string>> InputDialog::InputTask(std::string initialString, bool closeButton, int charaLimit) {
  Handle<InputDialog> self = this;
  SetCharacterLimit(charaLimit);
  // This transition is not awaited, so the edit line is ready for typing without waiting for it.
  InOut()->onIn();
  InputField* field = inputField();
  if (!field) throw std::runtime_error("InputDialog: no edit line");
  Handle<InputField> fieldHandle = field;
  field->SetText(initialString);
  field->SetInteractable(true);
  field->ActivateInputField();
  if (auto* close = m_closeButton.Get()) close->gameObject()->SetActive(closeButton);

  CancellationTokenSource source;
  const CancellationToken token = source.Token();
  // Becomes the position of the wait that finished first: 0 for the close button, 1 for the end of
  // editing.
  int a = -1;
  try {
    std::vector<Task<void>> waits;
    waits.push_back(AsCloseWait(UIUtil::OnClickAsync(token, true, {m_closeButton.Get()})));
    // The end of editing: the submit key, or the edit line losing the focus. The back key is the close
    // wait's: an edit it ends keeps the focus and submits nothing. The end counts a frame late, so a
    // press of the close button that takes the focus away is still a cancel.
    waits.push_back([](Handle<InputField> f, CancellationToken ct) -> Task<void> {
      // The handle and token are parameters because a coroutine keeps copies of its parameters,
      // while captures would die with this temporary lambda. The flag is shared, since the event
      // handler sets it and the wait below reads it.
      auto ended = std::make_shared<bool>(false);
      auto subscription = f->onEndEdit().Subscribe([ended, f](const std::string&) {
        if (!Input::GetKeyDown(KeyCode::Escape)) *ended = true;
        else if (f) f->ActivateInputField();
      });
      // A destroyed edit line also ends the wait, as no end of editing could come from it any
      // more.
      auto done = [ended, f] { return *ended || !f; };
      co_await WaitUntil(done, ct);
      co_await NextFrame(ct);
      subscription.Dispose();
    }(fieldHandle, token));
    a = co_await UIUtil::WhenAnySucceeded(std::move(waits));
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
    a = -1;
  }
  source.Cancel();
  if (!self) throw OperationCanceledException();
  // If the edit line is gone, the text counts as empty.
  std::optional<std::string> t = fieldHandle ? fieldHandle->text() : std::string();
  if (a != 0) {
    t = Replace(*t);
  } else {
    if (auto* sound = DialogSound::Get()) sound->PlaySE_Maru();
    t.reset();
  }
  if (fieldHandle && fieldHandle->isFocused()) {
    // A cancel leaves the keyboard: the edit line gives up the focus without submitting anything more.
    EventSystem::Get().SetSelectedGameObject(nullptr);
  }
  CloseConsole();
  co_await InOut()->onOutTask(false);
  // Only the local t is used after the closing transition, so self needs no further test here.
  co_return t;
}

}  // namespace ui
