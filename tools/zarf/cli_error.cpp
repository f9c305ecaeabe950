// Turning the library's numeric codes into one-line messages; the words
// are the messages of the library's table (zarf_errors.inc).
#include "cli_error.h"

#include "zarf.h"

std::string CodeWords(int32_t code) { return ZrfErrorText(code); }

std::string CodeMessage(int32_t code) {
  return CodeWords(code) + " (code " + std::to_string(code) + ")";
}

// Any value other than 0 throws, positive ones too, with the default status kExitFailure. Callers
// can therefore go on after Check as if the call had succeeded. The context, when given, goes in
// front with a colon.
void Check(int32_t code, const std::string& context) {
  if (code == 0) return;
  throw CliError(context.empty() ? CodeMessage(code) : context + ": " + CodeMessage(code));
}

// Uses status 2, which lets scripts tell a wrong command line from a failed operation. Since it
// never returns, callers may use what they have just tested without an else branch.
void UsageError(const std::string& message) { throw CliError(message, kExitUsage); }
