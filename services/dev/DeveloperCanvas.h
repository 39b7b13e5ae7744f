#pragma once
// The developer canvas: the DEBUG button in the upper right corner (on a canvas of its own, which it
// hides when asked), the frame-rate strip and the used memory in the upper left, and the debug panel
// (hidden until the button opens it) holding the in-game console and the operator panel, where a
// date-and-time picker lists the notifications due by then and a button files a user report (the
// recent log, written to "user-reports/" in the data folder). Made on request (the game's --dev-tools),
// kept across scenes.
namespace engine {
class GameObject;
}

namespace services {

engine::GameObject* CreateDeveloperCanvas();

}  // namespace services
