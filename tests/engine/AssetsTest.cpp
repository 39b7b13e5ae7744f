/*
 * Drives the asset system through real files in a throwaway folder, stepping an engine by hand so
 * that loads end at a known frame. The first two tests call Catalog::Parse directly; the others
 * share a fixture that points Assets at the folder, installs a catalogue when one is needed and
 * gathers logged errors. A typical test writes content, asks for handles, steps a frame, then
 * checks status, result and reference counts before releasing. Nothing completes until the engine
 * steps, so checks placed before a Step see the pending state and checks after it see the outcome.
 */
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/assets/Assets.h"

using namespace engine;

namespace {

// An empty component: a load can be tied to it, and dies with its GameObject.
struct Owner : Component {};

// Fixture members are built in declaration order and destroyed in reverse, so the engine exists
// before SetUp asks for Assets and outlives the content folder.
class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleOutput(false);
    // The sink captures this and writes into errors, so it must be removed before the fixture is
    // destroyed. Levels other than Error are dropped, which keeps the counts in the tests about
    // errors alone.
    sink_ = Log::AddSink([this](LogLevel level, const std::string& text) {
      if (level == LogLevel::Error) errors.push_back(text);
    });
    assets = &Assets::Get();
    assets->SetContentFolder(folder.content());
    assets->SetCacheFolder(folder.cache());
  }
  void TearDown() override { Log::RemoveSink(sink_); }

  // Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper but not the
  // calling test, which then carries on with whatever catalogue was set before.
  void UseCatalog(const std::string& json) {
    std::string error;
    auto cat = Catalog::Parse(json, error);
    ASSERT_TRUE(cat) << error;
    assets->SetLocalCatalog(cat);
  }
  // Counts messages, not occurrences: a message naming the part twice adds one. The list grows
  // through the whole test unless the test clears it.
  int ErrorsMentioning(const std::string& part) const {
    int n = 0;
    for (auto& e : errors) n += e.find(part) != std::string::npos;
    return n;
  }

  Engine engine;
  test::ContentFolder folder;
  Assets* assets = nullptr;
  std::vector<std::string> errors;
  // The id AddSink returned, kept so TearDown can remove exactly this sink.
  int sink_ = 0;
};

TEST(CatalogTest, LooksUpKeysLabelsAndBundles) {
  std::string error;
  // The four entries leave out different fields on purpose, so the table below also checks what
  // the parser fills in.
  auto cat = Catalog::Parse(R"({"version": "7", "remoteHashFile": "catalog_remote.hash",
    "bundles": [{"name": "a.zip", "size": 10, "hash": "h1"}, {"name": "b.zip", "size": 20, "hash": "h2"}],
    "entries": [
      {"key": "Icon/x.png", "bundle": "b.zip", "labels": ["Remote"], "border": [1, 2, 3, 4], "pixelsPerUnit": 50},
      {"key": "Story/intro", "path": "story/intro.js", "labels": ["Remote", "Story"]},
      {"key": "UI/Shield", "type": "template", "template": "ShieldScreen"},
      {"key": "Settings/Game", "path": "s/game.json", "type": "data", "labels": ["Settings"], "data": {"hearts": 5}}]})",
                            error);
  ASSERT_TRUE(cat) << error;
  EXPECT_EQ(cat->version(), "7");
  EXPECT_EQ(cat->remoteHashFile(), "catalog_remote.hash");

  // Expected values after parsing. With no path the key stands in, so UI/Shield gets the path
  // UI/Shield; with no bundle the name is empty; with no type the .png comes out as sprite and the
  // .js as text.
  struct Case {
    std::string key, bundle, path, type;
  };
  for (const Case& c : {Case{"Icon/x.png", "b.zip", "Icon/x.png", "sprite"}, Case{"Story/intro", "", "story/intro.js", "text"},
                        Case{"UI/Shield", "", "UI/Shield", "template"}, Case{"Settings/Game", "", "s/game.json", "data"}}) {
    const CatalogEntry* e = cat->Find(c.key);
    ASSERT_TRUE(e) << c.key;
    EXPECT_EQ(e->bundle, c.bundle) << c.key;
    EXPECT_EQ(e->path, c.path) << c.key;
    EXPECT_EQ(e->type, c.type) << c.key;
  }
  EXPECT_EQ(cat->Find("UI/Shield")->templateName, "ShieldScreen");
  // Border numbers fill the vector in order, so [1, 2, 3, 4] puts 4 in w.
  EXPECT_EQ(cat->Find("Icon/x.png")->border.w, 4);
  EXPECT_EQ(cat->Find("Icon/x.png")->pixelsPerUnit, 50);
  // The data object is kept as compact JSON text: the space after the colon in the input is gone.
  EXPECT_EQ(cat->Find("Settings/Game")->data, R"({"hearts":5})");
  EXPECT_EQ(cat->Find("icon/x.png"), nullptr);  // keys are exact

  // Matches come back in the order the catalogue lists them.
  auto remote = cat->WithLabel("Remote");
  ASSERT_EQ(remote.size(), 2u);
  EXPECT_EQ(remote[0]->key, "Icon/x.png");
  EXPECT_EQ(remote[1]->key, "Story/intro");
  // Two entries carry Remote, but Story/intro has no bundle, so b.zip alone is left; a.zip is
  // listed yet no entry uses it.
  auto bundles = cat->BundlesWithLabel("Remote");
  ASSERT_EQ(bundles.size(), 1u);
  EXPECT_EQ(bundles[0]->name, "b.zip");
  EXPECT_TRUE(cat->WithLabel("Nothing").empty());
}

// A refused catalogue gives a null pointer and an error text; both are checked, so a case cannot
// pass by being refused for some unrelated reason.
TEST(CatalogTest, RefusesBrokenAndEscapingCatalogues) {
  struct Case {
    const char* json;
    const char* mention;
  };
  // The size cases sit on the edges of a signed 64-bit number: 9223372036854775808 is 2^63, one
  // above its maximum, and 18446744073709551615 is 2^64 - 1, which fits only the unsigned type. In
  // the backslash case JSON unescaping leaves x\..\y, so a parent step written with the other
  // separator must be caught too.
  for (const Case& c : {
           Case{"not json", "broken catalogue"},
           Case{"[1, 2]", "not a JSON object"},
           Case{R"({"entries": [{"path": "x"}]})", "key"},
           Case{R"({"entries": [{"key": "a", "bundle": "none.zip"}]})", "unknown bundle"},
           Case{R"({"entries": [{"key": "a", "path": "../../etc/passwd"}]})", "unsafe path"},
           Case{R"({"entries": [{"key": "a", "path": "/etc/passwd"}]})", "unsafe path"},
           Case{R"({"entries": [{"key": "a", "path": "x\\..\\y"}]})", "unsafe path"},
           Case{R"({"bundles": [{"name": "../b.zip"}]})", "unsafe bundle name"},
           Case{R"({"bundles": [{"name": "b.zip", "hash": "../../x"}]})", "unsafe hash"},
           Case{R"({"bundles": [{"name": "b.zip", "size": -1}]})", "negative size"},
           // Sizes from outside are bounded before they are converted.
           Case{R"({"bundles": [{"name": "b.zip", "size": 2.4e46}]})", "size of bundle 'b.zip'"},
           Case{R"({"bundles": [{"name": "b.zip", "size": -2.4e46}]})", "size of bundle 'b.zip'"},
           Case{R"({"bundles": [{"name": "b.zip", "size": 9223372036854775808.0}]})", "size of bundle 'b.zip'"},
           Case{R"({"bundles": [{"name": "b.zip", "size": 18446744073709551615}]})", "out of range"},
           Case{R"({"bundles": [{"name": "b.zip", "size": 1.5}]})", "whole number"},
           Case{R"({"bundles": [{"name": "b.zip", "size": "2048"}]})", "not a number"},
           Case{R"({"entries": [{"key": "a"}, {"key": "a"}]})", "listed twice"},
           Case{R"({"entries": [{"key": "a", "border": [1, 2]}]})", "border"},
           Case{R"({"entries": [{"key": "a", "pixelsPerUnit": 0}]})", "pixelsPerUnit"},
       }) {
    // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
    std::string error;
    EXPECT_EQ(Catalog::Parse(c.json, error), nullptr) << c.json;
    EXPECT_NE(error.find(c.mention), std::string::npos) << c.json << " -> " << error;
  }
  std::string error;
  // A size written with a decimal point is accepted as long as it is whole: 2048.0 is stored as
  // 2048, while 1.5 above is refused.
  auto whole = Catalog::Parse(R"({"bundles": [{"name": "b.zip", "size": 2048.0}]})", error);
  ASSERT_NE(whole, nullptr) << error;
  EXPECT_EQ(whole->FindBundle("b.zip")->size, 2048);
}

TEST_F(AssetsTest, SharedLoadsAreCountedAndReleased) {
  // The file is 29 bytes of header with no pixel data behind it, which is enough for the sprite to
  // take its 32 by 16 size.
  folder.Write("Icon/heart.png", test::PngHeader(32, 16));
  UseCatalog(R"({"entries": [{"key": "Icon/heart.png", "border": [2, 2, 2, 2], "pivot": [0, 1]}]})");

  // Both requests are made before any frame runs, so the second joins a load still under way. Each
  // handle holds its own count on one shared asset.
  auto a = assets->LoadAssetAsync<Sprite>("Icon/heart.png");
  auto b = assets->LoadAssetAsync<Sprite>("Icon/heart.png");
  EXPECT_FALSE(a.IsDone());  // never on the frame it was asked for
  EXPECT_EQ(a.PercentComplete(), 0);
  engine.Step(1.0 / 60);
  ASSERT_EQ(a.Status(), AsyncOperationStatus::Succeeded);
  ASSERT_EQ(b.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(a.PercentComplete(), 1);
  EXPECT_EQ(a.Result(), b.Result());
  EXPECT_EQ(a.Result()->name, "Icon/heart.png");
  EXPECT_EQ(a.Result()->size.x, 32);
  EXPECT_EQ(a.Result()->size.y, 16);
  EXPECT_EQ(a.Result()->border.x, 2);
  EXPECT_EQ(a.Result()->pivot.y, 1);
  // Two handles give a count of 2, but one asset is in memory.
  EXPECT_EQ(assets->RefCount("Icon/heart.png"), 2);
  EXPECT_EQ(assets->LoadedAssetCount(), 1u);

  // The count goes 2, 1, still 1 after the repeated release, then 0 through assets->Release, which
  // does the same work as the handle's own Release. At 0 the asset is unloaded.
  a.Release();
  EXPECT_FALSE(a.IsValid());
  EXPECT_EQ(a.Result(), nullptr);
  EXPECT_EQ(assets->RefCount("Icon/heart.png"), 1);
  a.Release();  // a second release of one handle gives nothing back twice
  EXPECT_EQ(assets->RefCount("Icon/heart.png"), 1);
  assets->Release(b);
  EXPECT_EQ(assets->RefCount("Icon/heart.png"), 0);
  EXPECT_EQ(assets->LoadedAssetCount(), 0u);

  // Loaded again after the count reached zero: a fresh asset.
  auto c = assets->LoadAssetAsync<Sprite>("Icon/heart.png");
  engine.Step(1.0 / 60);
  EXPECT_EQ(c.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(assets->RefCount("Icon/heart.png"), 1);
  c.Release();
}

TEST_F(AssetsTest, MissingKeyFailsClearlyAndIsLoggedOnce) {
  UseCatalog(R"({"entries": [{"key": "Gone/file.png"}]})");
  // The first key is in no catalogue; the second is listed but has no file on disk. Both must fail
  // in the same way.
  for (const char* key : {"Nowhere/none.png", "Gone/file.png"}) {
    int failedCallbacks = 0;
    // Asking twice separates the two kinds of report: the callback runs for each request, giving
    // 2, while the error is logged for the first alone, giving 1.
    for (int round = 0; round < 2; ++round) {
      auto h = assets->LoadAssetAsync<Sprite>(key);
      h.AddCompleted([&](AsyncOperationHandle<std::shared_ptr<Sprite>> done) {
        failedCallbacks += done.Status() == AsyncOperationStatus::Failed;
      });
      engine.Step(1.0 / 60);
      EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed) << key;
      EXPECT_EQ(h.Result(), nullptr);
      EXPECT_NE(h.OperationException().find(key), std::string::npos) << h.OperationException();
      // Progress reaches 1 on failure too, so it tells that the load ended, not that it succeeded.
      EXPECT_EQ(h.PercentComplete(), 1);
    }
    EXPECT_EQ(failedCallbacks, 2) << key;
    EXPECT_EQ(ErrorsMentioning(key), 1) << key;
  }
  EXPECT_EQ(assets->LoadedAssetCount(), 0u);
}

// No catalogue is set here, so the key itself is taken as a path below the content folder.
TEST_F(AssetsTest, LoosefileWithoutCatalogueEntryLoads) {
  folder.Write("Story/intro.js", "say('hi');");
  auto h = assets->LoadAssetAsync<TextAsset>("Story/intro.js");
  engine.Step(1.0 / 60);
  ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(h.Result()->text, "say('hi');");
  // Keys that would leave the content folder are not looked up on disk.
  folder.Write("../outside.txt", "secret");
  // The file really exists, one level above content, so this failure comes from the key and not
  // from an absent file.
  auto escape = assets->LoadAssetAsync<TextAsset>("../outside.txt");
  engine.Step(1.0 / 60);
  EXPECT_EQ(escape.Status(), AsyncOperationStatus::Failed);
  h.Release();
}

TEST_F(AssetsTest, ALooseKeyTheContentLacksComesFromTheArtFolder) {
  // Coin exists in the art folder alone and Star in both, with different bytes, so the text that
  // comes back tells which folder served it.
  folder.Write("art/ItemIcon/Coin.png", "drawn");
  folder.Write("ItemIcon/Star.png", "shipped");
  folder.Write("art/ItemIcon/Star.png", "drawn");
  assets->SetArtFolder(folder.content() / "art");
  auto coin = assets->LoadAssetAsync<TextAsset>("ItemIcon/Coin.png");
  auto star = assets->LoadAssetAsync<TextAsset>("ItemIcon/Star.png");
  // From the content folder this path leads back to the existing Star.png. It must fail all the
  // same, because the key steps out through its parent.
  auto escape = assets->LoadAssetAsync<TextAsset>("../content/ItemIcon/Star.png");
  engine.Step(1.0 / 60);
  ASSERT_EQ(coin.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(coin.Result()->text, "drawn");
  ASSERT_EQ(star.Status(), AsyncOperationStatus::Succeeded);
  EXPECT_EQ(star.Result()->text, "shipped") << "the content folder comes first";
  EXPECT_EQ(escape.Status(), AsyncOperationStatus::Failed);
  coin.Release();
  star.Release();
}

// A sprite the art build drew only into its family's atlas loads at its cell's size and is counted like
// any other; a broken cell is no sprite.
TEST_F(AssetsTest, ASpriteOnlyInAnArtAtlasLoadsWithItsCellSize) {
  // The sheet is 256 by 128. Coin's cell ends at x 76 and y 66 and fits; Broken starts at 250 and
  // is 72 wide, so it would end at 322, past the right edge.
  folder.Write("art/atlas/ItemIcon.png", test::PngHeader(256, 128));
  folder.Write("art/atlas/ItemIcon.json", R"({"image": "ItemIcon.png", "sprites": {
    "ItemIcon/Coin.png": {"x": 4, "y": 2, "w": 72, "h": 64},
    "ItemIcon/Broken.png": {"x": 250, "y": 0, "w": 72, "h": 64}}})");
  assets->SetArtFolder(folder.content() / "art");
  auto coin = assets->LoadAssetAsync<Sprite>("ItemIcon/Coin.png");
  auto again = assets->LoadAssetAsync<Sprite>("ItemIcon/Coin.png");
  auto broken = assets->LoadAssetAsync<Sprite>("ItemIcon/Broken.png");
  // Same key as the sprite but another asset type. It fails without disturbing the sprite's count,
  // which stays at 2 for the two sprite handles.
  auto text = assets->LoadAssetAsync<TextAsset>("ItemIcon/Coin.png");
  engine.Step(1.0 / 60);
  ASSERT_EQ(coin.Status(), AsyncOperationStatus::Succeeded) << coin.OperationException();
  EXPECT_EQ(coin.Result(), again.Result());
  EXPECT_EQ(coin.Result()->name, "ItemIcon/Coin.png");
  EXPECT_EQ(coin.Result()->size, Vector2(72, 64));
  EXPECT_EQ(assets->RefCount("ItemIcon/Coin.png"), 2);
  EXPECT_EQ(broken.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(ErrorsMentioning("sprite 'ItemIcon/Broken.png' cell"), 1) << "the atlas's own error names it";
  EXPECT_EQ(text.Status(), AsyncOperationStatus::Failed) << "an atlas cell is a sprite, not a file";
  coin.Release();
  again.Release();
  EXPECT_EQ(assets->RefCount("ItemIcon/Coin.png"), 0);
}

TEST_F(AssetsTest, BundleEntriesLoadAndTheBundleClosesWithItsLastAsset) {
  // The archive has no t/c.txt although the catalogue lists key C for it, so C fails inside a
  // bundle that opens well.
  test::ContentFolder::WriteZip(folder.content() / "texts.zip", {{"t/a.txt", "alpha"}, {"t/b.txt", "beta"}});
  UseCatalog(R"({"bundles": [{"name": "texts.zip", "size": 100}],
    "entries": [{"key": "A", "bundle": "texts.zip", "path": "t/a.txt"}, {"key": "B", "bundle": "texts.zip", "path": "t/b.txt"},
                {"key": "C", "bundle": "texts.zip", "path": "t/c.txt"}]})");
  auto a = assets->LoadAssetAsync<TextAsset>("A");
  auto b = assets->LoadAssetAsync<TextAsset>("B");
  auto c = assets->LoadAssetAsync<TextAsset>("C");
  engine.Step(1.0 / 60);
  ASSERT_EQ(a.Status(), AsyncOperationStatus::Succeeded) << a.OperationException();
  EXPECT_EQ(a.Result()->text, "alpha");
  EXPECT_EQ(b.Result()->text, "beta");
  EXPECT_EQ(c.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(c.OperationException().find("t/c.txt"), std::string::npos);
  // Three loads from one archive open it once.
  EXPECT_EQ(assets->OpenBundleCount(), 1u);
  // The bundle stays open while b still uses it. The failed load c holds nothing, since the bundle
  // closes without c being released.
  a.Release();
  EXPECT_EQ(assets->OpenBundleCount(), 1u);
  b.Release();
  EXPECT_EQ(assets->OpenBundleCount(), 0u);
}

TEST_F(AssetsTest, BundleWithAnEscapingEntryIsRefused) {
  // Covers a leading parent step, an absolute path, and a parent step hidden behind an ordinary
  // folder name.
  for (const char* evil : {"../evil.txt", "/etc/evil.txt", "ok/../../evil.txt"}) {
    // The requested entry is harmless; one escaping name elsewhere in the archive is enough to
    // refuse the whole bundle.
    test::ContentFolder::WriteZip(folder.content() / "bad.zip", {{"good.txt", "fine"}, {evil, "bad"}});
    UseCatalog(R"({"bundles": [{"name": "bad.zip"}], "entries": [{"key": "Good", "bundle": "bad.zip", "path": "good.txt"}]})");
    // Cleared each round, so the count of 1 below belongs to this archive.
    errors.clear();
    auto h = assets->LoadAssetAsync<TextAsset>("Good");
    engine.Step(1.0 / 60);
    EXPECT_EQ(h.Status(), AsyncOperationStatus::Failed) << evil;
    EXPECT_NE(h.OperationException().find("escapes"), std::string::npos) << h.OperationException();
    EXPECT_EQ(ErrorsMentioning("escapes"), 1) << evil;
    EXPECT_EQ(assets->OpenBundleCount(), 0u);
  }
}

// A downloaded bundle whose directory claims a 4 GB entry: its load fails with the claim named, and
// nothing of that size is allocated.
TEST_F(AssetsTest, BundleEntryClaimingMoreThanAnEntryMayHoldFailsItsLoad) {
  const auto zip = folder.content() / "huge.zip";
  test::ContentFolder::WriteZip(zip, {{"t/a.txt", "alpha"}, {"t/b.txt", "beta"}});
  std::string bytes = *Files::ReadFile(zip);
  // The uncompressed size of t/a.txt, in its local header (offset 22) and its directory record (offset 24).
  auto claim = [&bytes](std::size_t at) {
    // Writes four little-endian bytes, 00 00 00 f0, which read as 0xf0000000 = 4026531840, the
    // number expected in the error.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(i == 3 ? 0xf0 : 0);
  };
  // The first local header starts at byte 0 and the map sorts t/a.txt ahead of t/b.txt, so the
  // fixed offset hits the right entry. For the same reason the first directory signature found
  // below belongs to t/a.txt.
  claim(22);
  claim(bytes.find("PK\x01\x02") + 24);
  Files::WriteFileAtomic(zip, bytes);
  UseCatalog(R"({"bundles": [{"name": "huge.zip"}], "entries": [{"key": "A", "bundle": "huge.zip", "path": "t/a.txt"},
    {"key": "B", "bundle": "huge.zip", "path": "t/b.txt"}]})");
  auto a = assets->LoadAssetAsync<TextAsset>("A");
  auto b = assets->LoadAssetAsync<TextAsset>("B");
  engine.Step(1.0 / 60);
  EXPECT_EQ(a.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(a.OperationException().find("claims 4026531840 bytes"), std::string::npos) << a.OperationException();
  // The false claim spoils its own entry only; its neighbour in the same bundle still loads.
  ASSERT_EQ(b.Status(), AsyncOperationStatus::Succeeded) << b.OperationException();
  EXPECT_EQ(b.Result()->text, "beta");
  b.Release();
}

TEST_F(AssetsTest, LoadEndingAfterItsOwnerDiedIsDroppedAndDeliversNothing) {
  folder.Write("a.txt", "A");
  auto* go = GameObject::Create("owner");
  auto* owner = go->AddComponent<Owner>();
  auto h = assets->LoadAssetAsync<TextAsset>("a.txt", owner);
  bool written = false, resumed = false;
  // The two hooks differ on cancellation: a completed callback is skipped, so it cannot write into
  // a dead owner, while a continuation still runs, so whatever waits on the load is not left
  // hanging.
  h.AddCompleted([&](auto) { written = true; });
  h.AddContinuation([&] { resumed = true; });
  // Destroy does not remove the object at once, so the load is asked for and its frame begun while
  // the owner is still there; the second step lets the cancellation settle.
  Destroy(go);
  engine.Step(1.0 / 60);  // the owner is gone at the end of this frame
  engine.Step(1.0 / 60);
  EXPECT_TRUE(h.IsDone());
  EXPECT_TRUE(h.IsCanceled());
  EXPECT_FALSE(written);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(h.Result(), nullptr);
  EXPECT_EQ(assets->RefCount("a.txt"), 0);
  EXPECT_EQ(assets->LoadedAssetCount(), 0u);

  // The same for a handle released before its load ended.
  auto early = assets->LoadAssetAsync<TextAsset>("a.txt");
  // Reuses written, which is still false from the first half, so it can turn true only if this
  // callback runs.
  early.AddCompleted([&](auto) { written = true; });
  early.Release();
  engine.Step(1.0 / 60);
  EXPECT_FALSE(written);
  EXPECT_EQ(assets->LoadedAssetCount(), 0u);
}

TEST_F(AssetsTest, LabelLoadsKeepCatalogueOrderAndUseRegisteredLoaders) {
  struct Setting {
    std::string name;
    std::string data;
  };
  // A loader turns the source bytes and the optional catalogue entry into an asset. An exception
  // thrown here becomes a failed load with its text in the log. The entry pointer is tested before
  // its data is read.
  assets->RegisterLoader<Setting>([](const AssetSource& s) {
    if (s.bytes.empty()) throw std::runtime_error("empty settings file");
    return std::make_shared<Setting>(Setting{s.key, s.entry ? s.entry->data : ""});
  });
  folder.Write("s/puzzle.json", "{}");
  folder.Write("s/game.json", "{}");
  folder.Write("s/empty.json", "");
  // Puzzle stands before Game, against alphabetical order, so a sorted result would show. Other
  // shares Game's file but has no label and must stay out.
  UseCatalog(R"({"entries": [
      {"key": "Puzzle", "path": "s/puzzle.json", "type": "data", "labels": ["Settings"], "data": 1},
      {"key": "Other", "path": "s/game.json", "type": "data"},
      {"key": "Game", "path": "s/game.json", "type": "data", "labels": ["Settings"], "data": 2},
      {"key": "Empty", "path": "s/empty.json", "type": "data", "labels": ["Broken"]}]})");
  auto h = assets->LoadAssetsAsync<Setting>("Settings");
  engine.Step(1.0 / 60);
  ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded) << h.OperationException();
  ASSERT_EQ(h.Result().size(), 2u);
  EXPECT_EQ(h.Result()[0]->name, "Puzzle");
  EXPECT_EQ(h.Result()[1]->data, "2");
  EXPECT_EQ(assets->LoadedAssetCount(), 2u);
  // One release of the group handle gives back both assets it holds.
  h.Release();
  EXPECT_EQ(assets->LoadedAssetCount(), 0u);

  // One failing member fails the whole label, and a label with no entries is a failure too rather
  // than an empty success. Either way the result is an empty list.
  for (const char* label : {"Broken", "NoSuchLabel"}) {
    auto bad = assets->LoadAssetsAsync<Setting>(label);
    engine.Step(1.0 / 60);
    EXPECT_EQ(bad.Status(), AsyncOperationStatus::Failed) << label;
    EXPECT_TRUE(bad.Result().empty());
  }
  EXPECT_EQ(ErrorsMentioning("empty settings file"), 1);
}

TEST_F(AssetsTest, InstancesAreTrackedAndReleased) {
  // The template is a function from parent to new object; the catalogue key UI/ShieldScreen
  // reaches it through the name Shield.
  engine.RegisterTemplate("Shield", [](Transform* parent) { return GameObject::Create("Shield", parent); });
  UseCatalog(R"({"entries": [{"key": "UI/ShieldScreen", "type": "template", "template": "Shield"}]})");
  auto* parent = GameObject::Create("parent");
  // Moved off the origin so that the local position check below means something: the instance must
  // sit at 0 relative to its parent.
  parent->transform()->SetPosition(Vector3{5, 0, 0});

  auto h = assets->InstantiateAsync("UI/ShieldScreen", parent->transform());
  auto direct = assets->InstantiateAsync("Shield");  // an engine template needs no catalogue entry
  // Nothing is created before the next frame, for either request.
  EXPECT_EQ(engine.Find("Shield"), nullptr);
  engine.Step(1.0 / 60);
  ASSERT_EQ(h.Status(), AsyncOperationStatus::Succeeded) << h.OperationException();
  GameObject* go = h.Result().Get();
  ASSERT_TRUE(go);
  EXPECT_EQ(go->transform()->parent(), parent->transform());
  EXPECT_EQ(go->transform()->localPosition().x, 0);
  EXPECT_EQ(assets->RefCount("UI/ShieldScreen"), 1);
  EXPECT_EQ(assets->TrackedInstanceCount(), 2u);

  // The count drops at once, but the object itself goes in the next step, after which the handle's
  // result tests false.
  EXPECT_TRUE(assets->ReleaseInstance(go));
  EXPECT_EQ(assets->RefCount("UI/ShieldScreen"), 0);
  EXPECT_FALSE(assets->ReleaseInstance(parent));  // not made here
  engine.Step(1.0 / 60);
  EXPECT_FALSE(h.Result());

  // A tracked instance destroyed by other means gives its count back by the next frame.
  Destroy(direct.Result().Get());
  // The first step carries out the destruction; the second gives the tracker its chance to notice
  // it.
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  EXPECT_EQ(assets->RefCount("Shield"), 0);
  EXPECT_EQ(assets->TrackedInstanceCount(), 0u);

  // A dead parent or owner gets no instance.
  auto* doomed = GameObject::Create("doomed");
  // The parent is still alive when the request is made and dies before the instance can be
  // delivered. That ends as canceled, unlike the unknown key below, which ends as failed.
  auto orphan = assets->InstantiateAsync("Shield", doomed->transform());
  Destroy(doomed);
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(orphan.IsCanceled());
  EXPECT_EQ(engine.Find("Shield"), nullptr);

  auto missing = assets->InstantiateAsync("UI/Nothing");
  engine.Step(1.0 / 60);
  EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
  EXPECT_EQ(ErrorsMentioning("UI/Nothing"), 1);
}

TEST_F(AssetsTest, DownloadFetchesMissingBundlesWithProgress) {
  // Shipped: a.zip (same hash in both catalogues). Remote: b.zip is new, c.zip is another label.
  test::ContentFolder::WriteZip(folder.content() / "a.zip", {{"a.txt", "A"}});
  // Kept beside the content folder, not in it, so b.zip cannot be found as a shipped bundle.
  auto source = folder.root() / "server";
  test::ContentFolder::WriteZip(source / "b.zip", {{"b.txt", "B"}});
  UseCatalog(R"({"bundles": [{"name": "a.zip", "size": 300, "hash": "ha"}],
      "entries": [{"key": "A", "bundle": "a.zip", "path": "a.txt", "labels": ["Remote"]}]})");
  std::string error;
  std::shared_ptr<const Catalog> remote = Catalog::Parse(R"({"bundles": [{"name": "a.zip", "size": 300, "hash": "ha"},
      {"name": "b.zip", "size": 1000, "hash": "hb"}, {"name": "c.zip", "size": 7, "hash": "hc"}],
      "entries": [{"key": "A", "bundle": "a.zip", "path": "a.txt", "labels": ["Remote"]},
                  {"key": "B", "bundle": "b.zip", "path": "b.txt", "labels": ["Remote"]},
                  {"key": "C", "bundle": "c.zip", "path": "c.txt", "labels": ["Other"]}]})",
                                                   error);
  ASSERT_TRUE(remote) << error;

  // Each call steps one frame, so it also advances any other work that is pending.
  auto sizeOf = [&](std::shared_ptr<const Catalog> cat) {
    auto h = assets->GetDownloadSizeAsync("Remote", cat);
    engine.Step(1.0 / 60);
    return h.Result();
  };
  EXPECT_EQ(sizeOf(nullptr), 0);
  // Of the 1307 bytes listed, a.zip's 300 are shipped under the same hash and c.zip's 7 belong to
  // another label, leaving 1000.
  EXPECT_EQ(sizeOf(remote), 1000);

  std::string body = *Files::ReadFile(source / "b.zip");
  bool corrupt = false;
  // Stands in for the network. The parameters are taken by value so that they live in the
  // coroutine across the wait, while corrupt is captured by reference so the test can switch the
  // outcome between downloads. The wait of one frame makes the half-way progress visible.
  assets->SetBundleFetcher([&](CatalogBundle b, std::filesystem::path dest, std::function<void(float)> progress) -> Task<void> {
    EXPECT_EQ(b.name, "b.zip");
    progress(0.5f);
    co_await NextFrame();
    Files::WriteFileAtomic(dest, corrupt ? std::string("not a zip") : body);
    progress(1.0f);
  });
  // Downloads and later loads look in the current catalogue, so B must be known there before it is
  // asked for.
  assets->SetCurrentCatalog(remote);

  // The fetch itself ends normally here; the failure comes from the bytes not being a zip.
  corrupt = true;
  auto failed = assets->DownloadDependenciesAsync("Remote");
  engine.StepFrames(3);
  EXPECT_EQ(failed.Status(), AsyncOperationStatus::Failed);
  EXPECT_NE(failed.OperationException().find("b.zip"), std::string::npos);
  EXPECT_EQ(sizeOf(remote), 1000);  // nothing half-stored
  failed.Release();

  corrupt = false;
  auto dl = assets->DownloadDependenciesAsync("Remote");
  // The fetcher reports 0.5 in the first step and finishes in the second. With one bundle to
  // fetch, its progress is the progress of the whole download.
  EXPECT_EQ(dl.PercentComplete(), 0);
  engine.Step(1.0 / 60);
  EXPECT_FLOAT_EQ(dl.PercentComplete(), 0.5f);
  EXPECT_FALSE(dl.IsDone());
  engine.Step(1.0 / 60);
  ASSERT_EQ(dl.Status(), AsyncOperationStatus::Succeeded) << dl.OperationException();
  EXPECT_EQ(dl.PercentComplete(), 1);
  dl.Release();
  EXPECT_EQ(sizeOf(remote), 0);

  // The three keys take three routes: B from the downloaded bundle, A from the shipped one, and C
  // from a bundle that the Remote label never fetched.
  auto b = assets->LoadAssetAsync<TextAsset>("B");
  auto a = assets->LoadAssetAsync<TextAsset>("A");
  auto c = assets->LoadAssetAsync<TextAsset>("C");
  engine.Step(1.0 / 60);
  ASSERT_EQ(b.Status(), AsyncOperationStatus::Succeeded) << b.OperationException();
  EXPECT_EQ(b.Result()->text, "B");
  EXPECT_EQ(a.Result()->text, "A");  // from the shipped bundle
  EXPECT_NE(c.OperationException().find("not downloaded"), std::string::npos);
  b.Release();
  a.Release();

  // Both assets are released first, so neither holds a bundle when the cache is emptied.
  // Afterwards b.zip counts as needing download again.
  EXPECT_TRUE(assets->ClearBundleCache());
  EXPECT_EQ(sizeOf(remote), 1000);
}

}  // namespace
