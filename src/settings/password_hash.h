#pragma once
// The access password kept only as an Argon2id hash string (libsodium's
// crypto_pwhash_str form, "$argon2id$..."), which holds its own salt and
// costs.
#include <string>

namespace settings {

// Throws std::runtime_error when the hash cannot be made (out of memory).
std::string HashPassword(const std::string& password);
// False for a wrong password and for a hash that is not one.
bool PasswordMatches(const std::string& hash, const std::string& password);

}  // namespace settings
