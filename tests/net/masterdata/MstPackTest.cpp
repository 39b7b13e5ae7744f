/*
 * Covers the packing side, which turns plain table files into stored cipher text and a list of
 * their names, digests and sizes. CheckTableText decides which tables PackFolder accepts, and
 * EncryptTable produces the form that the manager's DeCrypto reads back. The sample content is
 * packed into the folder of the built-in copies, so one test runs the whole way from source file
 * to loaded record.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MasterDataFixture.h"
#include "net/masterdata/MstRecords.h"
#include "net/masterdata/MstSettings.h"

namespace {

namespace fs = std::filesystem;
using net::FileStreamExtensions::Md5Hex;

class MstPack : public mdtest::MasterDataTest {};

TEST_F(MstPack, StoredFormIsTheBareCipherTextOfTheTable) {
  const net::MasterDataSettings defaults;
  // The lengths surround the 16-byte block: 0 and 15 give 16 bytes, 16 and 17 give 32, and 100
  // gives 112. A text that fills its last block still gains a whole block of padding.
  for (std::size_t length : {0u, 1u, 15u, 16u, 17u, 100u}) {
    std::string text(length, 'x');
    auto stored = net::EncryptTable(text, defaults.cryptoKey, defaults.cryptoIv);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), (length / 16 + 1) * 16) << "PKCS#7 pads every length; no header, IV or tag";
    EXPECT_EQ(net::MstManager::DeCrypto(*stored), text);
  }
  EXPECT_EQ(net::MstManager::DeCrypto(*net::EncryptTable("\xEF\xBB\xBF{\n}", defaults.cryptoKey, defaults.cryptoIv)),
            "{\n}")
      << "a byte-order mark is skipped";
  // A key of the wrong length gives an empty result; it is not stretched to fit.
  EXPECT_FALSE(net::EncryptTable("{}", "short", defaults.cryptoIv));
}

struct TextCase {
  const char* name;
  std::string text;
  bool accepted;
};

class TableCheck : public ::testing::TestWithParam<TextCase> {};

TEST_P(TableCheck, RefusesTablesTheClientWouldNotRead) {
  // The result holds the description of a problem, so an empty optional means the table is
  // accepted.
  auto problem = net::CheckTableText(GetParam().text);
  EXPECT_EQ(!problem, GetParam().accepted) << problem.value_or("");
}

// Being valid JSON is not enough: "pretty_printed" parses, but the blank between colon and brace
// hides its record from the line reader. "not_json" is refused for its missing closing brace,
// although the reader itself would accept that. The case names become test names, so they use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    MstPack, TableCheck,
    ::testing::Values(TextCase{"line_form", "{\n\"a\":{\"id\":\"a\"},\n\"b\":{}\n}\n", true},
                      TextCase{"empty_table", "{\n}\n", true},
                      TextCase{"pretty_printed", "{\n  \"a\": {\n    \"id\": \"a\"\n  }\n}\n", false},
                      TextCase{"one_line", "{\"a\":{}}", false},
                      TextCase{"blank_line_inside", "{\n\"a\":{},\n\n\"b\":{}\n}\n", false},
                      TextCase{"entry_not_an_object", "{\n\"a\":{},\n\"b\":3\n}\n", false},
                      TextCase{"not_json", "{\n\"a\":{},\n", false}, TextCase{"a_list", "[\n{}\n]\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sample tables of the content folder pack, list their stored files and load into every table.
TEST_F(MstPack, SampleContentPacksAndLoads) {
  const fs::path input = fs::path(MT_SOURCE_DIR) / "content" / "master";
  // The manager looks for its built-in copies here, so InitTask below loads exactly what was
  // packed.
  const fs::path output = m_root / "assets" / "master01";
  const net::MasterDataSettings defaults;
  std::vector<net::MstPackEntry> entries;
  // Capturing starts before the packing, so the check for no warnings or errors covers both
  // packing and loading.
  mdtest::LogCapture log;
  ASSERT_TRUE(net::PackFolder(input, output, defaults.cryptoKey, defaults.cryptoIv, "https://static.test/m/", entries));
  EXPECT_EQ(entries.size(), 15u);
  auto list = nlohmann::json::parse(net::PackListJson(entries));
  ASSERT_EQ(list.size(), entries.size());
  for (const auto& e : list) {
    const std::string name = e["name"];
    // Digest and size describe the encrypted bytes on disk, not the plain JSON, because an update
    // compares them with the cached file.
    auto stored = engine::Files::ReadFile(output / name);
    ASSERT_TRUE(stored) << name;
    EXPECT_EQ(e["hash"], Md5Hex(*stored)) << name;
    EXPECT_EQ(e["size"], stored->size()) << name;
    EXPECT_EQ(e["url"], "https://static.test/m/" + name);
  }

  // The lookups below choose records by date, so the clock is set before them to a day on which
  // the sample records are valid.
  m_now = mdtest::Utc(2025, 6, 1);
  Run(Manager().InitTask());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0)
      << (log.Lines().empty() ? "" : log.Lines().front().text);
  for (auto* pkg : Manager().Packages()) EXPECT_GT(pkg->Count(), 0) << pkg->Name();
  using net::MstSettings;
  EXPECT_EQ(MstSettings::GetValue<std::string>("TermsVersion", ""), "0.0.1");
  EXPECT_EQ(MstSettings::GetValue<int>("FriendListMax", 0), 10);
  EXPECT_TRUE(Manager().GetOne<net::MstMessage>("download_err"));
  EXPECT_TRUE(Manager().GetOne<net::MstItem>("Coin"));
  EXPECT_TRUE(Manager().GetMstPackage<net::MstLevelIconPackage>()->GetIcon(1));
  // A purchase may name no reward set, but a set that is named must yield at least one reward.
  for (const auto& [pk, p] : Manager().GetMstPackage<net::MstPurchasePackage>()->Dictionary()) {
    if (p->Reward.empty()) continue;
    EXPECT_FALSE(Manager().GetMstPackage<net::MstRewardPackage>()->GetRewards(p->Reward).empty()) << pk;
  }
}

TEST_F(MstPack, RefusedTableIsNotWrittenOrListed) {
  const fs::path input = m_root / "plain";
  fs::create_directories(input);
  engine::Files::WriteFileAtomic(input / "MstItem.json", "{\n\"a\":{\"id\":\"a\"}\n}\n");
  // The blank after the colon gets this table refused, while MstItem beside it is in the accepted
  // line form.
  engine::Files::WriteFileAtomic(input / "MstCategory.json", "{\n  \"a\": {}\n}\n");
  std::vector<net::MstPackEntry> entries;
  mdtest::LogCapture log;
  const net::MasterDataSettings defaults;
  // One refused table makes the whole call return false, yet the accepted one is still listed.
  EXPECT_FALSE(net::PackFolder(input, m_root / "out", defaults.cryptoKey, defaults.cryptoIv, "", entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "MstItem.json");
  EXPECT_FALSE(fs::exists(m_root / "out" / "MstCategory.json"));
  EXPECT_TRUE(log.Contains("MstCategory.json refused"));
}

}  // namespace
