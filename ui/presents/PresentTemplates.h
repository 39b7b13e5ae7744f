#pragma once
// The object templates of the present box, the login bonus dialog and the reward dialogs, laid out in
// code on the 1280x720 reference screen: "PresentBox", "LoginBonusDialog", "RewardDialog" (shows only)
// and "BirthdayDialog" (adds its rewards to the inventory).
namespace ui {

void RegisterPresentTemplates();

}  // namespace ui
