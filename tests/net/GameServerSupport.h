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

#include "engine/Files.h"
#include "tests/net/ServerProcess.h"

namespace test {

inline std::unique_ptr<ServerProcess> BuildContentAndStartServer(const std::filesystem::path& dir, const char* sourceDir,
                                                                 const char* mstPack, int threads, std::string& error) {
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
  auto server = std::make_unique<ServerProcess>(std::vector<std::string>{
      "--listen", "127.0.0.1", "--port", "0", "--data", (dir / "server").string(), "--settings",
      (dir / "out" / "server-settings.json").string(), "--files", (dir / "out" / "files").string(), "--threads",
      std::to_string(threads)});
  if (server->port() <= 0) {
    error = "the server did not start";
    return nullptr;
  }
  return server;
}

}  // namespace test
