#pragma once
// Brings up the services of this folder that the game's start-up does not make itself: the local stand-ins
// of the platform's store, advertising, analytics, attribution and notification services (the last three
// keep their files in the data folder), and the analytics report, the local notifications and the debug
// service on one scene object.
#include <filesystem>

namespace engine {
class GameObject;
}

namespace services {

// The store and the adverts; "analytics.jsonl" (analytics and attribution events, one JSON object a line)
// and "notifications.json" (the notification schedule) in `dataFolder`; each kept when already registered.
void InstallPlatformStandIns(const std::filesystem::path& dataFolder);
// The scene object "Services" with the analytics report, the local notifications and the debug service;
// the settings' notification switch then reaches the local notifications.
engine::GameObject* CreateServiceObjects();

}  // namespace services
