#pragma once
// Certificates made at test start: a certificate authority and a server certificate it signs for
// 127.0.0.1 and localhost, written as PEM files into a folder. A second, unrelated authority lets a
// test check that a certificate from anyone else is refused.
#include <filesystem>
#include <string>

namespace test {

struct TestCertificates {
  std::filesystem::path caFile;       // the authority the client trusts
  std::filesystem::path certFile;     // the server's certificate, signed by caFile
  std::filesystem::path keyFile;      // the server's key
  std::filesystem::path otherCaFile;  // an authority that signed nothing the server shows
};

// Writes the files into `folder` (created). Throws std::runtime_error when OpenSSL fails.
TestCertificates MakeTestCertificates(const std::filesystem::path& folder);

}  // namespace test
