// The download procedure against the real local server serving a real content build.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Files.h"

#include "engine/Log.h"
#include "engine/assets/Assets.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "DownloadEnvironment.h"
#include "net/download/ScriptDownloader.h"
#include "net/masterdata/MstManager.h"

namespace {


namespace fs = std::filesystem;

// Each test gets its own content build, server process and login, so tests may change served files
// and caches without affecting one another.
class DownloadProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef MT_SERVER_BINARY
    // Skipping leaves SetUp at once, so neither Build nor Start runs. TearDown still does, and
    // Stop copes with an environment that was never filled.
    GTEST_SKIP() << "this build has no game server";
#endif
    engine::Log::SetConsoleOutput(false);
    std::string error;
    // A fatal failure here keeps the test body from running, while TearDown still removes what was
    // made.
    ASSERT_TRUE(env.Build(error)) << error;
    ASSERT_TRUE(env.Start(error)) << error;
  }
  void TearDown() override { env.Stop(); }

  std::int64_t Size() {
    auto t = net::DownloadProc::GetDownloadSize();
    EXPECT_TRUE(env.Await(t));
    return t.GetResult();
  }
  fs::path CachedBundle() {
    // The size is given as 0, so this finds the bundle only as long as the cache path depends on
    // name and digest and not on size.
    return engine::Assets::Get().CachedBundlePath({"icons.zip", 0, env.bundleHash});
  }

  dltest::DownloadEnvironment env;
};

TEST_F(DownloadProcTest, FirstRunFetchesEverythingSecondFetchesNothing) {
  // Must be asked before the run: the same question is expected to give 0 once everything is in
  // place.
  EXPECT_GT(Size(), 0);
  ASSERT_TRUE(env.Run());
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToHome"});
  EXPECT_TRUE(env.stage->messages.empty());
  EXPECT_EQ(env.stage->notices, std::vector<std::string>{"ダウンロードが完了しました。|次へ"});
  // Everything arrived: the level, the archive and its extraction, the master tables, the bundle.
  EXPECT_GE(net::FilesDownloader::LastFetchCount(), 3);
  EXPECT_TRUE(fs::exists(env.Local("LevelDatas/1/level-1.json")));
  EXPECT_TRUE(fs::exists(env.Local("archive.zip")));
  EXPECT_TRUE(fs::exists(env.device / "js" / "lib" / "story.js"));
  EXPECT_EQ(net::ScriptDownloader::ScriptFile(), env.device / "js" / "main.html");
  EXPECT_TRUE(fs::exists(env.device / "master01" / "MstItem.json"));
  EXPECT_TRUE(fs::exists(CachedBundle()));
  // A successful run leaves no catalogue pending; after a refused bundle it is still there, as the
  // forged-bundle test checks.
  EXPECT_EQ(net::AddressablesDownloader::NewCatalog(), nullptr);
#ifdef MT_HAVE_UI
  ASSERT_FALSE(env.stage->barValues.empty());
  // Compares each value with the one before it, hence the start at 1: the bar may stand still but
  // not go back, and has to end full.
  for (std::size_t i = 1; i < env.stage->barValues.size(); ++i)
    EXPECT_GE(env.stage->barValues[i], env.stage->barValues[i - 1]) << "step " << i;
  EXPECT_FLOAT_EQ(env.stage->barValues.back(), 1.0f);
#endif

  EXPECT_EQ(Size(), 0);
  // The stage keeps adding to its lists, so they are emptied to see the second run alone.
  env.stage->triggers.clear();
  env.stage->notices.clear();
  ASSERT_TRUE(env.Run());
  EXPECT_EQ(net::FilesDownloader::LastFetchCount(), 0);
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToHome"});
  // The completion notice is shown even when there was nothing to fetch.
  EXPECT_EQ(env.stage->notices.size(), 1u);
}

TEST_F(DownloadProcTest, CancelDuringTheFilesTakesEffectAfterThatStep) {
  ASSERT_TRUE(env.Run([](net::DownloadProc& p) {
    // The hook runs before every frame, so the check keeps the cancel to a single call, made
    // before the first frame.
    if (!p.IsCancelled()) p.OnCancel();
  }));
  EXPECT_EQ(env.stage->messages, std::vector<std::string>{"download_cancel"});
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToTitle"});
  // The files step ran to its end; the scripts step never began.
  EXPECT_TRUE(fs::exists(env.Local("archive.zip")));
  EXPECT_TRUE(fs::exists(env.Local("LevelDatas/1/level-1.json")));
  // The js folder comes from extracting the archive, so its absence shows that the run stopped
  // between the download and the scripts step.
  EXPECT_FALSE(fs::exists(env.device / "js"));
  EXPECT_FALSE(fs::exists(CachedBundle()));
  // The reload after the dialog ran.
  EXPECT_EQ(env.stage->loadSettingsCount, 1);
}

TEST_F(DownloadProcTest, CacheClearEmptiesTheCachesAndGoesToTheTitleEvenWhenItFails) {
  ASSERT_TRUE(env.Run());
  struct Case {
    bool failReload;
    std::vector<std::string> messages;
  };
  // Both cases share one environment. The clean one expects no message, the one with a failing
  // reload expects "download_err"; either way the run must end at the title.
  for (const Case& c : {Case{false, {}}, Case{true, {"download_err"}}}) {
    SCOPED_TRACE(c.failReload ? "failing reload" : "clean clear");
    // The previous round emptied the caches. Without refilling them the checks below would pass
    // even if this round cleared nothing.
    ASSERT_TRUE(env.Run());  // fill the caches again
    env.stage->triggers.clear();
    env.stage->messages.clear();
    env.stage->failLoadSettings = c.failReload;
    // The flag is stored as a preference and read by the next run, which has to remove it even
    // when the reload fails; otherwise each later start would clear the caches again.
    foundation::CryptPlayerPrefs::SetInt(net::DownloadProc::kCacheClearedKey, 1);
    ASSERT_TRUE(env.Run());
    // Reset at once, because the next round starts with a run that must succeed.
    env.stage->failLoadSettings = false;
    EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToTitle"});
    EXPECT_EQ(env.stage->messages, c.messages);
    EXPECT_FALSE(foundation::CryptPlayerPrefs::HasKey(net::DownloadProc::kCacheClearedKey));
    EXPECT_FALSE(fs::exists(env.device / "files"));
    EXPECT_FALSE(fs::exists(env.device / "js"));
    EXPECT_FALSE(fs::exists(CachedBundle()));
    // Without a failure the master tables are refilled at once from the shipped copies.
    EXPECT_EQ(fs::exists(env.device / "master01" / "MstItem.json"), !c.failReload);
  }
}

TEST_F(DownloadProcTest, CatalogueCheckCountsTheBundleAndAForgedBundleIsRefused) {
  const auto bundleSize = static_cast<std::int64_t>(fs::file_size(env.out / "assets/bundles/Linux/icons.zip"));
  // The catalogue check downloads no bundle, so the second pass must report the same full bundle
  // size instead of 0.
  for (int i = 0; i < 2; ++i) {  // a second check fetches again and gives the same answer
    auto check = net::AddressablesDownloader::CheckCatalogUpdate();
    ASSERT_TRUE(env.Await(check));
    EXPECT_EQ(check.GetResult(), bundleSize);
    ASSERT_NE(net::AddressablesDownloader::NewCatalog(), nullptr);
    EXPECT_NE(net::AddressablesDownloader::NewCatalog()->Find("Icon/a"), nullptr);
  }
  EXPECT_TRUE(fs::exists(env.device / "assetcache" / "catalog.hash"));

  // The served bundle no longer matches its catalogue digest: refused, nothing enters the cache.
  dltest::WriteZip(env.out / "assets/bundles/Linux/icons.zip", {{"icons/a.txt", "forged"}});
  ASSERT_TRUE(env.Run());
  EXPECT_EQ(env.stage->messages, std::vector<std::string>{"download_err"});
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToTitle"});
  EXPECT_FALSE(fs::exists(CachedBundle()));
  EXPECT_NE(net::AddressablesDownloader::NewCatalog(), nullptr);  // kept for the next attempt
  // Compares the catalogues in use: after the refusal the client still works with the local one,
  // not with the new one that could not be completed.
  EXPECT_EQ(engine::Assets::Get().CurrentCatalog(), engine::Assets::Get().LocalCatalog());
}

TEST_F(DownloadProcTest, ABundleWithoutAUsableDigestOrOfAnotherSizeIsRefused) {
  const auto bundleSize = static_cast<std::int64_t>(fs::file_size(env.out / "assets/bundles/Linux/icons.zip"));
  struct Case {
    const char* what;
    std::string hash;
    std::int64_t size;
  };
  // Each case spoils one field and keeps the other correct, so the refusal can be put down to that
  // field. The size cases go one byte either way, as a limit in one direction alone would let the
  // other through.
  const std::vector<Case> cases = {
      {"no digest", "", bundleSize},
      {"a digest that is not hex", std::string(128, 'x'), bundleSize},
      {"a digest in upper case", std::string(128, 'A'), bundleSize},
      {"a larger listed size", env.bundleHash, bundleSize + 1},
      {"a smaller listed size", env.bundleHash, bundleSize - 1},
  };
  // Starts above the built catalogue's version 2.
  int version = 3;
  for (const auto& c : cases) {
    dltest::Write(env.out / "assets/bundles/Linux/catalog_remote.json",
                  fmt::format(R"({{"version":"{}","bundles":[{{"name":"icons.zip","size":{},"hash":"{}"}}],
                                 "entries":[{{"key":"Icon/a","bundle":"icons.zip","path":"icons/a.txt",
                                              "type":"text","labels":["Remote"]}}]}})",
                              version, c.size, c.hash));
    // The number goes up after use, so catalogue and hash file agree within a case (3 and "v3",
    // then 4 and "v4") and the hash text is new for each one.
    dltest::Write(env.out / "assets/bundles/Linux/catalog_remote.hash", fmt::format("v{}\n", version++));
    // A refused run keeps its pending catalogue, so the one from the previous case is dropped to
    // make this run read the new files.
    net::AddressablesDownloader::SetNewCatalog(nullptr);
    env.stage->messages.clear();
    env.stage->triggers.clear();
    ASSERT_TRUE(env.Run()) << c.what;
    EXPECT_EQ(env.stage->messages, std::vector<std::string>{"download_err"}) << c.what;
    EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToTitle"}) << c.what;
    // Looks under the listed digest as well as the true one, so a bundle stored under a wrong name
    // would be noticed too.
    EXPECT_FALSE(fs::exists(engine::Assets::Get().CachedBundlePath({"icons.zip", c.size, c.hash}))) << c.what;
    EXPECT_FALSE(fs::exists(CachedBundle())) << c.what;
  }
}

// Serves a new script archive of `entries`, listed in the file catalogue with its size and digest.
void ServeArchive(const dltest::DownloadEnvironment& env, const std::vector<std::pair<std::string, std::string>>& entries) {
  const fs::path archive = env.out / "files" / "archive.zip";
  dltest::WriteZip(archive, entries);
  const fs::path catalog = env.out / "files" / "catalog.json";
  // Keeps the catalogue's other entries and changes just the archive's, so the next run sees a
  // single changed file.
  auto j = nlohmann::json::parse(engine::Files::ReadFile(catalog).value_or("{}"));
  // Digest and size are those of the new zip, so the download itself passes its check and a
  // failure can come from the extraction.
  j["archive.zip"]["hash"] = net::Sha512HexOfFile(archive);
  j["archive.zip"]["size"] = fs::file_size(archive);
  dltest::Write(catalog, j.dump());
}

// An archive whose extraction fails part-way (a file where a later entry needs a folder) ends the run with
// the failure dialog; the scripts in place stay those of the last complete extraction, nothing of the
// broken one among them.
TEST_F(DownloadProcTest, AnArchiveThatFailsPartWayShowsTheFailureAndLeavesTheScriptsAsTheyWere) {
  ASSERT_TRUE(env.Run());
  const fs::path js = env.device / "js";
  const std::string page = engine::Files::ReadFile(js / "main.html").value_or("");
  // Without this, a missing page would read as "" both before and after, and the comparison below
  // would pass for nothing.
  ASSERT_FALSE(page.empty());
  // The first three entries can be unpacked, and the third makes "lib" a plain file. The fourth
  // needs "lib" as a folder and fails, when main.html and new.js have already been written.
  ServeArchive(env, {{"main.html", "<html>broken</html>"}, {"new.js", "x()"}, {"lib", "a file"}, {"lib/b.js", "y()"}});
  env.stage->messages.clear();
  env.stage->triggers.clear();
  ASSERT_TRUE(env.Run());
  EXPECT_EQ(env.stage->messages, std::vector<std::string>{"download_err"});
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToTitle"});
  // The old page and story.js remain and new.js is absent, which holds if entries are unpacked in
  // the staging folder and moved into place after the last one succeeds.
  EXPECT_EQ(engine::Files::ReadFile(js / "main.html").value_or(""), page);
  EXPECT_TRUE(fs::exists(js / "lib" / "story.js"));
  EXPECT_FALSE(fs::exists(js / "new.js"));
  // The half-filled staging folder must be gone as well, so its files cannot mix with the next
  // extraction.
  EXPECT_FALSE(fs::exists(net::ScriptDownloader::StagingFolder()));

  // The next complete archive is put in place whole.
  ServeArchive(env, {{"main.html", "<html>v3</html>"}, {"lib/c.js", "c()"}});
  env.stage->messages.clear();
  env.stage->triggers.clear();
  ASSERT_TRUE(env.Run());
  // The failed attempt must not block later ones: a new archive with its own digest is fetched and
  // unpacked normally.
  EXPECT_EQ(env.stage->triggers, std::vector<std::string>{"ToHome"});
  EXPECT_EQ(engine::Files::ReadFile(js / "main.html").value_or(""), "<html>v3</html>");
  EXPECT_TRUE(fs::exists(js / "lib" / "c.js"));
}

}  // namespace
