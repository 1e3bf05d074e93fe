/*
 * Supplies the certificate and key as PEM text, either read from files or newly made, and computes
 * a certificate's fingerprint. A new certificate is filled in step by step, signed last and then
 * written to text through memory BIOs. OpenSSL objects sit in owning pointers, so an exception
 * from Fail releases them on the way out.
 */
#include "settings/tls_certificate.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <memory>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/host_addresses.h"
#include "platform/locked_file.h"
#include "platform/replace_file.h"

namespace settings {

namespace {

constexpr long kValidDays = 3650;
// 1048576 bytes, the size limit passed along when a PEM file is read.
constexpr std::size_t kMaxPemSize = 1 << 20;
constexpr char kOrganisation[] = "Ambrel FTP Server";

// The free function is a template argument, not a stored pointer, so these owners need no deleter
// value when constructed.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using Names = std::unique_ptr<GENERAL_NAMES, Deleter<GENERAL_NAMES, GENERAL_NAMES_free>>;

[[noreturn]] void Fail(const char* what) { throw std::runtime_error(std::string("Cannot make the TLS certificate: ") + what); }

// Looks at the characters only: "my_pc" is refused for its underscore and then left out of the
// alternative names.
bool IsHostName(const std::string& name) {
  return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
                              std::string::npos;
}

// Ownership moves with each call: the value into the name, the name into the list. The caller must
// free neither, as the list's owner releases them all.
void AddName(GENERAL_NAMES* names, int type, ASN1_STRING* value) {
  GENERAL_NAME* name = GENERAL_NAME_new();
  GENERAL_NAME_set0_value(name, type, value);
  sk_GENERAL_NAME_push(names, name);
}

// Subject alternative names: what clients check the certificate against.
void AddAlternativeNames(X509* cert, const std::string& host, const std::vector<std::string>& addresses) {
  Names names(sk_GENERAL_NAME_new_null());
  for (const std::string& dns : {host, std::string("localhost")}) {
    if (!IsHostName(dns)) continue;
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    ASN1_STRING_set(text, dns.data(), static_cast<int>(dns.size()));
    AddName(names.get(), GEN_DNS, text);
  }
  // a2i_IPADDRESS gives 4 bytes for IPv4 and 16 for IPv6, or null for text that is neither, which
  // is skipped.
  for (const std::string& address : addresses)
    if (ASN1_OCTET_STRING* ip = a2i_IPADDRESS(address.c_str())) AddName(names.get(), GEN_IPADD, ip);
  // The list is encoded into the certificate, not handed over, so it still belongs to this
  // function.
  if (sk_GENERAL_NAME_num(names.get()) > 0 && X509_add1_ext_i2d(cert, NID_subject_alt_name, names.get(), 0, 0) != 1)
    Fail("alternative names");
}

void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  // The certificate stands as both issuer and subject, because it signs itself. The subject key
  // identifier "hash" is computed from its public key, which must therefore be set already.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext || X509_add_ext(cert, ext, -1) != 1) Fail("extension");
  // X509_add_ext stored a copy, so this one is still ours to free.
  X509_EXTENSION_free(ext);
}

void SetIdentity(X509* cert, const std::string& host) {
  X509_NAME* name = X509_get_subject_name(cert);
  // A common name may hold at most 64 characters. A host name of 70 is cut to its first 64 here
  // but stays whole in the alternative names.
  const std::string common = host.size() <= 64 ? host : host.substr(0, 64);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(kOrganisation), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(common.c_str()), -1, -1, 0);
  // Issuer equal to subject is what marks the certificate as self-signed.
  X509_set_issuer_name(cert, name);
}

void SetSerialAndDates(X509* cert) {
  // Versions count from zero, so 2 means X.509 v3, the one that allows extensions.
  X509_set_version(cert, 2);
  std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>> serial(BN_new());
  // 127 random bits keep the number positive and within 16 bytes, below the 20 that certificates
  // allow.
  if (!serial || BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1 ||
      !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)))
    Fail("serial number");
  X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);  // a client's clock may lag
  // Counted from now, not from the start date set a day back, so the whole span is 3651 days.
  X509_time_adj_ex(X509_getm_notAfter(cert), kValidDays, 0, nullptr);
}

// The callback must return 1 on success, as the PEM writers do. The text is copied out because
// data points into the BIO's memory, which goes when out is destroyed.
std::string ToText(const std::function<int(BIO*)>& write) {
  Bio out(BIO_new(BIO_s_mem()));
  if (!out || write(out.get()) != 1) Fail("PEM");
  char* data = nullptr;
  const long size = BIO_get_mem_data(out.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

std::string ReadPem(const std::string& file) {
  std::optional<std::string> text = platform::ReadFileShared(file, kMaxPemSize);
  if (!text || text->empty()) throw std::runtime_error("Cannot read " + file);
  return *text;
}

}  // namespace

PemCertificate MakeSelfSignedCertificate(const std::string& host, const std::vector<std::string>& addresses) {
  Key key(EVP_EC_gen("P-256"));
  Certificate cert(X509_new());
  if (!key || !cert) Fail("key");
  SetSerialAndDates(cert.get());
  // Must come before the subject key identifier is added below.
  X509_set_pubkey(cert.get(), key.get());
  SetIdentity(cert.get(), host);
  AddAlternativeNames(cert.get(), host, addresses);
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  // An ECDSA key only signs during the TLS handshake, so no key encipherment is claimed.
  AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature");
  AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(cert.get(), NID_subject_key_identifier, "hash");
  // Last, because the signature covers everything set above; a later change would invalidate it.
  // Success returns the signature's length, not 1.
  if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0) Fail("signature");
  return {ToText([&](BIO* out) { return PEM_write_bio_X509(out, cert.get()); }),
          ToText([&](BIO* out) {
            // No cipher and no passphrase: the key's text is plain, and the file mode set on
            // saving is what guards it.
            return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
          })};
}

PemCertificate LoadCertificate(const std::string& certificate_file, const std::string& key_file) {
  return {ReadPem(certificate_file), ReadPem(key_file)};
}

PemCertificate LoadOrMakeCertificate(const std::string& certificate_file, const std::string& key_file) {
  std::error_code error;
  // The certificate alone decides. If it exists but its key is missing, loading throws and no new
  // pair is made.
  if (!std::filesystem::exists(certificate_file, error)) {
    PemCertificate made = MakeSelfSignedCertificate(platform::HostName(), platform::LocalAddresses());
    // The key first: a save cut short leaves no certificate, so the next
    // start makes a new pair rather than pairing the old certificate with
    // a new key.
    if (!platform::ReplaceFileContent(key_file, made.key, platform::kOwnerOnly)) throw std::runtime_error("Cannot write " + key_file);
    if (!platform::ReplaceFileContent(certificate_file, made.certificate, platform::kOwnerOnly))
      throw std::runtime_error("Cannot write " + certificate_file);
    return made;
  }
  return LoadCertificate(certificate_file, key_file);
}

std::string CertificateFingerprint(const std::string& certificate_pem) {
  // The BIO reads straight from certificate_pem without copying it.
  Bio in(BIO_new_mem_buf(certificate_pem.data(), static_cast<int>(certificate_pem.size())));
  Certificate cert(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!cert || X509_digest(cert.get(), EVP_sha256(), digest, &length) != 1) return {};
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  // The byte 0x3A becomes "3A", high half first. SHA-256's 32 bytes give 64 digits and 31 colons,
  // 95 characters in all.
  for (unsigned int i = 0; i < length; ++i) {
    if (i) text += ':';
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace settings
