#pragma once
// A one-line text entry. Pressing it gives it the focus; while focused it takes the frame's typed text,
// Backspace deletes the last character, Return ends the edit (onEndEdit), Escape leaves it, and pressing
// anywhere else ends the edit too. The text shows in its text component, the placeholder while empty.
#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string t);
  void SetTextWithoutNotify(std::string t);
  // Characters (code points) at most; 0 for no limit.
  int characterLimit = 0;
  // Asked for each typed UTF-16 code unit, as a platform keyboard hands them over (a character outside
  // the Basic Multilingual Plane comes as its two surrogate halves): the unit to insert, or 0 to refuse
  // it. A character is inserted only when all its units are taken. Unset: everything typed is taken.
  std::function<char16_t(const std::string& text, int charIndex, char16_t addedChar)> onValidateInput;
  Text* textComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t) { textComponent_ = t; Refresh(); }
  Graphic* placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g) { placeholder_ = g; Refresh(); }
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  Subject<std::string>& onValueChanged() { return onValueChanged_; }
  Subject<std::string>& onEndEdit() { return onEndEdit_; }

  void OnPointerClick(PointerEventData& e) override;

 protected:
  void Update() override;

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
  Handle<Text> textComponent_;
  Handle<Graphic> placeholder_;
  Subject<std::string> onValueChanged_, onEndEdit_;
};

}  // namespace engine
