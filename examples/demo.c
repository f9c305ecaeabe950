/* A first look at libzarf through its public C interface. */
#include <locale.h>
#include <stdio.h>

#include "zarf.h"

static int check(int32_t status, const char* what) {
  if (status != 0) fprintf(stderr, "%s failed with code %d\n", what, (int)status);
  return status == 0;
}

int main(void) {
  char* version = NULL;
  char* path = NULL;
  char* group = NULL;
  uint64_t open_files = 0;
  int ok = 1;

  setlocale(LC_ALL, "");

  ok &= check(ZrfGetDllVersion_NT(&version), "ZrfGetDllVersion");
  if (version) printf("libzarf version %s\n", version);
  ZrfMemFree_NT((void**)&version);

  ok &= check(ZrfOpenFilesGetCnt_NT(&open_files), "ZrfOpenFilesGetCnt");
  printf("open files: %llu\n", (unsigned long long)open_files);

  /* Object paths double every apostrophe inside a name. */
  ok &= check(ZrfCreateObjPathU_NT(&path, "Motor's bench", "Temperature \xC2\xB0" "C"), "ZrfCreateObjPathU");
  if (path) printf("object path: %s\n", path);
  ok &= check(ZrfGroupNameFromObjPathA_NT(&group, path), "ZrfGroupNameFromObjPathA");
  if (group) printf("group name (locale encoding): %s\n", group);
  ZrfMemFree_NT((void**)&group);
  ZrfMemFree_NT((void**)&path);

  return ok ? 0 : 1;
}
