#pragma once
// The receipt of a store purchase, in the local format that the project's store stand-in writes.
//
// A receipt is the JSON text of an object with four string members:
//   {"productId": P, "transactionId": T, "accountId": A, "signature": S}
// where S is the lower-case hex HMAC-SHA256, keyed with the "receiptKey" setting, of
// P, one line feed, T, one line feed, A. The transaction id is the store's unique id of one
// payment (1 to 128 characters); the server credits each transaction id once. A is the public id
// of the account that bought (the store takes it with the purchase): only that account is
// credited, so a receipt seen by someone else is worth nothing to them.
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct Receipt {
  std::string productId;
  std::string transactionId;
  std::string accountId;
};

// The receipt inside `text` when it is well formed and its signature matches `key`.
std::optional<Receipt> VerifyReceipt(std::string_view text, std::string_view key);

// A signed receipt (what the store stand-in sends; tests and the load run use it too).
std::string MakeReceipt(std::string_view productId, std::string_view transactionId, std::string_view accountId,
                        std::string_view key);

}  // namespace server
