// A device that loses its saved progress gets it back from the game server instead of spreading the loss
// to it. The program itself plays, headless, against the real local server on loopback: three starts play
// levels 1 to 3 (each start plays the next level from home and uploads the progress), then the device's
// preferences are damaged in one way after the other (or replaced by an older copy), and each following
// start must play on from where the server's copy stands: the next level, never level 1 again. Each start is stopped after 100 seconds.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tests/net/GameServerSupport.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) { return engine::Files::ReadFile(file).value_or(""); }

class SaveLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    GTEST_SKIP() << "this build has no game server";
#endif
    dir = fs::temp_directory_path() / fmt::format("mt-saveloss-{}", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string error;
    server = test::BuildContentAndStartServer(dir, MT_SOURCE_DIR, MT_MST_PACK, 4, error);
    ASSERT_TRUE(server) << error;
  }
  void TearDown() override {
    server.reset();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // One start of the program that plays a level from home; the level played, or 0 (the output in `out`).
  int PlayOneLevel() {
    const std::string base = fmt::format("https://127.0.0.1:{}", server->port());
    const std::string command = fmt::format(
        "cd '{}' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s KILL 100 '{}' --headless --autoplay --seed 3 "
        "--data-dir '{}' --shipped-dir '{}' --api-server {} --static-server {} --ca-file '{}' > '{}' 2> '{}'",
        MT_SOURCE_DIR, MT_MATCHTALE, device().string(), (dir / "shipped").string(), base, base, server->caFile(),
        (dir / "out.txt").string(), (dir / "err.txt").string());
    const int status = std::system(command.c_str());
    out = ReadAll(dir / "out.txt") + ReadAll(dir / "err.txt");
    std::smatch m;
    const std::string played = ReadAll(dir / "out.txt");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::regex_search(played, m, std::regex("level (\\d+): back home")))
      return 0;
    return std::stoi(m[1]);
  }

  fs::path device() const { return dir / "device"; }
  fs::path prefs() const { return device() / "prefs"; }
  fs::path backup() const { return device() / "prefs.bak"; }

  // Overwrites the stored value of `key` in `file` with `edit` applied to it.
  static void EditRecord(const fs::path& file, const std::string& key, const std::function<void(std::string&)>& edit) {
    auto j = nlohmann::json::parse(ReadAll(file));
    std::string value = j.at("1.0.0:" + key).get<std::string>();
    edit(value);
    j["1.0.0:" + key] = value;
    std::ofstream(file) << j.dump();
  }

  fs::path dir;
  std::unique_ptr<test::ServerProcess> server;
  std::string out;
};

TEST_F(SaveLossTest, ADamagedSaveIsRestoredFromTheServerAndNeverOverwritesIt) {
  const fs::path older = dir / "older";
  for (int level = 1; level <= 3; ++level) {
    ASSERT_EQ(PlayOneLevel(), level) << out;
    if (level == 1) {
      fs::create_directories(older);
      for (const fs::path& file : {prefs(), backup()}) fs::copy_file(file, older / file.filename());
    }
  }

  // Both files cut short: the device holds nothing readable, not even its token.
  std::ofstream(prefs()) << ReadAll(prefs()).substr(0, 40);
  std::ofstream(backup()) << ReadAll(backup()).substr(0, 30);
  EXPECT_EQ(PlayOneLevel(), 4) << out;

  // One record damaged in the middle (it still decrypts, to text that does not read), the backup intact.
  EditRecord(prefs(), "PlayerData", [](std::string& v) { v[v.size() / 2] = v[v.size() / 2] == 'A' ? 'B' : 'A'; });
  EXPECT_EQ(PlayOneLevel(), 5) << out;

  // The same record undecryptable in both files; the rest, the login token among it, is intact.
  for (const fs::path& file : {prefs(), backup()})
    EditRecord(file, "PlayerData", [](std::string& v) { v.replace(0, 8, "AAAAAAAA"); });
  EXPECT_EQ(PlayOneLevel(), 6) << out;

  // An older copy put back (as a restored device backup would): readable, with its login token, but behind
  // the server's level. The player is asked, takes the server's data, and plays on.
  for (const fs::path& file : {prefs(), backup()})
    fs::copy_file(older / file.filename(), file, fs::copy_options::overwrite_existing);
  EXPECT_EQ(PlayOneLevel(), 7) << out;
  EXPECT_NE(out.find("dialog: savedata_select"), std::string::npos) << out;
}

}  // namespace
