/*
 * Holds the edited string, filters typed input into it and shows it with a blinking caret. Focus
 * lasts while this object stays the event system's selection: Update checks that each frame and
 * ends the edit once it has moved. Every text change passes through SetTextWithoutNotify, which
 * applies the limit and redraws.
 */
#include "engine/ui/InputField.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Fonts.h"

namespace engine {

namespace {
void PopCodePoint(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // UTF-8 continuation bytes start with the bits 10, so popping stops after the lead byte: é,
    // stored as C3 A9, loses both bytes.
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

void InputField::SetText(std::string t) {
  if (t == text_) return;
  SetTextWithoutNotify(std::move(t));
  onValueChanged_.OnNext(text_);
}

void InputField::SetTextWithoutNotify(std::string t) {
  if (characterLimit > 0) {
    std::string cut;
    std::size_t i = 0, n = 0;
    while (i < t.size() && n < static_cast<std::size_t>(characterLimit)) {
      std::size_t s = i;
      DecodeUtf8(t, i);
      cut.append(t, s, i - s);
      ++n;
    }
    t = std::move(cut);
  }
  text_ = std::move(t);
  Refresh();
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
  // Without this selection the next Update would end the edit at once.
  EventSystem::Get().SetSelectedGameObject(gameObject());
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the notification, so a listener that calls this again returns early.
  focused_ = false;
  Refresh();
  onEndEdit_.OnNext(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::Update() {
  Selectable::Update();
  if (!focused_) return;
  if (EventSystem::Get().currentSelectedGameObject() != gameObject() || !IsInteractable()) {
    DeactivateInputField();
    return;
  }
  std::string t = text_;
  const std::string& typed = Input::inputString();
  for (std::size_t i = 0; i < typed.size();) {
    const char32_t cp = DecodeUtf8(typed, i);
    if (cp == '\n' || cp == '\r') continue;
    if (!onValidateInput) {
      AppendUtf8(t, cp);
      continue;
    }
    const int index = static_cast<int>(t.size());
    if (cp <= 0xFFFF) {
      const char16_t taken = onValidateInput(t, index, static_cast<char16_t>(cp));
      if (taken != 0) AppendUtf8(t, taken);
      continue;
    }
    const char32_t v = cp - 0x10000;
    // U+1F600 gives v F600, high D83D and low DE00. Both halves must come back unchanged to be
    // inserted.
    const auto high = static_cast<char16_t>(0xD800 + (v >> 10));
    const auto low = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    if (onValidateInput(t, index, high) == high && onValidateInput(t, index, low) == low) AppendUtf8(t, cp);
  }
  if (Input::GetKeyDown(KeyCode::Backspace)) PopCodePoint(t);
  SetText(t);  // cut to the character limit
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Escape)) {
    EventSystem::Get().SetSelectedGameObject(nullptr);
    DeactivateInputField();
    return;
  }
  Refresh();
}

void InputField::Refresh() {
  if (Text* t = textComponent_.Get()) {
    // Even half-seconds show the caret: at 1.2 s, 2.4 truncates to 2. It goes into the shown text,
    // not into text_.
    bool caret = focused_ && Engine::HasCurrent() && (static_cast<long long>(Time::Get().unscaledTime * 2) % 2 == 0);
    t->SetText(caret ? text_ + "|" : text_);
  }
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty() && !focused_);
}

}  // namespace engine
