/*
 * Builds two self-signed P-256 authorities and one server certificate in memory with OpenSSL, then
 * writes the three certificates and the server's key as PEM files. The order matters: the first
 * authority must exist before the server certificate, which takes its issuer name and signature
 * from it. Keys and certificates are held by unique_ptr, so they are freed when Check throws
 * part-way. The authorities' private keys stay in memory and are not written.
 */
#include "TestTls.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace test {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key MakeKey() {
  Key key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key generation");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  // Tells OpenSSL that no configuration database stands behind the context, which would otherwise
  // hold an unset pointer.
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  // X509_add_ext stores a copy (-1 appends it), so the original still has to be freed here.
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// Makes a certificate signed by `issuer` with `issuerKey`; when both are null it signs itself with
// its own key.
Cert MakeCert(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool isCa, long serial) {
  Cert cert(X509_new());
  Check(cert != nullptr, "certificate");
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Validity begins an hour back and ends 30 days ahead, so the certificate is already valid when
  // the server first shows it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600L * 24 * 30);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
  X509* signer = issuer ? issuer : cert.get();
  X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
  if (isCa) {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    // "hash" derives the identifier from the certificate's public key, so the key must be set
    // before this.
    AddExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
  } else {
    AddExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    // Clients match the host they dialled against this list. An address needs an IP entry, a DNS
    // entry does not cover it; a test using another host name must add it here.
    AddExtension(cert.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost,DNS:api.localhost,DNS:static.localhost");
  }
  // Signing comes last because the signature covers all fields and extensions above. X509_sign
  // returns the signature's length, 0 on failure.
  Check(X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) > 0, "signing");
  return cert;
}

void WriteCert(const std::filesystem::path& file, X509* cert) {
  FILE* f = std::fopen(file.c_str(), "wb");
  Check(f != nullptr, "open");
  const bool ok = PEM_write_X509(f, cert) == 1;
  // Closed before the check, so a failed write does not leave the file open when Check throws.
  std::fclose(f);
  Check(ok, "write certificate");
}

void WriteKey(const std::filesystem::path& file, EVP_PKEY* key) {
  FILE* f = std::fopen(file.c_str(), "wb");
  Check(f != nullptr, "open");
  // No cipher and no passphrase: the key is stored unencrypted, so the server can load it
  // unattended.
  const bool ok = PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  Check(ok, "write key");
}

}  // namespace

TestCertificates MakeTestCertificates(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TestCertificates out{folder / "ca.pem", folder / "server.pem", folder / "server.key", folder / "other-ca.pem"};
  Key caKey = MakeKey();
  Cert ca = MakeCert(caKey.get(), "test authority", nullptr, nullptr, true, 1);
  Key serverKey = MakeKey();
  Cert server = MakeCert(serverKey.get(), "127.0.0.1", ca.get(), caKey.get(), false, 2);
  Key otherKey = MakeKey();
  Cert other = MakeCert(otherKey.get(), "unrelated authority", nullptr, nullptr, true, 3);
  WriteCert(out.caFile, ca.get());
  WriteCert(out.certFile, server.get());
  WriteKey(out.keyFile, serverKey.get());
  WriteCert(out.otherCaFile, other.get());
  return out;
}

}  // namespace test
