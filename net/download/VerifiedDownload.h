#pragma once
// Fetching files that will replace something on the device. A file is received into a place of the
// caller's choosing, never past the size its list gives (the transfer is cut there), and then checked
// against that size and its SHA-512 digest; only a file that passes is left there for the caller to move
// into place. A list entry without a well-formed digest (128 lower-case hex digits) or without a size is
// refused before anything is fetched. Texts fetched whole (catalogues, hash files) are bounded too.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Task.h"

namespace net {

class NetManager;

// Whether `text` is a SHA-512 digest as the catalogues write it: 128 lower-case hexadecimal digits.
bool IsSha512Hex(std::string_view text);

// Fetches `url` into `destination` (replaced when it exists) and checks it: exactly `expectedSize` bytes
// whose SHA-512 is `expectedHash`. Throws std::runtime_error (or the transfer's failure) otherwise, and
// then nothing is left at `destination`. The digest runs on a worker thread.
engine::Task<void> DownloadVerifiedFile(NetManager& manager, std::string url, std::filesystem::path destination,
                                        std::int64_t expectedSize, std::string expectedHash,
                                        std::function<void(double)> progress = {});

// The body at `url`, refused (std::runtime_error) once it passes `maxBytes`.
engine::Task<std::string> FetchBoundedText(NetManager& manager, std::string url, std::size_t maxBytes);

}  // namespace net
