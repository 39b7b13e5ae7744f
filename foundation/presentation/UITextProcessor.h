#pragma once
// The game's own layout of a UI text: the text component beside it wraps nothing, and this component
// breaks the source text into lines that fit (TextLayout's rules: kinsoku, whole Latin and digit words,
// ruby), measuring with the text component's own font, and shows each ruby reading in a small text
// object placed above its base. Ruby objects are pooled: a new layout hides them all and shows again
// those it places, so re-layout makes no new objects once the pool is big enough.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "foundation/presentation/TextLayout.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace foundation {

class UITextProcessor : public engine::Component {
 public:
  float m_rectWidth = 0;  // fixed layout width; 0 or less: the width of the own rectangle

  const std::string& text() const { return m_text; }
  void SetText(std::string source);
  engine::Color TextColor() const;
  void SetTextColor(engine::Color color);

  // Lays the source out again and shows it.
  void UpdateText();
  // The text to display for `source` (rubies placed as a side effect).
  std::string GetFormatedText(const std::string& source);
  float GetTextWidth(const std::string& text) const;
  float GetLineHeight() const;

  // Every ruby object made so far (active or pooled).
  const std::vector<engine::Handle<engine::GameObject>>& RubyObjects() const { return m_rubyObjects; }

 protected:
  void LateUpdate() override;

 private:
  class Measurer;
  engine::RectTransform* OwnRect();
  engine::Text* UiText();
  void AddRuby(const RubyPlacement& ruby);
  engine::GameObject* GetRubyObject();
  engine::GameObject* RubyTextTemplate();
  void ReleaseAllRubyObjects();

  std::string m_text;
  engine::Handle<engine::RectTransform> m_rectTransform;
  engine::Handle<engine::Text> m_uiText;
  engine::Handle<engine::GameObject> m_rubyTemplate;
  std::vector<engine::Handle<engine::GameObject>> m_rubyObjects;
  float m_laidOutWidth = -1;  // the rectangle width of the last layout, to notice a resize
};

}  // namespace foundation
