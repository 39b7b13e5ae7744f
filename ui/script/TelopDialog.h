#pragma once
// The caption line (telop) of the story scene, with its own position, colour and font. It registers as
// "telop" when it first runs and hides until used. A font picked by name is loaded from "Font/<name>"
// and held until the next pick or until the scene change unloads the telop, when the text gets its
// starting font back.
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "engine/Task.h"
#include "engine/assets/Assets.h"
#include "foundation/core/ScriptBinding.h"
#include "foundation/presentation/IBeforeDestroyEventHandler.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace ui {

class InOutHelper;

class TelopDialog : public engine::Component, public foundation::IScriptTarget, public foundation::IBeforeDestroyEventHandler {
 public:
  static constexpr const char* TargetName = "telop";
  static constexpr const char* FontAddressHead = "Font/";

  void Text(std::string msg);
  void SetRect(engine::Rect rect);
  void SetColor(engine::Color c);
  // The scripts' routine: fontLoadTask to its end.
  engine::Task<void> Font(std::string fontName);
  // An empty name goes back to the starting font. Fails when the font cannot be loaded (the starting
  // font then stays).
  engine::Task<void> fontLoadTask(std::string fontName);
  void Close();
  void OnBeforeDestroy() override;
  void fontLoadTest();

  InOutHelper* InOut();
  engine::Text* text() const { return m_text.Get(); }
  const std::string& orgFont() const { return m_orgFont; }

  const foundation::ScriptBinding& GetBinding() const override;

 protected:
  void Start() override;
  void OnDestroy() override { ReleaseFont(); }

 private:
  void ReleaseFont();

  engine::Handle<InOutHelper> m_inout;
  engine::Handle<engine::Text> m_text;
  std::string m_orgFont;
  engine::AsyncOperationHandle<std::shared_ptr<engine::FontAsset>> m_font;
  engine::Handle<engine::RectTransform> m_rectTransform;
};

}  // namespace ui
