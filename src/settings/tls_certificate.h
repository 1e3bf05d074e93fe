#pragma once
// The server's TLS certificate and key: made on first use (an ECDSA P-256
// key and a self-signed certificate naming the host and its addresses), or
// the user's own PEM files. The key's text goes nowhere but the engine.
#include <string>
#include <vector>

namespace settings {

struct PemCertificate {
  std::string certificate;  // PEM, optionally followed by its chain
  std::string key;          // PEM private key
};

// A new key and a self-signed certificate valid for host (as DNS name) and
// each of addresses (IPv4 or IPv6 text); names that cannot be used are left out.
PemCertificate MakeSelfSignedCertificate(const std::string& host, const std::vector<std::string>& addresses);

// The user's own pair. Throws std::runtime_error naming a file that cannot
// be read.
PemCertificate LoadCertificate(const std::string& certificate_file, const std::string& key_file);

// The program's own pair: when certificate_file does not exist yet, a new
// pair is made for this host and saved, both files with mode 0600. Throws
// std::runtime_error naming a file that cannot be read or written.
PemCertificate LoadOrMakeCertificate(const std::string& certificate_file, const std::string& key_file);

// The SHA-256 fingerprint of the (first) certificate as upper-case hex pairs
// joined by ":", as FTP clients show it; empty when pem holds none.
std::string CertificateFingerprint(const std::string& certificate_pem);

}  // namespace settings
