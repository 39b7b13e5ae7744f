#include "ServerFixture.h"

#include "server/ErrorCodes.h"
#include "server/Receipt.h"

namespace server::test {
namespace {

class PurchaseTest : public ServerFixture {
 protected:
  api::PurchaseBuyResponse Buy(const std::string& token, const std::string& product, const std::string& receipt,
                               int price = 120) {
    api::PurchaseBuyRequest req;
    req.set_product_id(product);
    req.set_receipt(receipt);
    req.set_price(price);
    return Post<api::PurchaseBuyResponse>("/purchase/buy", req, token);
  }
  // Logs a device in as the buyer that Receipt() signs for.
  std::string LoginBuyer(const std::string& device) {
    api::AccountLoginResponse login;
    std::string token = Login(device, &login);
    m_buyer = login.public_id();
    return token;
  }
  std::string Receipt(const std::string& product, const std::string& transaction) const {
    return MakeReceipt(product, transaction, m_buyer, m_settings.receiptKey);
  }
  std::string m_buyer;
  int PaidCoins(const std::string& token) {
    api::PurchaseArchiveRequest req;
    int total = 0;
    auto archive = Post<api::PurchaseArchiveResponse>("/purchase/archive", req, token);
    for (const auto& p : archive.purchase_list()) total += p.count();
    return total;
  }
};

TEST_F(PurchaseTest, ProductsAndAnEmptyArchiveAtFirst) {
  std::string token = Login("device-A");
  api::PurchaseListRequest req;
  req.set_age(api::PurchaseListRequest::UNDER20);
  auto list = Post<api::PurchaseListResponse>("/purchase/list", req, token);
  ASSERT_EQ(list.product_list_size(), static_cast<int>(m_settings.products.size()));
  EXPECT_EQ(list.product_list(0).product_id(), m_settings.products[0].productId);
  EXPECT_EQ(list.product_list(0).purchase_id(), m_settings.products[0].purchaseId);
  EXPECT_EQ(list.purchase_list_size(), 0);
}

TEST_F(PurchaseTest, AReceiptIsCreditedExactlyOnce) {
  std::string a = LoginBuyer("device-A");
  const std::string product = "matchtale.coin.100";
  std::string receipt = Receipt(product, "txn-1");

  auto first = Buy(a, product, receipt);
  ASSERT_EQ(first.head().code(), 0) << first.head().message();
  ASSERT_EQ(first.purchase_list_size(), 1);
  EXPECT_EQ(first.purchase_list(0).count(), 100);
  EXPECT_TRUE(first.purchase_list(0).has_expiredate());
  ASSERT_EQ(first.list_size(), 1);
  EXPECT_EQ(first.list(0).num(), 100);

  // The client retries (it died before the answer): the same answer, nothing added.
  auto again = Buy(a, product, receipt);
  EXPECT_EQ(again.head().code(), 0);
  EXPECT_TRUE(api::Equals(again, first));
  EXPECT_EQ(PaidCoins(a), 100);

  // Another account cannot use the same receipt.
  std::string b = Login("device-B");
  EXPECT_EQ(Buy(b, product, receipt).head().code(), kInvalidReceipt);
  EXPECT_EQ(PaidCoins(b), 0);

  // A new transaction is a new purchase; the login summary counts the paid coins.
  EXPECT_EQ(Buy(a, product, Receipt(product, "txn-2")).purchase_list_size(), 2);
  api::AccountLoginResponse login;
  Login("device-A", &login);
  EXPECT_EQ(login.player_summary().coin_count(), 200);
}

TEST_F(PurchaseTest, AReceiptCreditsOnlyTheAccountThatBoughtIt) {
  std::string a = LoginBuyer("device-A");
  const std::string product = "matchtale.coin.100";
  const std::string receipt = Receipt(product, "txn-1");
  // Someone else presents it first: refused, and the buyer still gets the coins.
  std::string b = Login("device-B");
  EXPECT_EQ(Buy(b, product, receipt).head().code(), kInvalidReceipt);
  EXPECT_EQ(PaidCoins(b), 0);
  EXPECT_EQ(Buy(a, product, receipt).head().code(), 0);
  EXPECT_EQ(PaidCoins(a), 100);
}

TEST_F(PurchaseTest, BadReceiptsAndLimitsAreRefused) {
  std::string a = LoginBuyer("device-A");
  const std::string product = "matchtale.coin.100";
  std::string forged = MakeReceipt(product, "txn-x", m_buyer, "another key");
  struct Case {
    std::string product;
    std::string receipt;
    int code;
  };
  const Case cases[] = {
      {product, "", kInvalidReceipt},
      {product, "not json", kInvalidReceipt},
      {product, R"({"productId":"matchtale.coin.100","transactionId":"t"})", kInvalidReceipt},
      {product, MakeReceipt(product, "txn-w", "", m_settings.receiptKey), kInvalidReceipt},  // no buyer
      {product, forged, kInvalidReceipt},
      {"matchtale.coin.500", Receipt(product, "txn-y"), kInvalidReceipt},  // receipt for another product
      {"no.such.product", Receipt("no.such.product", "txn-z"), kUnknownProduct},
  };
  for (const auto& c : cases) EXPECT_EQ(Buy(a, c.product, c.receipt).head().code(), c.code) << c.receipt;
  EXPECT_EQ(PaidCoins(a), 0);

  // The starter pack may be bought once; the check before the store says so too.
  api::PurchaseCheckRequest check;
  check.set_product_id("matchtale.starter");
  EXPECT_EQ(Post<api::PurchaseArchiveResponse>("/purchase/check", check, a).head().code(), 0);
  EXPECT_EQ(Buy(a, "matchtale.starter", Receipt("matchtale.starter", "s1")).head().code(), 0);
  EXPECT_EQ(Post<api::PurchaseArchiveResponse>("/purchase/check", check, a).head().code(), kPurchaseLimit);
  EXPECT_EQ(Buy(a, "matchtale.starter", Receipt("matchtale.starter", "s2")).head().code(), kPurchaseLimit);
  check.set_product_id("no.such.product");
  EXPECT_EQ(Post<api::PurchaseArchiveResponse>("/purchase/check", check, a).head().code(), kUnknownProduct);
}

TEST_F(PurchaseTest, TheWalletUploadMaySpendButNeverMint) {
  std::string a = LoginBuyer("device-A");
  std::string b = Login("device-B");
  auto bought = Buy(a, "matchtale.coin.100", Receipt("matchtale.coin.100", "t1"));
  int id = bought.purchase_list(0).id();
  auto upload = [&](const std::string& token, const std::string& count) {
    api::UserUpdateRequest req;
    auto* p = req.add_property_list();
    p->set_key("ServerData.Purchase." + std::to_string(id));
    p->set_value(count);
    return Post<api::UserInfoResponse>("/user/update", req, token).head().code();
  };
  struct Case {
    const std::string& token;
    std::string count;
    int code;
    int coinsAfter;
  };
  const Case cases[] = {
      {a, "60", 0, 60},                 // spent 40
      {a, "90", 0, 60},                 // a raise is ignored
      {b, "0", 0, 60},                  // another account's batch is not touched
      {a, "-1", kInvalidArgument, 60},
      {a, "0", 0, 0},                   // an empty batch leaves the archive
  };
  for (const auto& c : cases) {
    EXPECT_EQ(upload(c.token, c.count), c.code) << c.count;
    EXPECT_EQ(PaidCoins(a), c.coinsAfter) << c.count;
  }
}

}  // namespace
}  // namespace server::test
