#pragma once
// The object templates of the settings menu and its dialogs ("SettingDialog", "SettingCoinDialog",
// "SettingOtherDialog", "SettingLanguageDialog") and of the two web-view dialogs ("WebViewDialog",
// "WebViewSettingDialog"), laid out in code.
namespace ui {

void RegisterSettingTemplates();

}  // namespace ui
