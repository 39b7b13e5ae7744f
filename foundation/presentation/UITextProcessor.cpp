/*
 * SetText and a change of the rectangle's width both lead to UpdateText, which hides the pooled
 * rubies, has TextLayout break the source, shows one ruby object for each placement and hands the
 * broken text to the text component. The component lookups are kept in handles and repeated when a
 * handle comes back empty, so the methods cope with a missing text or rectangle by doing less.
 */
#include "foundation/presentation/UITextProcessor.h"

#include "engine/GameObject.h"
#include "engine/render/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace foundation {

// Widths through the text component's font, size and style; lines at the component's real line height
// (the font's line skip times the spacing), so rubies sit on the lines the component draws.
class UITextProcessor::Measurer final : public ITextMeasurer {
 public:
  // Keeps a reference, so a Measurer must not outlive the text component; GetFormatedText uses it
  // within one call.
  explicit Measurer(const engine::Text& text) : m_text(text) {}
  float GetTextWidth(std::string_view text) const override { return Width(m_text, text); }
  // The width of the run as the font draws it, spaces included.
  static float Width(const engine::Text& t, std::string_view text) {
    return engine::Fonts::Get().MeasureWidth(t.font(), t.fontSize(), text, t.fontStyle() == engine::FontStyle::Bold);
  }
  float GetLineHeight() const override { return m_text.lineHeight(); }

 private:
  const engine::Text& m_text;
};

engine::RectTransform* UITextProcessor::OwnRect() {
  // The cast gives null when the transform is not a RectTransform, so callers check the result.
  if (!m_rectTransform.Get()) m_rectTransform = dynamic_cast<engine::RectTransform*>(transform());
  return m_rectTransform.Get();
}

engine::Text* UITextProcessor::UiText() {
  if (!m_uiText.Get()) m_uiText = gameObject()->GetComponent<engine::Text>();
  return m_uiText.Get();
}

void UITextProcessor::SetText(std::string source) {
  m_text = std::move(source);
  UpdateText();
}

engine::Color UITextProcessor::TextColor() const {
  // A const method cannot fill the cached handle, so an empty one means a fresh lookup on each
  // call.
  auto* t = m_uiText.Get() ? m_uiText.Get() : gameObject()->GetComponent<engine::Text>();
  return t ? t->color() : engine::Color::white();
}

void UITextProcessor::SetTextColor(engine::Color color) {
  if (auto* t = UiText()) t->SetColor(color);
}

void UITextProcessor::UpdateText() {
  // Hiding comes first because GetFormatedText activates the rubies of the new layout; in the
  // other order they would be hidden again. A direct call to GetFormatedText hides nothing, so its
  // rubies join those already showing.
  ReleaseAllRubyObjects();
  std::string shown = GetFormatedText(m_text);
  if (auto* t = UiText()) t->SetText(std::move(shown));
}

float UITextProcessor::GetTextWidth(const std::string& text) const {
  auto* t = m_uiText.Get() ? m_uiText.Get() : gameObject()->GetComponent<engine::Text>();
  if (!t || text.empty()) return 0;
  return Measurer::Width(*t, text.find('<') == std::string::npos ? text : TextLayout::RemoveTags(text));
}

float UITextProcessor::GetLineHeight() const {
  auto* t = m_uiText.Get() ? m_uiText.Get() : gameObject()->GetComponent<engine::Text>();
  return t ? t->lineHeight() : 0;
}

std::string UITextProcessor::GetFormatedText(const std::string& source) {
  engine::RectTransform* rect = OwnRect();
  // Recorded before the early return, so that laying out an empty source also counts and
  // LateUpdate does not lay it out again every frame.
  if (rect) m_laidOutWidth = rect->rect().width;
  engine::Text* text = UiText();
  if (source.empty() || !text) return {};
  const float limit = m_rectWidth > 0 ? m_rectWidth : (rect ? rect->rect().width : 0);
  // The line breaks are already in the text, so the component must not wrap the lines a second
  // time.
  text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  Measurer measurer(*text);
  FormattedText formatted = TextLayout::GetFormatedText(source, limit, measurer);
  for (const RubyPlacement& ruby : formatted.rubies) AddRuby(ruby);
  return std::move(formatted.text);
}

void UITextProcessor::AddRuby(const RubyPlacement& ruby) {
  engine::GameObject* go = GetRubyObject();
  auto* rubyRect = dynamic_cast<engine::RectTransform*>(go->transform());
  engine::RectTransform* own = OwnRect();
  if (rubyRect && own) {
    const engine::Rect r = own->rect();
    // Anchored at the own pivot, so the anchored position is the local position whatever the pivot.
    rubyRect->SetAnchors(own->pivot(), own->pivot());
    // Ruby y counts down from the top edge while the rectangle's y grows upwards. For a 200 by 100
    // rectangle with a centred pivot, r.x is -100 and r.y is -50, so a ruby at (30, 20) lands at
    // (-70, 30).
    rubyRect->SetAnchoredPosition({r.x + ruby.x, r.y + r.height - ruby.y});
    rubyRect->SetSizeDelta({ruby.width, rubyRect->sizeDelta().y});
  }
  if (auto* t = go->GetComponent<engine::Text>()) t->SetText(ruby.text);
  // Activation is also what marks the object as taken: until then the next GetRubyObject call
  // would return the same one.
  go->SetActive(true);
}

engine::GameObject* UITextProcessor::GetRubyObject() {
  // An inactive object is free for reuse. Handles whose object is gone are passed over.
  for (auto& handle : m_rubyObjects)
    if (engine::GameObject* go = handle.Get(); go && !go->activeSelf()) return go;
  engine::GameObject* templ = RubyTextTemplate();
  auto* go = engine::GameObject::Create<engine::RectTransform>("RubyText", transform());
  auto* rect = static_cast<engine::RectTransform*>(go->transform());
  auto* templRect = static_cast<engine::RectTransform*>(templ->transform());
  rect->SetPivot(templRect->pivot());
  rect->SetSizeDelta(templRect->sizeDelta());
  rect->SetLocalScale(templRect->localScale());
  const auto* from = templ->GetComponent<engine::Text>();
  auto* t = go->AddComponent<engine::Text>();
  t->SetFont(from->font());
  t->SetFontSize(from->fontSize());
  t->SetFontStyle(from->fontStyle());
  t->SetColor(from->color());
  t->SetAlignment(from->alignment());
  t->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
  // Readings take no pointer hits, so they do not block what lies under them.
  t->SetRaycastTarget(false);
  // Only copies enter the pool. The template stays out of it, since its inactive state would make
  // it look free.
  m_rubyObjects.emplace_back(go);
  return go;
}

engine::GameObject* UITextProcessor::RubyTextTemplate() {
  if (engine::GameObject* templ = m_rubyTemplate.Get()) return templ;
  auto* templ = engine::GameObject::Create<engine::RectTransform>("RubyText", transform());
  auto* rect = static_cast<engine::RectTransform*>(templ->transform());
  rect->SetLocalPosition({0, 0, 0});
  rect->SetLocalScale({1, 1, 1});
  rect->SetPivot({0, 0});
  auto* t = templ->AddComponent<engine::Text>();
  t->SetAlignment(engine::TextAnchor::LowerCenter);
  if (const engine::Text* own = UiText()) {
    t->SetFont(own->font());
    t->SetColor(own->color());
    t->SetFontStyle(own->fontStyle());
    // Readings are half the size of the base text: 30 gives 15.
    t->SetFontSize(own->fontSize() / 2);
  }
  templ->SetActive(false);  // a pattern only; copies are what show
  m_rubyTemplate = templ;
  return templ;
}

void UITextProcessor::ReleaseAllRubyObjects() {
  for (auto& handle : m_rubyObjects)
    if (engine::GameObject* go = handle.Get()) go->SetActive(false);
}

void UITextProcessor::LateUpdate() {
  // A fixed layout width does not depend on the rectangle, so a resize changes nothing.
  if (m_rectWidth > 0) return;
  engine::RectTransform* rect = OwnRect();
  // The recorded width is negative until the first layout, which keeps this from running before a
  // text has been laid out. UpdateText records the new width, so one resize causes one new layout.
  if (rect && m_laidOutWidth >= 0 && rect->rect().width != m_laidOutWidth) UpdateText();
}

}  // namespace foundation
