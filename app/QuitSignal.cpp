/*
 * SIGTERM, SIGINT and RequestQuit all set one flag, which IsQuitRequested reads; the handler does
 * nothing more, since few calls are allowed inside a signal handler.
 */
#include "app/QuitSignal.h"

#include <csignal>

namespace app {
namespace {
volatile std::sig_atomic_t g_quit = 0;
extern "C" void OnQuitSignal(int) { g_quit = 1; }
}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool IsQuitRequested() { return g_quit != 0; }
void RequestQuit() { g_quit = 1; }
void ResetQuitRequest() { g_quit = 0; }

}  // namespace app
