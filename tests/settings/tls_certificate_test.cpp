// The program's TLS certificate: what a made one names, how it is stored,
// the fingerprint users compare, and certificates or keys that cannot be used.
#include "settings/tls_certificate.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "ftp/tls_context.h"
#include "support/temp_folder.h"

namespace {

using settings::PemCertificate;

// The memory BIO reads straight from the string's bytes without copying them, so pem must outlive
// it; the parsed certificate stands on its own. Text that is no certificate gives a null pointer,
// for which the deleter is not called.
std::unique_ptr<X509, decltype(&X509_free)> Parse(const std::string& pem) {
  BIO* in = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* cert = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
  BIO_free(in);
  return {cert, X509_free};
}

// The subject alternative names as "DNS:x" and "IP:y" texts.
std::vector<std::string> AlternativeNames(X509* cert) {
  std::vector<std::string> out;
  // OpenSSL returns a newly decoded list that this function owns and frees at the end. It is null
  // when the certificate has no such extension; the loop condition covers that, and freeing null
  // does nothing.
  auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
  for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
    GENERAL_NAME* name = sk_GENERAL_NAME_value(names, i);
    if (name->type == GEN_DNS) {
      out.push_back("DNS:" + std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(name->d.dNSName))));
    } else if (name->type == GEN_IPADD) {
      // The address is stored as raw bytes in network order, 4 for IPv4 and 16 for IPv6, so the
      // length tells the family. The bytes C0 A8 01 14 become 192.168.1.20.
      const int length = ASN1_STRING_length(name->d.iPAddress);
      char text[INET6_ADDRSTRLEN] = {};
      inet_ntop(length == 4 ? AF_INET : AF_INET6, ASN1_STRING_get0_data(name->d.iPAddress), text, sizeof text);
      out.push_back(std::string("IP:") + text);
    }
  }
  GENERAL_NAMES_free(names);
  return out;
}

int Mode(const std::filesystem::path& file) {
  // Zeroed first, so that a failed stat gives mode 0, which cannot pass for 0600. The mask below
  // removes the file type bits.
  struct stat st {};
  stat(file.c_str(), &st);
  return st.st_mode & 0777;
}

// The names come in a fixed order: the host, localhost, then the addresses as given. A text that
// is no IP address is left out and does not stop the certificate from being made.
TEST(TlsCertificate, MadeCertificateNamesTheHostAndItsAddressesAndServes) {
  const PemCertificate pem =
      settings::MakeSelfSignedCertificate("ftp-box", {"192.168.1.20", "fd00::5", "not an address"});
  auto cert = Parse(pem.certificate);
  ASSERT_TRUE(cert);
  EXPECT_EQ(AlternativeNames(cert.get()),
            (std::vector<std::string>{"DNS:ftp-box", "DNS:localhost", "IP:192.168.1.20", "IP:fd00::5"}));
  // This pointer is borrowed from the certificate: it must not be freed, and it is valid only as
  // long as cert is.
  EVP_PKEY* key = X509_get0_pubkey(cert.get());
  EXPECT_TRUE(EVP_PKEY_is_a(key, "EC"));
  EXPECT_EQ(EVP_PKEY_get_bits(key), 256);
  // OpenSSL returns 1 for a good signature, 0 for a bad one and a negative number for an error.
  // Comparing with 1 keeps an error from counting as true.
  EXPECT_EQ(X509_verify(cert.get(), key), 1);  // self-signed
  EXPECT_EQ(X509_check_purpose(cert.get(), X509_PURPOSE_SSL_SERVER, 0), 1);
  // The constructor loads the pair and throws when it cannot be used, so making the object is the
  // whole check.
  EXPECT_NO_THROW(ftp::TlsContext(pem.certificate, pem.key));
  // A name that is no host name stays out; the certificate is still made.
  EXPECT_EQ(AlternativeNames(Parse(settings::MakeSelfSignedCertificate("bad,name", {}).certificate).get()),
            std::vector<std::string>{"DNS:localhost"});
}

// The expected value comes from the openssl command line tool, which must be installed where the
// test runs.
TEST(TlsCertificate, FingerprintIsTheOneOpensslShows) {
  TempFolder folder;
  const PemCertificate pem = settings::MakeSelfSignedCertificate("localhost", {});
  folder.Write("c.pem", pem.certificate);
  const std::string command = "openssl x509 -noout -fingerprint -sha256 -in " + (folder / "c.pem").string();
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  char line[256] = {};
  ASSERT_NE(fgets(line, sizeof line, out), nullptr);
  pclose(out);
  const std::string shown(line);  // "sha256 Fingerprint=AB:CD:...\n"
  // A SHA-256 value has 32 bytes, shown as 64 hex digits with 31 colons between them: 95
  // characters. Taking just those leaves out the newline.
  EXPECT_EQ(settings::CertificateFingerprint(pem.certificate), shown.substr(shown.find('=') + 1, 95));
  EXPECT_EQ(settings::CertificateFingerprint("no certificate"), "");
}

TEST(TlsCertificate, MadeOnceAndStoredForTheOwnerOnly) {
  TempFolder folder;
  const std::string cert_file = folder / "s.crt", key_file = folder / "s.key";
  // Neither file exists yet, so this call makes the pair and stores it; the same call below finds
  // both files and must load them. A newly made pair would have another key, so equal texts prove
  // that nothing was made twice.
  const PemCertificate first = settings::LoadOrMakeCertificate(cert_file, key_file);
  EXPECT_EQ(Mode(cert_file), 0600);
  EXPECT_EQ(Mode(key_file), 0600);
  EXPECT_EQ(folder.Read("s.key"), first.key);
  const PemCertificate again = settings::LoadOrMakeCertificate(cert_file, key_file);
  EXPECT_EQ(again.certificate, first.certificate);
  EXPECT_EQ(again.key, first.key);
}

TEST(TlsCertificate, MissingFilesAreNamed) {
  TempFolder folder;
  const std::string cert_file = folder / "user.crt", key_file = folder / "user.key";
  EXPECT_THROW(
      {
        try {
          // The inner block looks at the message and then throws again, because EXPECT_THROW sees
          // only what leaves it. If nothing is thrown, the outer check fails.
          settings::LoadCertificate(cert_file, key_file);
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find(cert_file), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);
  // The program's own certificate without its key is not paired with a new one.
  folder.Write("own.crt", settings::MakeSelfSignedCertificate("h", {}).certificate);
  // Both files missing leads to a new pair, but a certificate without its key is an error.
  EXPECT_THROW(settings::LoadOrMakeCertificate(folder / "own.crt", folder / "own.key"), std::runtime_error);
}

// Each refusal must name the part at fault, so that a user knows which of the two files to look
// at.
TEST(TlsContext, UnusablePairsAreRefusedWithoutQuotingTheKey) {
  const PemCertificate a = settings::MakeSelfSignedCertificate("a", {});
  const PemCertificate b = settings::MakeSelfSignedCertificate("b", {});
  std::string encrypted;
  {
    BIO* in = BIO_new_mem_buf(a.key.data(), static_cast<int>(a.key.size()));
    // The key is decoded and written again under a pass phrase. With no phrase and no callback
    // given, OpenSSL takes the last argument of the write call as a zero-terminated pass phrase.
    EVP_PKEY* key = PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr);
    BIO* out = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(out, key, EVP_aes_256_cbc(), nullptr, 0, nullptr, const_cast<char*>("pass"));
    char* data = nullptr;
    // data points into the BIO's own memory, so the text has to be copied before that BIO is
    // freed.
    const long size = BIO_get_mem_data(out, &data);
    encrypted.assign(data, static_cast<std::size_t>(size));
    BIO_free(out);
    EVP_PKEY_free(key);
    BIO_free(in);
  }
  struct Case {
    std::string certificate, key, message_start;
  };
  const Case cases[] = {
      {"garbage", a.key, "The certificate cannot be used"},
      {a.certificate, "garbage", "The private key cannot be used"},
      {a.certificate, encrypted, "The private key cannot be used"},
      {a.certificate, b.key, "The private key does not belong to the certificate"},
  };
  // An encrypted key must end in an error like any other unusable key; OpenSSL's default would be
  // to ask for the pass phrase on the terminal.
  for (const Case& k : cases) {
    try {
      ftp::TlsContext context(k.certificate, k.key);
      // Reached only when the constructor did not throw. An exception of another type is not
      // caught below and fails the test as well.
      ADD_FAILURE() << "accepted: " << k.message_start;
    } catch (const ftp::TlsError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(k.message_start, 0), 0u) << message;
      // These words stand in the first and last line of a PEM key, so finding them would mean that
      // the message quotes the key.
      EXPECT_EQ(message.find("PRIVATE KEY"), std::string::npos) << message;
    }
  }
}

}  // namespace
