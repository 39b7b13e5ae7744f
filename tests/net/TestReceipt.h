#pragma once
// A store receipt the local game server accepts: the product, the transaction and the buying account signed
// with the local store's default receipt key.
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string>

#include <fmt/format.h>

namespace test {

inline std::string Receipt(const std::string& productId, const std::string& transactionId,
                           const std::string& accountId) {
  const std::string key = "matchtale-local-store-receipt-key";
  const std::string data = productId + "\n" + transactionId + "\n" + accountId;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), mac, &length);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", mac[i]);
  return fmt::format(R"({{"productId":"{}","transactionId":"{}","accountId":"{}","signature":"{}"}})", productId,
                     transactionId, accountId, hex);
}

}  // namespace test
