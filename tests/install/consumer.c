/*
 * A program built against an installed libzarf only: it writes a channel
 * into a file in the directory given as its argument, reads it back
 * read-only and prints the library's version.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <zarf.h>

/* The do/while (0) wrapper makes the macro a single statement that takes its own semicolon. The
   call is evaluated once, and a non-zero status ends main with exit code 1. */
#define CHECK(call)                                                     \
  do {                                                                  \
    int32_t status_ = (call);                                           \
    if (status_ != 0) {                                                 \
      fprintf(stderr, "%s failed: %s (code %d)\n", #call,              \
              ZrfErrorText(status_), (int)status_);                     \
      return 1;                                                         \
    }                                                                   \
  } while (0)

int main(int argc, char** argv) {
  const char* channel = "/'consumer'/'values'";
  char path[4096], indexPath[4200];
  uint64_t file = 0, object = ZRF_OBJ_NONE, count = 0;
  uint32_t status = 0;
  double written[8], read[8];
  char* version = NULL;

  if (argc != 2) {
    fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  snprintf(path, sizeof path, "%s/consumer.zarf", argv[1]);
  /* The index path cannot be cut short: at most 4095 characters of path plus the 6 of the suffix
     fit in 4200. */
  snprintf(indexPath, sizeof indexPath, "%s_index", path);
  /* Multiples of 0.5 are exact in binary, so the values can be compared byte for byte later. */
  for (int i = 0; i < 8; ++i) written[i] = i * 0.5;

  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateOrGetU_NT(channel, file, &object));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, 8, written, file, object));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  CHECK(ZrfFileClose_NT(file));

  /* The writing handle is closed by now, so the values have to come back through a fresh open. */
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT(channel, file, &object));
  /* The count goes in as 8 and is compared with 8 after the call. */
  count = 8;
  CHECK(ZrfObjRawGet_NT(read, 0, &count, file, object, 1));
  CHECK(ZrfFileClose_NT(file));
  /* Removing both files before the comparison leaves nothing behind when the values differ. */
  unlink(path);
  unlink(indexPath);
  if (count != 8 || memcmp(read, written, sizeof written) != 0) {
    fprintf(stderr, "values read back differ from those written\n");
    return 1;
  }

  CHECK(ZrfGetDllVersion_NT(&version));
  printf("consumer ok: libzarf %s\n", version);
  /* The version string is the caller's to release, through the library's own function. */
  ZrfMemFree_NT((void**)&version);
  return 0;
}
