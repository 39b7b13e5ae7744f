#include "server/Receipt.h"

#include <nlohmann/json.hpp>

#include "server/Crypto.h"

namespace server {
namespace {

std::string SignedText(std::string_view productId, std::string_view transactionId, std::string_view accountId) {
  std::string text(productId);
  text += '\n';
  text += transactionId;
  text += '\n';
  text += accountId;
  return text;
}

}  // namespace

std::optional<Receipt> VerifyReceipt(std::string_view text, std::string_view key) {
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  for (const char* member : {"productId", "transactionId", "accountId", "signature"})
    if (!j.contains(member) || !j[member].is_string()) return std::nullopt;
  Receipt r{j["productId"].get<std::string>(), j["transactionId"].get<std::string>(),
            j["accountId"].get<std::string>()};
  if (r.productId.empty() || r.transactionId.empty() || r.transactionId.size() > 128 || r.accountId.empty())
    return std::nullopt;
  std::string expected = HmacSha256Hex(key, SignedText(r.productId, r.transactionId, r.accountId));
  if (!ConstantTimeEquals(expected, j["signature"].get<std::string>())) return std::nullopt;
  return r;
}

std::string MakeReceipt(std::string_view productId, std::string_view transactionId, std::string_view accountId,
                        std::string_view key) {
  nlohmann::json j{{"productId", productId},
                   {"transactionId", transactionId},
                   {"accountId", accountId},
                   {"signature", HmacSha256Hex(key, SignedText(productId, transactionId, accountId))}};
  return j.dump();
}

}  // namespace server
