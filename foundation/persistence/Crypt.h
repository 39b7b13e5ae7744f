#pragma once
// The one-way identifier cipher: the network manager encrypts the device id and the public id with it
// before they go to the game server, which decrypts them. AES-256-CBC with zero padding over the
// marker followed by the id, as Base64. There is no decryption on this side.
#include <string>
#include <string_view>

namespace foundation {

class Crypt {
 public:
  // Replaces the key (32 bytes), IV (16 bytes) and marker; throws std::invalid_argument for wrong sizes.
  static void Initialize(std::string_view key, std::string_view iv, std::string_view head);
  static std::string Encrypt(std::string_view uid);
};

}  // namespace foundation
