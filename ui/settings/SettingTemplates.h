#pragma once
// The object templates of the settings menu and its dialogs ("SettingDialog", "SettingCoinDialog",
// "SettingOtherDialog", "SettingLanguageDialog"), of the two web-view dialogs ("WebViewDialog",
// "WebViewSettingDialog") and of the diary ("DiarySelect" with its row, "DiaryDetail"), laid out in code.
namespace ui {

void RegisterSettingTemplates();

}  // namespace ui
