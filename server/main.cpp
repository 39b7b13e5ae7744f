// matchtale-server: the local game server. Prints "listening on ADDRESS:PORT" once it accepts
// connections, so scripts and tests can read the port when they ask for a free one (--port 0).
// SIGINT and SIGTERM stop it cleanly.
#include <pthread.h>
#include <signal.h>

#include <iostream>
#include <thread>

#include "engine/Log.h"
#include "server/GameServer.h"

int main(int argc, char** argv) {
  try {
    bool help = false;
    server::ServerSettings settings = server::SettingsFromCommandLine(argc, argv, &help);
    if (help) {
      std::cout << server::CommandLineHelp();
      return 0;
    }
    // Per-request lines are for --verbose only.
    engine::Log::SetMinimumLevel(settings.logRequests ? engine::LogLevel::Debug : engine::LogLevel::Info);
    // Every thread started from here on leaves the stop signals to the one waiting below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::GameServer gameServer(settings);
    int port = gameServer.Bind();
    std::thread waiter([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      gameServer.Stop();
    });
    std::cout << "ca file: " << gameServer.CaFile().string() << "\n";
    std::cout << "listening on " << settings.listen << ":" << port << std::endl;
    gameServer.Serve();
    waiter.join();
    engine::Log::Info("server stopped");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "matchtale-server: " << e.what() << "\n";
    return 1;
  }
}
