#pragma once
// The social screens with sample players and presents, over the real templates and master tables and
// without a server: the friends screen with a full friend tab ("friends"), and the present box with
// presents in both tabs ("presents"). The close button or the back key closes the screen.
#include <filesystem>
#include <string>

namespace demos {

inline constexpr const char* FriendsDemoScene = "FriendsDemo";
inline constexpr const char* PresentsDemoScene = "PresentsDemo";
// Registers both scenes with the current engine; the master tables come from `contentDir`, the pictures
// from `artDir`.
void RegisterSocialDemos(const std::filesystem::path& contentDir, const std::filesystem::path& artDir);

}  // namespace demos
