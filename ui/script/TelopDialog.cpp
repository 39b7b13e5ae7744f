/*
 * Shows, places, colours and hides a caption for the scripts, and swaps its font. Start caches the
 * Text and its font name, on which the later calls rely; without a Text, the calls that would
 * change it skip that step. Showing and hiding go through the InOutHelper. The current font load
 * is kept in m_font, and ReleaseFont gives it up and puts the starting font back.
 */
#include "ui/script/TelopDialog.h"

#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/appstate/ScriptRegistry.h"
#include "ui/dialogs/InOutHelper.h"
#include "ui/dialogs/UIUtil.h"

namespace ui {

using namespace engine;

void TelopDialog::Start() {
  m_text = gameObject()->GetComponent<engine::Text>();
  if (m_text) m_orgFont = m_text->font();
  foundation::ScriptRegistry::Get().AddTarget(this, TargetName);
  gameObject()->SetActive(false);
}

const foundation::ScriptBinding& TelopDialog::GetBinding() const {
  static const foundation::ScriptBinding binding = foundation::ScriptBinding("TelopDialog")
                                                       .Op("Text", &TelopDialog::Text, {"msg"})
                                                       .Op("SetRect", &TelopDialog::SetRect, {"rect"})
                                                       .Op("SetColor", &TelopDialog::SetColor, {"c"})
                                                       .Op("Font", &TelopDialog::Font, {"fontName"})
                                                       .Op("Close", &TelopDialog::Close);
  return binding;
}

InOutHelper* TelopDialog::InOut() {
  if (!m_inout) m_inout = gameObject()->GetOrAddComponent<InOutHelper>();
  return m_inout.Get();
}

void TelopDialog::Text(std::string msg) {
  InOut()->onIn();
  if (auto* t = m_text.Get()) t->SetText(std::move(msg));
}

void TelopDialog::SetRect(Rect rect) {
  if (!m_rectTransform) m_rectTransform = gameObject()->GetComponent<RectTransform>();
  if (auto* rt = m_rectTransform.Get()) {
    rt->SetAnchoredPosition(UIUtil::ConvPosition(rect.x, rect.y));
    rt->SetSizeDelta({rect.width, rect.height});
  }
}

void TelopDialog::SetColor(Color c) {
  if (auto* t = m_text.Get()) t->SetColor(c);
}

void TelopDialog::Close() { InOut()->onOut(false, {}); }

// Does nothing unless a font is held, so it can be called repeatedly: after the unload hook has
// run it, OnDestroy finds an empty handle.
void TelopDialog::ReleaseFont() {
  if (!m_font.IsValid()) return;
  m_font.Release();
  m_font = {};
  if (auto* t = m_text.Get()) t->SetFont(m_orgFont);
}

void TelopDialog::OnBeforeDestroy() { ReleaseFont(); }

Task<void> TelopDialog::Font(std::string fontName) { co_await fontLoadTask(std::move(fontName)); }

Task<void> TelopDialog::fontLoadTask(std::string fontName) {
  // Reads as null once the component is destroyed, which can happen during the wait below; members
  // are not touched after that.
  Handle<TelopDialog> self = this;
  ReleaseFont();
  if (fontName.empty()) co_return;
  auto handle = Assets::Get().LoadAssetAsync<FontAsset>(FontAddressHead + fontName, AssetOwner(gameObject()));
  // Stored before the wait so that a later pick or the unload can release it. If B is picked while
  // A loads, m_font then holds B, and A's task leaves the text alone.
  m_font = handle;
  auto loaded = [handle] { return handle.IsDone(); };
  co_await WaitUntil(loaded);
  if (!self) co_return;
  if (handle.Status() != AsyncOperationStatus::Succeeded) {
    // The failed load is not held: the starting font stays.
    if (m_font == handle) m_font = {};
    throw std::runtime_error("font " + fontName + " cannot be loaded: " + handle.OperationException());
  }
  if (!(m_font == handle)) co_return;  // a later pick replaced this one
  if (const auto& font = handle.Result())
    if (auto* t = m_text.Get()) t->SetFont(font->name);
}

void TelopDialog::fontLoadTest() { fontLoadTask("RoundedGothic-Bold").Forget(); }

}  // namespace ui
