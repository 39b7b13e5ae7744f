// The device id: made once, kept in the data folder, independent of the preferences.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Files.h"
#include "foundation/presentation/UIID.h"

namespace {

TEST(UIIDTest, MadeOnceAndKeptInTheDataFolder) {
  const auto previous = engine::Files::DataFolder();
  const auto dir = test::FreshTempDir("uiid");
  engine::Files::SetDataFolder(dir);
  const std::string id = foundation::UIID::get();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(foundation::UIID::get(), id);
  foundation::UIID::reset();
  EXPECT_EQ(foundation::UIID::get(), id);
  EXPECT_EQ(engine::Files::ReadFile(dir / "device-id").value_or(""), id);

  // Another installation (data folder) has another id.
  const auto other = test::FreshTempDir("uiid");
  engine::Files::SetDataFolder(other);
  EXPECT_NE(foundation::UIID::get(), id);

  engine::Files::SetDataFolder(previous);
  std::filesystem::remove_all(dir);
  std::filesystem::remove_all(other);
}

}  // namespace
