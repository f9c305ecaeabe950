// Turning the library's numeric codes into one-line messages.
#include "cli_error.h"

#include "zarf.h"

namespace {

// Maps library codes to words and turns failures into CliError exceptions. CodeWords searches the
// table, CodeMessage adds the number, and Check throws the result when a code is not 0. UsageError
// takes its own text and differs in the exit status it carries.
struct CodeText {
  int32_t code;
  const char* words;
};

// Searched from the top by CodeWords, so the order has no meaning as long as each code appears
// once. A code without an entry still works but gets the general wording.
constexpr CodeText kCodeTexts[] = {
    {ZRF_ERR_INVALID_ARGUMENT, "invalid argument"},
    {ZRF_ERR_OUT_OF_MEMORY, "out of memory"},
    {ZRF_ERR_BAD_POSITION, "position beyond the data"},
    {ZRF_ERR_FILE_IN_USE, "the file is in use"},
    {ZRF_ERR_FILE_ACCESS, "cannot open, create, rename or remove the file"},
    {ZRF_ERR_NOT_FOUND, "file not found"},
    {ZRF_ERR_READ_ONLY_FS, "read-only file system"},
    {ZRF_ERR_TARGET_EXISTS, "the target exists"},
    {ZRF_ERR_TOO_MANY_OPEN_FILES, "too many open files"},
    {ZRF_ERR_NOT_SUPPORTED, "not supported"},
    {ZRF_ERR_INVALID_PATH, "invalid path"},
    {ZRF_ERR_GENERIC, "unexpected failure"},
    {ZRF_ERR_BAD_HANDLE, "the file is not open"},
    {ZRF_ERR_NOT_ZARF, "not a ZARF file"},
    {ZRF_ERR_CLOSE_FAILED, "closing the file failed"},
    {ZRF_ERR_WRITE_FAILED, "writing failed"},
    {ZRF_ERR_READ_FAILED, "reading failed"},
    {ZRF_ERR_INVALID_OBJECT, "invalid object or object path"},
    {ZRF_ERR_INVALID_PROPERTY, "invalid property"},
    {ZRF_ERR_VERSION_TOO_OLD, "format version too old"},
    {ZRF_ERR_VERSION_TOO_NEW, "format version not supported"},
    {ZRF_ERR_TOO_LARGE, "a length or count is out of range"},
    {ZRF_ERR_NOT_STRING, "not a string channel"},
    {ZRF_ERR_TYPE_MISMATCH, "data of another type than the channel's"},
    {ZRF_ERR_READ_ONLY, "the file is open read-only"},
    {ZRF_ERR_XML_DOCUMENT, "a text document, not a ZARF file"},
    {ZRF_ERR_OBJECT_EXISTS, "the object exists"},
    {ZRF_ERR_WRITE_PENDING, "a write is pending"},
    {ZRF_ERR_OBJECT_NOT_FOUND, "no such object"},
    {ZRF_ERR_NOT_SCALABLE, "the channel cannot be scaled"},
    {ZRF_ERR_NOT_CONVERTIBLE, "scaling information incomplete or not convertible"},
    {ZRF_ERR_ALREADY_SCALED, "the channel already holds scaled values"},
    {ZRF_ERR_UNKNOWN_SCALE, "unknown scale type"},
    {ZRF_ERR_VOREX_REWRITE, "the file holds acquisition-device raw data, which cannot be rewritten"},
    {ZRF_ERR_NEEDS_4713, "needs format version 4713"},
    {ZRF_ERR_UNKNOWN_TYPE, "unknown data type"},
    {ZRF_ERR_MULTIDIMENSIONAL, "multi-dimensional data is not supported"},
    {ZRF_ERR_HAS_SKIPPED, "the file holds objects deeper than a channel and cannot be rewritten"},
    {ZRF_ERR_INCOMPLETE_SEGMENT, "the file's last segment is incomplete"},
    {ZRF_ERR_EXTENDED_FLOAT, "extended-precision values are not supported"},
    {ZRF_ERR_UNCOPYABLE_INDEX, "the file holds raw data that cannot be rewritten"},
};

}  // namespace

std::string CodeWords(int32_t code) {
  for (const CodeText& text : kCodeTexts) {
    if (text.code == code) return text.words;
  }
  // An unlisted code is no error in itself; CodeMessage still shows its number, so it can be
  // identified.
  return "library error";
}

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
