/*
 * Turns a password into a storable hash and checks a login against one, starting libsodium before
 * either.
 */
#include "settings/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace settings {

namespace {

// sodium_init gives 0 on the first start and 1 when already started, so only a negative result is
// a failure.
void StartSodium() {
  if (sodium_init() < 0) throw std::runtime_error("The password library cannot start.");
}

}  // namespace

std::string HashPassword(const std::string& password) {
  StartSodium();
  char hash[crypto_pwhash_STRBYTES];
  // The interactive costs: a login is checked in well under a second.
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Not enough memory to hash the password.");
  return hash;
}

bool PasswordMatches(const std::string& hash, const std::string& password) {
  // With no stored hash nothing matches, not even an empty password.
  if (hash.empty()) return false;
  StartSodium();
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace settings
