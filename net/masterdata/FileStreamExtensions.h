#pragma once
// File digests as the master-data change check compares them: MD5 written as lower-case hexadecimal,
// two digits a byte. Pure functions on bytes or a file, safe to run on a worker thread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace net::FileStreamExtensions {

// Two lower-case hexadecimal digits per byte.
std::string ConvHexString(std::string_view bytes);
// MD5 of `data` as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view data);
// MD5 of the whole file as 32 lower-case hexadecimal digits, read in chunks; none when it cannot be read.
std::optional<std::string> GetMD5(const std::filesystem::path& path);

}  // namespace net::FileStreamExtensions
