// The game parameters' settings asset as the content ships it, and the files the loader refuses.
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/appstate/GameParameter.h"
#include "TestSupport.h"

namespace {

using foundation::GameParameter;

// LoadFile hands the object to the caller without publishing it. Setup makes that same object the
// shared Instance, and Clear withdraws it, so the test leaves no Instance behind.
TEST(GameParameterAsset, TheContentAssetHasEveryCategoryAndTheHelpPage) {
  auto params = GameParameter::LoadFile(std::filesystem::path(MT_CONTENT_DIR) / "settings" / "GameParameter.json");
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->HeartUpdateMinutes, 20);
  EXPECT_EQ(params->GetLimit("Heart").thresholdValue, 5);
  EXPECT_EQ(params->GetCoinString(1234567), "1,234,567");
  // Counts of this category are capped at two digits, so 100 is shown as "99+".
  EXPECT_EQ(params->GetHelpItemString(100), "99+");
  EXPECT_EQ(params->GetWebViewInfo("Help").first, "/files/pages/help.html");
  EXPECT_FALSE(params->AutoSkipTimes.empty());
  params->Setup();
  EXPECT_EQ(GameParameter::Instance(), params.get());
  params->Clear();
  EXPECT_EQ(GameParameter::Instance(), nullptr);
}

TEST(GameParameterAsset, BrokenFilesAreRefusedByName) {
  const auto dir = test::FreshTempDir("params");
  // Each text fails at a different stage: parsing, the type of a member, the absence of the whole
  // category list, and a list that is well formed but incomplete.
  const std::pair<const char*, const char*> cases[] = {
      {"not json", "{\"HeartUpdateMinutes\": "},
      {"a wrong type", "{\"HeartUpdateMinutes\": \"soon\", \"CategoryLimits\": []}"},
      {"no categories", "{\"HeartUpdateMinutes\": 20}"},
      {"a category missing",
       "{\"CategoryLimits\": [{\"category\": \"Heart\"}, {\"category\": \"Coin\"}, {\"category\": \"Star\"}, "
       "{\"category\": \"HelpItem\"}]}"},
  };
  for (auto [name, text] : cases) {
    const auto file = dir / "GameParameter.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // LoadFile opens it. Opening also truncates, so no case sees the remains of the one before.
    std::ofstream(file) << text;
    EXPECT_THROW(GameParameter::LoadFile(file), std::runtime_error) << name;
  }
  // A file that does not exist is reported with the same exception type as a broken one.
  EXPECT_THROW(GameParameter::LoadFile(dir / "missing.json"), std::runtime_error);
  std::filesystem::remove_all(dir);
}

}  // namespace
