/* The public header compiles as strict C99 on its own (and as C++, through
   c_header_test_cxx.cpp), the library links and answers through the
   no-throw twins, and ZrfErrorText gives every code of zarf_errors.inc its
   message. */
#include <stdio.h>
#include <string.h>

#include "zarf.h"

struct ErrorRow {
  int32_t defined; /* the header's constant */
  int32_t code;    /* the table's number */
  const char* message;
};

static const struct ErrorRow kErrorRows[] = {
#define ZRF_ERROR(name, code, message, details) {name, code, message},
#include "zarf_errors.inc"
#undef ZRF_ERROR
};

/* Not in the table: negative, positive, and a neighbour of listed codes. */
static const int32_t kUnlistedCodes[] = {-1, 3, 12345, -2502, -68001, INT32_MIN};

static int CheckErrorTexts(void) {
  int failures = 0;
  size_t i;
  for (i = 0; i < sizeof kErrorRows / sizeof kErrorRows[0]; ++i) {
    const struct ErrorRow* row = &kErrorRows[i];
    if (row->defined != row->code || strcmp(ZrfErrorText(row->code), row->message) != 0 || row->message[0] == '\0') {
      fprintf(stderr, "code %d: defined as %d, text \"%s\"\n", (int)row->code, (int)row->defined,
              ZrfErrorText(row->code));
      ++failures;
    }
  }
  for (i = 0; i < sizeof kUnlistedCodes / sizeof kUnlistedCodes[0]; ++i) {
    if (strcmp(ZrfErrorText(kUnlistedCodes[i]), "unknown error") != 0) {
      fprintf(stderr, "code %d: text \"%s\"\n", (int)kUnlistedCodes[i], ZrfErrorText(kUnlistedCodes[i]));
      ++failures;
    }
  }
  return failures;
}

int main(void) {
  char* version = NULL;
  void* block = NULL;
  uint64_t count = 99;
  int failures = 0;

  if (ZrfGetDllVersion_NT(&version) != 0 || version == NULL || strlen(version) == 0) {
    fprintf(stderr, "no version string\n");
    ++failures;
  }
  ZrfMemFree_NT((void**)&version);
  if (version != NULL) ++failures;

  if (ZrfOpenFilesGetCnt_NT(&count) != 0 || count != 0) ++failures;
  if (ZrfOpenFilesGetCnt_NT(NULL) != ZRF_ERR_INVALID_ARGUMENT) ++failures;
  if (ZrfMemAlloc_NT(&block, 16) != 0 || block == NULL) ++failures;
  ZrfMemFree_NT(&block);
  if (ZrfSetOS_NT(1) != ZRF_ERR_OS_REFUSED) ++failures;
  if (ZrfFileLock_NT(12345, 0, 1) != ZRF_ERR_BAD_HANDLE) ++failures;

  failures += CheckErrorTexts();

  printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
  return failures == 0 ? 0 : 1;
}
