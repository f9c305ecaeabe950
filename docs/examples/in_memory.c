/*
 * A file held in memory: written and read like a file on disk, then dumped
 * to disk once. docs/api.md shows the part between the snippet markers.
 */
#include "example_support.h"

int main(void) {
  char target[4200];
  snprintf(target, sizeof target, "%s", example_path("dumped.zarf"));
  /* [snippet:memory] */
  uint64_t file, channel, size = 0;
  const double values[4] = {0.5, 1.5, 2.5, 3.5};
  /* An empty file named "scratch" in memory; nothing touches the disk. */
  CHECK(ZrfFileOpenInMemU_NT("scratch", 0, NULL, 0, &file));
  CHECK(ZrfObjCreateOrGetU_NT("/'g'/'c'", file, &channel));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, 4, values, file, channel));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  /* A null buffer, offset 0 and an unlimited length ask for the size. */
  CHECK(ZrfFileInMemReadBytes_NT(file, NULL, 0, ZRF_COUNT_UNLIMITED, &size));
  CHECK(ZrfFileInMemDumpToDiskU_NT(file, target, 1)); /* 1: overwrite */
  CHECK(ZrfFileClose_NT(file)); /* the memory is freed */
  /* [end:memory] */
  EXPECT(size > 28);

  uint64_t disk, object = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(target, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &disk));
  CHECK(ZrfFileBufRead_NT(0, &status, disk));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'g'/'c'", disk, &object));
  CHECK(ZrfObjRawGetCnt_NT(&count, 0, 1, disk, object));
  EXPECT(count == 4);
  CHECK(ZrfFileClose_NT(disk));
  example_cleanup();
  return 0;
}
