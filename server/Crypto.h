#pragma once
// The few cryptographic pieces the server needs, all on OpenSSL: random tokens, SHA-256 for
// what is stored instead of a secret (tokens, device ids), HMAC for receipts, and the decryption
// of the identifiers that the client encrypts before sending.
#include <optional>
#include <string>
#include <string_view>

namespace server {

// `count` bytes from the operating system's generator; throws when it cannot deliver.
std::string RandomBytes(std::size_t count);
std::string ToHex(std::string_view bytes);
std::string Sha256Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);
// Compares without an early exit, so the time taken does not tell how much matched.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// A new bearer token: 32 random bytes as URL-safe Base64 without padding.
std::string NewToken();

// Settings of the client's identifier cipher: AES-256-CBC with zero padding over a marker
// followed by the identifier, sent as Base64.
struct IdCipher {
  std::string key;     // 32 bytes
  std::string iv;      // 16 bytes
  std::string marker;  // the plaintext prefix
};

// The identifier inside `base64`, or nothing when the text is not Base64, does not decrypt to a
// whole number of blocks, or lacks the marker.
std::optional<std::string> DecryptId(const IdCipher& cipher, std::string_view base64);
// The client's side of the same cipher; the tests and the load run use it to speak as the client.
std::string EncryptId(const IdCipher& cipher, std::string_view id);

}  // namespace server
