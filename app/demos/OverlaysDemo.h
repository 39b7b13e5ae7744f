#pragma once
// The dialogs the story scripts drive, run by a small story page through the real script bridge: a
// caption, console lines, a choice list, floating answer buttons and a name input, one after the other.
// Nobody has to press anything: a pilot picks the first choice after a short look (a player in a window
// may press first), so `--frames N --screenshot F` shows each step in turn.
namespace demos {

inline constexpr const char* OverlaysDemoScene = "OverlaysDemo";
void RegisterOverlaysDemo();

}  // namespace demos
