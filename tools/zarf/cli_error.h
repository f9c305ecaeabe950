#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// Exit statuses shared by every sub-command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A failure that ends the command. The message is one line, printed after
// "zarf COMMAND: " on stderr.
class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message, int status = kExitFailure)
      : std::runtime_error(message), exitStatus(status) {}
  int exitStatus;
};

// A library code in plain words, e.g. "not a ZARF file" (ZrfErrorText).
std::string CodeWords(int32_t code);

// The words with the code: "not a ZARF file (code -2503)".
std::string CodeMessage(int32_t code);

// Throws CliError("CONTEXT: WORDS (code N)") unless code is 0. Without a
// context the message starts with the words.
void Check(int32_t code, const std::string& context = "");

// Throws a CliError with the usage exit status.
[[noreturn]] void UsageError(const std::string& message);
