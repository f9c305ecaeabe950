/*
 * The worked example of docs/format.md: a group g with a channel c of 32-bit
 * integers, written in three flushes to a new version 4713 file, and the
 * bytes of the data file and the index file that result.
 */
#include "example_support.h"

static void dump(const char* title, const char* path) {
  unsigned char bytes[16];
  size_t n, offset = 0;
  FILE* in = fopen(path, "rb");
  EXPECT(in != NULL);
  printf("%s\n", title);
  while ((n = fread(bytes, 1, sizeof bytes, in)) > 0) {
    printf("%04zx:", offset);
    for (size_t i = 0; i < n; ++i) printf("%s%02x", i % 4 ? "" : " ", bytes[i]);
    printf("\n");
    offset += n;
  }
  fclose(in);
}

int main(void) {
  char path[4200], indexPath[4300];
  snprintf(path, sizeof path, "%s", example_path("small.zarf"));
  snprintf(indexPath, sizeof indexPath, "%s_index", path);

  /* [snippet:write] */
  uint64_t file, g, c;
  int32_t values[3] = {1, 2, 3};
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateU_NT("/'g'", file, &g));
  CHECK(ZrfObjCreateU_NT("/'g'/'c'", file, &c));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, values, file, c));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file)); /* segment 1 */

  CHECK(ZrfObjCreateOrGetU_NT("/'g'/'c'", file, &c));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, values, file, c));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file)); /* segment 2 */

  CHECK(ZrfObjCreateOrGetU_NT("/'g'/'c'", file, &c));
  values[0] = 7, values[1] = 8, values[2] = 9;
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_I32, 3, values, file, c));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file)); /* appended to segment 2 */
  CHECK(ZrfFileClose_NT(file));
  /* [end:write] */

  dump("data file", path);
  dump("index file", indexPath);
  example_cleanup();
  return 0;
}
