// The coin shop: products, the check before a store purchase, the crediting of a receipt and the
// purchase archive the wallet is built from.
//
// A receipt names the account that bought it and credits no other one. Its transaction id is UNIQUE in the database and is credited inside the same
// transaction that records it, so a transaction is credited exactly once: a repeated report (the
// client died before the answer, or retried) finds the row and gets the first answer again.
#include "engine/Log.h"
#include "server/Receipt.h"
#include "server/Service.h"
#include "server/Store.h"

namespace server {
namespace {

constexpr std::int64_t kDay = 24 * 3600;

struct Product {
  std::string productId;
  int limit = 0;
  int price = 0;
  int coin = 0;
};

Product FindProduct(Call& call, const std::string& productId) {
  Statement s(call.db, "SELECT product_id, purchase_limit, price, coin FROM products WHERE product_id = ?");
  s.Bind(1, productId);
  if (!s.Step()) throw AppError(kUnknownProduct, "unknown product");
  return {s.Text(0), static_cast<int>(s.Int(1)), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3))};
}

void CheckLimit(Call& call, const Product& p) {
  if (p.limit <= 0) return;
  Statement s(call.db, "SELECT COUNT(*) FROM receipts WHERE account_id = ? AND product_id = ?");
  s.Bind(1, call.accountId).Bind(2, p.productId);
  if (s.Step() && s.Int(0) >= p.limit) throw AppError(kPurchaseLimit, "purchase limit reached");
}

void AddCoinItem(Call& call, int coins, google::protobuf::RepeatedPtrField<api::ItemData>* out) {
  auto* item = out->Add();
  item->set_type(api::ItemData::ITEM);
  item->set_master_id(call.settings.coinItemId);
  item->set_num(coins);
}

void List(Call& call, const api::PurchaseListRequest&, api::PurchaseListResponse& resp) {
  Statement s(call.db,
              "SELECT purchase_id, product_id, purchase_limit, price, title, coin, description, icon FROM products "
              "ORDER BY sort");
  while (s.Step()) {
    auto* p = resp.add_product_list();
    p->set_purchase_id(s.Text(0));
    p->set_product_id(s.Text(1));
    p->set_limit(static_cast<std::int32_t>(s.Int(2)));
    p->set_price(static_cast<std::int32_t>(s.Int(3)));
    p->set_title(s.Text(4));
    p->set_coin(static_cast<std::int32_t>(s.Int(5)));
    p->set_description(s.Text(6));
    p->set_icon(s.Text(7));
  }
  AppendArchive(call.db, call.accountId, call.now, resp.mutable_purchase_list());
}

void Check(Call& call, const api::PurchaseCheckRequest& req, api::PurchaseArchiveResponse& resp) {
  CheckLimit(call, FindProduct(call, req.product_id()));
  AppendArchive(call.db, call.accountId, call.now, resp.mutable_purchase_list());
}

void Buy(Call& call, const api::PurchaseBuyRequest& req, api::PurchaseBuyResponse& resp) {
  auto receipt = VerifyReceipt(req.receipt(), call.settings.receiptKey);
  if (!receipt || receipt->productId != req.product_id()) throw AppError(kInvalidReceipt, "invalid receipt");
  if (receipt->accountId != PublicIdOf(call.db, call.accountId))
    throw AppError(kInvalidReceipt, "the receipt belongs to another account");

  Statement seen(call.db, "SELECT account_id, purchase_id FROM receipts WHERE transaction_id = ?");
  seen.Bind(1, receipt->transactionId);
  if (seen.Step()) {
    if (seen.Int(0) != call.accountId) throw AppError(kReceiptUsed, "receipt already used");
    Statement batch(call.db, "SELECT p.coin FROM receipts r JOIN products p ON p.product_id = r.product_id "
                             "WHERE r.transaction_id = ?");
    batch.Bind(1, receipt->transactionId);
    AddCoinItem(call, batch.Step() ? static_cast<int>(batch.Int(0)) : 0, resp.mutable_list());
    AppendArchive(call.db, call.accountId, call.now, resp.mutable_purchase_list());
    return;
  }

  Product product = FindProduct(call, req.product_id());
  CheckLimit(call, product);
  if (req.price() != product.price)
    engine::Log::Warn("purchase/buy: reported price {} differs from the list price {}", req.price(), product.price);

  Statement batch(call.db,
                  "INSERT INTO purchases(account_id, product_id, count, expires, created) VALUES(?,?,?,?,?)");
  batch.Bind(1, call.accountId).Bind(2, product.productId).Bind(3, product.coin);
  batch.Bind(4, call.now + call.settings.coinLifetimeDays * kDay).Bind(5, call.now);
  batch.Run();
  std::int64_t purchaseId = call.db.LastInsertId();
  Statement rec(call.db,
                "INSERT INTO receipts(transaction_id, account_id, product_id, price, purchase_id, created) "
                "VALUES(?,?,?,?,?,?)");
  rec.Bind(1, receipt->transactionId).Bind(2, call.accountId).Bind(3, product.productId).Bind(4, req.price());
  rec.Bind(5, purchaseId).Bind(6, call.now);
  rec.Run();

  AddCoinItem(call, product.coin, resp.mutable_list());
  AppendArchive(call.db, call.accountId, call.now, resp.mutable_purchase_list());
}

void Archive(Call& call, const api::PurchaseArchiveRequest&, api::PurchaseArchiveResponse& resp) {
  AppendArchive(call.db, call.accountId, call.now, resp.mutable_purchase_list());
}

}  // namespace

void AddPurchaseRoutes(RouteTable& t) {
  AddRoute(t, "/purchase/list", Access::LoggedIn, &List, TxKind::Read);
  // The answer acknowledges coins paid for: committed to survive a power loss.
  AddRoute(t, "/purchase/buy", Access::LoggedIn, &Buy).durable = true;
  AddRoute(t, "/purchase/archive", Access::LoggedIn, &Archive, TxKind::Read);
  AddRoute(t, "/purchase/check", Access::LoggedIn, &Check, TxKind::Read);
}

}  // namespace server
