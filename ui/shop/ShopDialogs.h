#pragma once
// Where the menus' dialogs are loaded: the dialog canvas.
namespace engine {
class Transform;
}

namespace ui {

// The dialog canvas ("SystemCanvas"), or null (the scene's root).
engine::Transform* DialogParent();

}  // namespace ui
