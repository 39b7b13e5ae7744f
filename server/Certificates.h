#pragma once
// The server's TLS identity. When the configured certificate or key is missing, a private CA and a
// certificate signed by it are made (EC P-256) and written: the certificate and key where the
// settings say, the CA certificate as ca.pem beside the certificate, for the client's --ca-file.
// The CA's private key is used once and never stored, so nothing else can be signed with it.
#include <filesystem>
#include <string>
#include <vector>

namespace server {

struct CertificateFiles {
  std::filesystem::path cert;
  std::filesystem::path key;
  std::filesystem::path ca;  // written only when the pair is made
};

// Makes the pair when either file is absent; answers true when it made them. `hosts` are the
// names and IP addresses the certificate is valid for. Throws std::runtime_error on failure.
bool EnsureCertificate(const CertificateFiles& files, const std::vector<std::string>& hosts);

}  // namespace server
