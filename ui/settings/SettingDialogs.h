#pragma once
// The small dialogs of the settings menu: the coin holdings (paid and free coins), the page of other
// information (six pages in the web view) and the language menu (which only answers with a sound).
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "foundation/core/ScriptBinding.h"
#include "ui/dialogs/ShieldedDialog.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace ui {

class SettingCoinDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "SettingCoinDialog";
  engine::Handle<engine::Button> m_closeButton;
  std::string m_purcasedCoinFormat = "{0}";
  engine::Handle<engine::Text> m_purcasedCoinText;
  std::string m_complimentaryCoinFormat = "{0}";
  engine::Handle<engine::Text> m_complimentaryCoinText;

  static int PurcasedCoinCount();
  static int ComplimentaryCoinCount();
  engine::Task<void> Open();
  // Open, answered when the dialog has closed.
  const foundation::ScriptBinding& GetBinding() const override;
};

class SettingOtherDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "SettingOtherDialog";
  enum class OtherButtons { Credit = 0, Terms = 1, Privacy = 2, Commerce = 3, Settlement = 4, Healeh = 5 };
  static constexpr const char* kLabels[] = {"Credit", "Terms", "Privacy", "Commerce", "Settlement", "Healeh"};
  engine::Handle<engine::Button> m_closeButton;
  std::vector<engine::Handle<engine::Button>> m_buttons;

  std::string TemplateName() const override { return kTemplateName; }
  engine::Task<void> Open();
  const foundation::ScriptBinding& GetBinding() const override;
};

class SettingLanguageDialog : public ShieldedDialog, public foundation::IScriptTarget {
 public:
  static constexpr const char* kTemplateName = "SettingLanguageDialog";
  engine::Handle<engine::Button> m_closeButton;
  engine::Handle<engine::Button> m_jpButton;
  engine::Handle<engine::Button> m_enButton;
  engine::Handle<engine::Button> m_cnButton;

  std::string TemplateName() const override { return kTemplateName; }
  engine::Task<void> Open();
  const foundation::ScriptBinding& GetBinding() const override;
};

// Loads the web-view dialog "WebViewSettingDialog" and shows the page of a web-view label.
engine::Task<void> OpenWebViewPage(std::string label);

}  // namespace ui
