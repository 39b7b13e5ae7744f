#pragma once
// What the end-to-end tests of a fresh install share: the content built into dir/out, the application's
// shipped data (the built tables and the script archive) in dir/shipped, and the real game server started
// on loopback over the built files. An empty answer (with `error` set) when a step fails.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "engine/ui/Screen.h"
#include "net/NetSettings.h"
#include "net/masterdata/MasterDataSettings.h"
#include "tests/net/ServerProcess.h"

namespace test {

inline std::unique_ptr<ServerProcess> BuildContentAndStartServer(const std::filesystem::path& dir, const char* sourceDir,
                                                                 const char* mstPack, int threads, std::string& error,
                                                                 bool debugCommands = false) {
  namespace fs = std::filesystem;
  const std::string command = fmt::format("'{}/scripts/content-build' '{}' --mst-pack '{}' > '{}' 2>&1", sourceDir,
                                          (dir / "out").string(), mstPack, (dir / "build.log").string());
  if (std::system(command.c_str()) != 0) {
    error = engine::Files::ReadFile(dir / "build.log").value_or("the content build failed");
    return nullptr;
  }
  fs::create_directories(dir / "shipped" / "js");
  fs::copy(dir / "out" / "files" / "master01", dir / "shipped" / "master01", fs::copy_options::recursive);
  fs::copy_file(dir / "out" / "files" / "archive.zip", dir / "shipped" / "js" / "archive.zip");
  std::vector<std::string> arguments{
      "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
      (dir / "out" / "server-settings.json").string(), "--files", (dir / "out" / "files").string(), "--threads",
      std::to_string(threads)};
  if (debugCommands) arguments.push_back("--debug-commands");
  auto server = std::make_unique<ServerProcess>(arguments);
  if (server->port() <= 0) {
    error = "the server did not start";
    return nullptr;
  }
  return server;
}

// A device's game engine pointed at `server`: its preferences and data under dir/`deviceFolder` (kept
// from an earlier run there), its shipped data in dir/shipped, a 1280 x 720 screen.
inline std::unique_ptr<engine::Engine> MakeDeviceGame(const std::filesystem::path& dir, const ServerProcess& server,
                                                      const std::string& deviceId,
                                                      const std::string& deviceFolder = "device") {
  auto game = std::make_unique<engine::Engine>();
  engine::Screen::SetSize(1280, 720);
  auto prefs = std::make_shared<engine::Prefs>(dir / deviceFolder / "prefs");
  prefs->Load();
  game->SetService(prefs);
  engine::Files::SetDataFolder(dir / deviceFolder);
  net::NetSettings s;
  s.apiServer = s.staticServer = fmt::format("https://127.0.0.1:{}", server.port());
  s.caFile = server.caFile();
  s.deviceId = deviceId;
  game->SetService(std::make_shared<net::NetSettings>(s));
  net::MasterDataSettings md;
  md.streamingAssetsFolder = dir / "shipped";
  game->SetService(std::make_shared<net::MasterDataSettings>(md));
  return game;
}

}  // namespace test
