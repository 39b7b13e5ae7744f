#pragma once
// The object templates of the present box, the login bonus dialog and the reward dialogs, laid out in
// code on the 1280x720 reference screen: "PresentBox", "LoginBonusDialog", "RewardDialog" (shows only)
// and "BirthdayDialog" (adds its rewards to the inventory).
namespace engine {
class RectTransform;
class ScrollRect;
class Transform;
}  // namespace engine

namespace ui {

void RegisterPresentTemplates();

// A scrolling list inside `parent` (filling it less `inset`); the returned content holds the rows, laid
// out top-down with `spacing`.
engine::RectTransform* AddScrollList(engine::Transform* parent, float inset, float spacing,
                                     engine::ScrollRect** scrollRect = nullptr);

}  // namespace ui
