/*
 * Error handling with the _NT twins: every call returns 0 or a code, the
 * predicates return 0 for true and -1 for false. docs/api.md shows the
 * parts between the snippet markers.
 */
#include "example_support.h"

int main(void) {
  /* [snippet:codes] */
  uint64_t file = 0;
  int32_t status = ZrfFileOpenExU_NT("", ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file);
  if (status != 0) printf("open failed with code %d\n", (int)status); /* 118: invalid path */

  status = ZrfFileOpenExU_NT(example_path("missing.zarf"), ZRF_OPEN_MODE_READ_ONLY, 0,
                             ZRF_FORMAT_VERSION_4713, &file);
  switch (status) {
    case ZRF_OK: break;
    case ZRF_ERR_NOT_FOUND: puts("no such file"); break;
    case ZRF_ERR_NOT_ZARF: puts("not a ZARF file"); break;
    default: printf("open failed with code %d\n", (int)status); break;
  }
  /* A failed open leaves ZRF_FILE_NONE in the handle. */
  /* [end:codes] */
  EXPECT(status == ZRF_ERR_NOT_FOUND && file == ZRF_FILE_NONE);

  /* [snippet:predicate] */
  CHECK(ZrfFileOpenExU_NT(example_path("p.zarf"), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  status = ZrfFileBufIsTransactionPending_NT(file);
  if (status == 0) {
    puts("a write is under way");
  } else if (status == -1) {
    puts("no write under way");
  } else {
    printf("the query failed with code %d\n", (int)status);
  }
  CHECK(ZrfFileClose_NT(file));
  /* Every call on a closed handle fails with -2501. */
  status = ZrfFileBufIsTransactionPending_NT(file); /* ZRF_ERR_BAD_HANDLE */
  /* [end:predicate] */
  EXPECT(status == ZRF_ERR_BAD_HANDLE);

  example_cleanup();
  return 0;
}
