#pragma once
// SIGTERM and SIGINT end a run the way closing the window does: the loop notices at its next frame, the
// run's own end (the level's save of the player's counters, the screenshot) happens, and the game exits 0.
namespace app {

void InstallQuitSignals();
bool IsQuitRequested();
// Ends the run at the next frame, as a signal does (the way-on screen's quit).
void RequestQuit();
// Forgets a request (tests).
void ResetQuitRequest();

}  // namespace app
