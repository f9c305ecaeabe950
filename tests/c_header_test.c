/* The public header compiles as strict C99 on its own, and the library
   links and answers through the no-throw twins. */
#include <stdio.h>
#include <string.h>

#include "zarf.h"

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

  printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
  return failures == 0 ? 0 : 1;
}
