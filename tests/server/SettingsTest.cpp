/*
 * Checks the settings read from JSON and from the command line, the receipt signature and the
 * identifier cipher by direct calls, without a running server. Bad settings throw SettingsError,
 * while a bad receipt or identifier gives an empty result. The tables of bad input print the
 * failing text, or the argument at fault, with the failure.
 */
#include <gtest/gtest.h>

#include "server/Crypto.h"
#include "server/Receipt.h"
#include "server/Settings.h"

namespace server {
namespace {

TEST(SettingsTest, FileValuesAndTheCommandLineOnTop) {
  auto s = SettingsFromJson(R"({"port": 0, "listen": "127.0.0.1", "receiptKey": "k", "maintenance": true,
      "faults": {"/user/home": {"code": -5, "afterHandling": true}},
      "products": [{"productId": "p", "coin": 5, "limit": 1}], "crypt": {"marker": "M"}})");
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.receiptKey, "k");
  // "maintenance" and "faults" stand at the top level of the JSON but land in the nested
  // `switches`.
  EXPECT_TRUE(s.switches.maintenance);
  EXPECT_EQ(s.switches.faults.at("/user/home").code, -5);
  EXPECT_TRUE(s.switches.faults.at("/user/home").afterHandling);
  ASSERT_EQ(s.products.size(), 1u);
  EXPECT_EQ(s.products[0].coin, 5);
  EXPECT_EQ(s.crypt.marker, "M");
  EXPECT_EQ(s.crypt.key.size(), 32u);  // unchanged default

  auto limits = SettingsFromJson(R"({"maxConnections": 100, "maxConnectionsPerAddress": 8, "requestTimeoutMs": 2000,
      "keepAliveTimeoutMs": 1000, "keepAliveMaxRequests": 10, "debugCommands": true, "logRequests": true})");
  EXPECT_EQ(limits.maxConnections, 100);
  EXPECT_EQ(limits.maxConnectionsPerAddress, 8);
  EXPECT_EQ(limits.requestTimeoutMs, 2000);
  EXPECT_EQ(limits.keepAliveTimeoutMs, 1000);
  EXPECT_EQ(limits.keepAliveMaxRequests, 10);
  auto quotas = SettingsFromJson(R"({"storageQuotaBytes": 1048576, "newAccountsPerAddressPerMinute": 3,
      "stallGraceMs": 500})");
  EXPECT_EQ(quotas.storageQuotaBytes, 1048576);
  EXPECT_EQ(quotas.newAccountsPerAddressPerMinute, 3);
  EXPECT_EQ(quotas.stallGraceMs, 500);
  EXPECT_TRUE(limits.debugCommands);
  EXPECT_TRUE(limits.logRequests);

  const char* argv[] = {"matchtale-server", "--port", "0", "--data", "/tmp/x", "--maintenance",
                        "--required-version", "2", "--redirect-host", "https://127.0.0.1:1"};
  // The count 10 includes the program name: four options with a value make 8, and "--maintenance"
  // stands alone. Adding an argument means changing the count as well.
  auto c = SettingsFromCommandLine(10, argv);
  EXPECT_EQ(c.port, 0);
  EXPECT_EQ(c.dataDir, "/tmp/x");
  EXPECT_TRUE(c.switches.maintenance);
  EXPECT_EQ(c.switches.requiredVersion, 2);
  // The CA path follows from the data folder, so "--data" moves it too.
  EXPECT_EQ(c.CaPath(), std::filesystem::path("/tmp/x/tls/ca.pem"));
}

TEST(SettingsTest, BadValuesAreRefusedByName) {
  // The rows cover text that is no JSON, a root that is no object, a wrong type such as the port
  // as a string, a missing field such as a product without its id, and values out of range: 70000
  // is above the highest port, 65535, and 1e30 does not fit a 64-bit integer.
  const char* bad[] = {
      "not json",
      "[1]",
      R"({"port": "8443"})",
      R"({"port": 70000})",
      R"({"receiptKey": ""})",
      R"({"crypt": {"key": "short"}})",
      R"({"faults": {"/user/home": {"delayMs": 60000}}})",
      R"({"products": [{"coin": 5}]})",
      R"({"loginBonus": [{"num": 1}]})",
      R"({"maxBodyBytes": 10})",
      R"({"maxConnections": 0})",
      R"({"maxConnectionsPerAddress": 5000})",
      R"({"requestTimeoutMs": 5})",
      R"({"keepAliveMaxRequests": 0})",
      R"({"stallGraceMs": 0})",
      R"({"storageQuotaBytes": 100})",
      R"({"storageQuotaBytes": 1e30})",
      R"({"newAccountsPerAddressPerMinute": 0})",
      R"({"debugCommands": "yes"})",
  };
  for (const char* text : bad) EXPECT_THROW(SettingsFromJson(text), SettingsError) << text;

  // In order: an option without its value, a value that is no number, an unknown option, and a
  // settings file that does not exist.
  for (std::vector<const char*> argv : {std::vector{"s", "--port"}, std::vector{"s", "--port", "x"},
                                        std::vector{"s", "--bogus"}, std::vector{"s", "--settings", "/no/such/file"}})
    EXPECT_THROW(SettingsFromCommandLine(static_cast<int>(argv.size()), argv.data()), SettingsError) << argv[1];
}

TEST(ReceiptTest, OnlyAWellFormedReceiptWithTheRightSignaturePasses) {
  std::string good = MakeReceipt("p", "t-1", "A1", "key");
  auto r = VerifyReceipt(good, "key");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->productId, "p");
  EXPECT_EQ(r->transactionId, "t-1");
  EXPECT_EQ(r->accountId, "A1");
  // The signature covers the three ids joined by newlines, so this one fits p, t-1 and A1 and
  // nothing else.
  std::string sig = HmacSha256Hex("key", "p\nt-1\nA1");
  // The second and third rows keep the good signature but change one id, and the fourth cuts its
  // first digit. The sixth is signed correctly over the two ids it has, so it is the missing
  // account id that refuses it. The transaction id of 129 characters is refused although its
  // signature is right.
  const std::string bad[] = {
      MakeReceipt("p", "t-1", "A1", "other"),
      R"({"productId":"p","transactionId":"t-2","accountId":"A1","signature":")" + sig + "\"}",
      R"({"productId":"p","transactionId":"t-1","accountId":"A2","signature":")" + sig + "\"}",
      R"({"productId":"p","transactionId":"t-1","accountId":"A1","signature":")" + sig.substr(1) + "\"}",
      R"({"productId":"p","transactionId":1,"accountId":"A1","signature":")" + sig + "\"}",
      R"({"productId":"p","transactionId":"t-1","signature":")" + HmacSha256Hex("key", "p\nt-1") + "\"}",
      MakeReceipt("p", std::string(129, 't'), "A1", "key"),
      MakeReceipt("p", "", "A1", "key"),
      MakeReceipt("p", "t-1", "", "key"),
      "",
      "[]",
  };
  for (const auto& text : bad) EXPECT_FALSE(VerifyReceipt(text, "key")) << text;
}

TEST(CryptoTest, IdentifiersDecryptOnlyWithTheMarker) {
  IdCipher c{"Hd6Yc2Nu8Ej4Ga0Ws7Ob3Ti9Fk5Vl1Rz", "Xw3Rk7Lm1Qp5Vt9Z", "Mt0Pref5A"};
  // The ids are 1, 14, 16 and 40 bytes long, so the round trip is tried below, at and above 16
  // bytes.
  for (const std::string& id : std::vector<std::string>{"d", "device-0123456", "exactly-16-bytes", std::string(40, 'z')})
    EXPECT_EQ(DecryptId(c, EncryptId(c, id)), id);
  // Only the marker differs, and it is equally long, so the refusal comes from comparing its
  // content and not from a wrong key or length.
  IdCipher other = c;
  other.marker = "Nope00000";
  EXPECT_FALSE(DecryptId(c, EncryptId(other, "d")));
  // Exclamation marks are not in the base64 alphabet, so this fails before any decryption.
  EXPECT_FALSE(DecryptId(c, "!!!!"));
  EXPECT_FALSE(DecryptId(c, "QUJD"));  // three bytes: not a whole block
}

}  // namespace
}  // namespace server
