// The access token of the view's server.
#include "view_token.h"

#include <cstdio>
#include <memory>

#include "cli_error.h"

namespace {

// Makes the random token that requests must carry and compares a given one with it; 16 bytes
// become 32 digits.
constexpr size_t kTokenBytes = 16;

}  // namespace

std::string RandomToken() {
  std::unique_ptr<FILE, int (*)(FILE*)> source(std::fopen("/dev/urandom", "rb"), std::fclose);
  unsigned char bytes[kTokenBytes] = {};
  // A short read counts as failure, so no token is built from leftover zero bytes.
  if (!source || std::fread(bytes, 1, sizeof bytes, source.get()) != sizeof bytes) {
    throw CliError("cannot read /dev/urandom for the access token");
  }
  static const char kDigits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    // High half first: 0xA7 becomes "a7".
    token += kDigits[byte >> 4];
    token += kDigits[byte & 0xF];
  }
  return token;
}

bool SameToken(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < token.size(); ++i) {
    // Differences accumulate without an early exit.
    difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  }
  return difference == 0;
}
