#pragma once
// AES-256-CBC and Base64 on OpenSSL's EVP interface, the primitives of the encrypted preferences and the
// identifier cipher. Failures (wrong key size, bad padding, a ciphertext that is not whole blocks,
// text that is not Base64) give none rather than throwing: callers treat an undecryptable value as absent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace foundation::Aes {

enum class Padding { Pkcs7, Zeros };

// key: 32 bytes, iv: 16 bytes. Zero padding fills the last block with zero bytes and adds no block
// when the plaintext is already whole blocks.
std::optional<std::string> EncryptCbc(std::string_view plaintext, std::string_view key, std::string_view iv,
                                      Padding padding);
// PKCS#7 padding is checked and removed.
std::optional<std::string> DecryptCbc(std::string_view ciphertext, std::string_view key, std::string_view iv);

// Standard alphabet with "=" padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: whole groups of four, standard alphabet, padding only at the end.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace foundation::Aes
