#pragma once
// A story scene from the game's own scripts: the first chapter plays on a small garden set with
// placeholder characters, speaking in balloons; a click, a tap, Space or Return advances a line. The scene
// runs the real script bridge, talk, balloon manager and page ("content/scripts/main.html").
#include <string>

namespace demos {

inline constexpr const char* StoryDemoScene = "StoryDemo";
// `autoAdvanceSeconds`: a waiting line also advances after that long (0: only the player advances).
void RegisterStoryDemo(const std::string& contentDir, float autoAdvanceSeconds);

}  // namespace demos
