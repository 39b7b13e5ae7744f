#pragma once
// The level's dialogs in the window: each request of the failure path becomes a generic dialog (its lines,
// the buttons it shows and a close button), so every one works by mouse and by Escape; the level's back-key
// listener goes through the interface's back-key arbitration. The help page opens in the desktop browser,
// and the continue offers come from the master settings.
#include <filesystem>

namespace engine {
class Engine;
}

namespace app {

// Registers the dialog template, the presenter, the back-key arbiter, the desktop web view (unless one is
// registered) and the master-data continue offers as the engine's services. With `autoAnswer` the automatic
// player answers each dialog in the window, as it does without one.
void InstallWindowLevelDialogs(engine::Engine& engine, bool autoAnswer = false);

// The game's text tables of messages and item names from the content folder's master tables, unless the
// master data brought them already (a level opened straight from the command line has no title to load them).
void LoadBuiltInMessages(const std::filesystem::path& contentDir);
// The item table likewise, and the item master over it: the level's help items and boosters are items.
void LoadBuiltInItems(const std::filesystem::path& contentDir);

// The master setting that holds the continue offers as a JSON list (see ParseContinueOffers).
inline constexpr const char* kContinueOffersSetting = "ContinueOffers";
// Registers the continue-offer source over the master settings (also for a run without a window).
void InstallMasterContinueOffers(engine::Engine& engine);

}  // namespace app
