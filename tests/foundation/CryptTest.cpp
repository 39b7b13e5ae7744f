/*
 * Checks that encrypted preferences survive storage and that damaged ones fall back to a default.
 * A string gets a marker, is encrypted with AES in CBC mode, turned into Base64 and stored under a
 * prefixed key; a read runs that path backwards and gives the caller's default when a step fails.
 * The fixture supplies the plain store, a temporary folder and a log capture, so tests can inspect
 * or alter the raw text. The test that calls Configure puts the default settings back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "foundation/core/JsonNode.h"
#include "foundation/persistence/Aes.h"
#include "foundation/persistence/Crypt.h"
#include "foundation/persistence/CryptPlayerPrefs.h"
#include "foundation/persistence/CryptSettings.h"
#include "TestSupport.h"

using namespace foundation;

TEST(Aes, Base64DecodeIsStrict) {
  EXPECT_EQ(Aes::Base64Encode("abcd"), "YWJjZA==");
  EXPECT_EQ(*Aes::Base64Decode("YWJjZA=="), "abcd");
  EXPECT_EQ(*Aes::Base64Decode(""), "");
  // In order: a length that is not a multiple of four, padding in the middle, a character outside
  // the alphabet, padding with no data, and data after the padding.
  for (const char* bad : {"YWJjZA=", "YW=jZA==", "YWJj*A==", "====", "YQ==YQ=="})
    EXPECT_FALSE(Aes::Base64Decode(bad)) << bad;
}

TEST(CryptSettings, DefaultsHaveTheCipherSizes) {
  CryptSettings s;
  EXPECT_EQ(s.prefsKey.size(), 32u);
  EXPECT_EQ(s.prefsIV.size(), 16u);
  EXPECT_EQ(s.plainTextHead.size(), 9u);
  EXPECT_EQ(s.cryptKey.size(), 32u);
  EXPECT_NE(s.cryptKey, s.prefsKey);
  EXPECT_EQ(s.cryptIV, s.prefsIV);
  EXPECT_EQ(s.cryptHead, s.plainTextHead);
}

TEST(CryptSettings, SettingsReplaceValuesOfTheRightLengthOnly) {
  test::LogCapture log;
  auto s = CryptSettings::FromSettings(JsonNode::Parse(
      R"({"crypt":{"prefsKey":"0123456789abcdef0123456789abcdef","prefsIV":"short","plainTextHead":"HEAD12345"}})"));
  EXPECT_EQ(s.prefsKey, "0123456789abcdef0123456789abcdef");
  // Each field is judged alone: the 5-character IV keeps its 16-character default while the key
  // and marker beside it are taken.
  EXPECT_EQ(s.prefsIV, CryptSettings().prefsIV);
  EXPECT_EQ(s.plainTextHead, "HEAD12345");
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0].find("short"), std::string::npos);  // the value is never logged
}

class CryptPrefsTest : public test::EngineTest {};

TEST_F(CryptPrefsTest, StoredKeysArePrefixedAndValuesAreBase64) {
  CryptPlayerPrefs::SetString("k", "value");
  EXPECT_TRUE(CryptPlayerPrefs::HasKey("k"));
  EXPECT_TRUE(prefs().HasKey("1.0.0:k"));
  std::string raw = prefs().GetString("1.0.0:k");
  EXPECT_TRUE(Aes::Base64Decode(raw));
  EXPECT_EQ(raw.find("value"), std::string::npos);
  EXPECT_EQ(CryptPlayerPrefs::GetString("k"), "value");
  // A fixed IV: the same value always gives the same stored text.
  CryptPlayerPrefs::SetString("k2", "value");
  EXPECT_EQ(prefs().GetString("1.0.0:k2"), raw);
  CryptPlayerPrefs::DeleteKey("k");
  EXPECT_FALSE(CryptPlayerPrefs::HasKey("k"));
}

TEST_F(CryptPrefsTest, EmptyTamperedAndForeignValuesReadAsTheDefault) {
  CryptPlayerPrefs::SetString("empty", "");
  EXPECT_EQ(CryptPlayerPrefs::GetString("empty", "dflt"), "dflt");
  CryptPlayerPrefs::SetString("t", "secret text");
  std::string raw = prefs().GetString("1.0.0:t");
  // Swapping one Base64 letter for another still decodes and changes only the third cipher byte.
  // The 20 plaintext bytes (9 of marker, 11 of text) fill two blocks; the change scrambles the
  // first and alters one text byte in the second, so the padding stays valid and the marker check
  // has to reject the value.
  raw[3] = raw[3] == 'A' ? 'B' : 'A';
  prefs().SetString("1.0.0:t", raw);
  EXPECT_EQ(CryptPlayerPrefs::GetString("t", "dflt"), "dflt");
  struct Case { const char* stored; };
  // Text that is not Base64, Base64 that holds 4 bytes and so no whole cipher block, and nothing
  // at all.
  for (auto c : std::vector<Case>{{"not base64!"}, {"YWJjZA=="}, {""}}) {
    prefs().SetString("1.0.0:x", c.stored);
    EXPECT_EQ(CryptPlayerPrefs::GetString("x", "dflt"), "dflt") << c.stored;
  }
  // Encrypted with the right key but without the marker.
  auto cipher = Aes::EncryptCbc("no marker here", CryptSettings().prefsKey, CryptSettings().prefsIV,
                                Aes::Padding::Pkcs7);
  prefs().SetString("1.0.0:x", Aes::Base64Encode(*cipher));
  EXPECT_EQ(CryptPlayerPrefs::GetString("x", "dflt"), "dflt");
}

TEST_F(CryptPrefsTest, NumbersRoundTripAndNonNumbersGiveTheDefault) {
  CryptPlayerPrefs::SetInt("i", -42);
  CryptPlayerPrefs::SetFloat("f", 0.1f);
  EXPECT_EQ(CryptPlayerPrefs::GetInt("i"), -42);
  EXPECT_EQ(CryptPlayerPrefs::GetFloat("f"), 0.1f);
  // The whole text must be a number: the leading 12 is not taken on its own.
  CryptPlayerPrefs::SetString("s", "12abc");
  EXPECT_EQ(CryptPlayerPrefs::GetInt("s", 5), 5);
  EXPECT_EQ(CryptPlayerPrefs::GetFloat("s", 2.5f), 2.5f);
  EXPECT_EQ(CryptPlayerPrefs::GetInt("missing", 3), 3);
}

TEST_F(CryptPrefsTest, CipherLengthsOfBothPaddings) {
  // Marker (9) + 7 characters = exactly one block.
  std::string uid = "abcdefg";
  auto crypt = Crypt::Encrypt(uid);
  EXPECT_EQ(crypt.size(), 24u);
  EXPECT_EQ(Aes::Base64Decode(crypt)->size(), 16u);
  std::string stored = CryptPlayerPrefs::Encrypt(uid);
  // Pkcs7 padding adds a full block when the text already ends on one, so 16 bytes become 32,
  // which is 44 Base64 characters against 24 for 16 bytes.
  EXPECT_EQ(stored.size(), 44u);
  EXPECT_EQ(Aes::Base64Decode(stored)->size(), 32u);
  // Zero padding fills a partial block without adding one.
  EXPECT_EQ(Aes::Base64Decode(Crypt::Encrypt("abc"))->size(), 16u);
  EXPECT_EQ(Aes::Base64Decode(Crypt::Encrypt("abcdefgh"))->size(), 32u);
  EXPECT_NE(Crypt::Encrypt(uid), CryptPlayerPrefs::Encrypt(uid).substr(0, 24));
  // Wrong lengths throw here, whereas settings read from JSON log an error and keep the default.
  EXPECT_THROW(Crypt::Initialize("short", "iv", "h"), std::invalid_argument);
}

TEST_F(CryptPrefsTest, SaveAndReloadThroughTheFile) {
  CryptPlayerPrefs::SetString("RequestToken", "tok");
  ASSERT_TRUE(CryptPlayerPrefs::Save());
  engine::Prefs reloaded(prefs().file());
  ASSERT_TRUE(reloaded.Load());
  EXPECT_EQ(CryptPlayerPrefs::Decrypt(reloaded.GetString("1.0.0:RequestToken")), "tok");
  CryptPlayerPrefs::DeleteAll();
  EXPECT_FALSE(CryptPlayerPrefs::HasKey("RequestToken"));
}

TEST_F(CryptPrefsTest, TheSettingsFileIsReadAndABrokenOneKeepsTheDefaults) {
  auto path = dir() / "settings.json";
  std::ofstream(path) << R"({"crypt":{"cryptKey":"abcdefghijklmnopqrstuvwxyz012345"}})";
  EXPECT_EQ(CryptSettings::FromSettingsFile(path.string()).cryptKey, "abcdefghijklmnopqrstuvwxyz012345");
  std::ofstream(path, std::ios::trunc) << R"({"crypt":{"cryptKey":)";
  EXPECT_EQ(CryptSettings::FromSettingsFile(path.string()).cryptKey, CryptSettings().cryptKey);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(CryptSettings::FromSettingsFile((dir() / "missing.json").string()).prefsKey, CryptSettings().prefsKey);
  // Another key set reads the old values as missing, never as garbage.
  CryptPlayerPrefs::SetString("k", "v");
  CryptSettings other;
  other.prefsKey = "abcdefghijklmnopqrstuvwxyz012345";
  CryptPlayerPrefs::Configure(other);
  EXPECT_EQ(CryptPlayerPrefs::GetString("k", "dflt"), "dflt");
  EXPECT_TRUE(CryptPlayerPrefs::IsUnreadable("k"));
  // Changing the settings left the stored text as it was, so the old key reads it again.
  CryptPlayerPrefs::Configure(CryptSettings());
  EXPECT_EQ(CryptPlayerPrefs::GetString("k"), "v");
}
