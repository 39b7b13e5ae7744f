#pragma once
// The level's dialogs in the window: each request of the failure path becomes a generic dialog (its lines,
// the buttons it shows and a close button), so every one works by mouse and by Escape; the level's back-key
// listener goes through the interface's back-key arbitration.
namespace engine {
class Engine;
}

namespace app {

// Registers the dialog template, the presenter and the back-key arbiter as the engine's services.
void InstallWindowLevelDialogs(engine::Engine& engine);

}  // namespace app
