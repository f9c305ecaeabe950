/*
 * Writing a file step by step: objects, properties, raw data, flushes and a
 * minimum buffer size. docs/api.md shows the parts between the snippet
 * markers; the rest checks that the file holds what was written.
 */
#include "example_support.h"

enum { kBlocks = 4, kBlock = 250 };

static void write_recording(const char* path) {
  /* [snippet:open] */
  uint64_t file = ZRF_FILE_NONE;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  /* [end:open] */

  /* [snippet:objects] */
  uint64_t root, group, voltage, events;
  char* voltagePath = NULL;
  CHECK(ZrfObjCreateU_NT("/", file, &root));
  CHECK(ZrfObjCreateU_NT("/'bench 3'", file, &group));
  /* Paths are built, never pasted together: the builder doubles apostrophes. */
  CHECK(ZrfCreateObjPathU_NT(&voltagePath, "bench 3", "supply voltage"));
  CHECK(ZrfObjCreateU_NT(voltagePath, file, &voltage));
  CHECK(ZrfObjCreateU_NT("/'bench 3'/'events'", file, &events));
  /* [end:objects] */

  /* [snippet:properties] */
  const double increment = 0.001; /* seconds between two values */
  const uint32_t serial = 40213;
  const zrfTimestamp start = {0, 1767225600}; /* fraction, seconds: Unix time */
  CHECK(ZrfPropSetU_NT("title", ZRF_TYPE_STRING, "supply test", file, root));
  CHECK(ZrfPropSetU_NT("operator", ZRF_TYPE_STRING, "R. Ames", file, group));
  CHECK(ZrfPropSetU_NT("serial", ZRF_TYPE_U32, &serial, file, group));
  CHECK(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, "V", file, voltage));
  CHECK(ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &increment, file, voltage));
  CHECK(ZrfPropSetU_NT("wf_start_time", ZRF_TYPE_TIMESTAMP, &start, file, voltage));
  /* [end:properties] */

  /* [snippet:raw] */
  double block[kBlock];
  for (int b = 0; b < kBlocks; ++b) {
    /* Ids of the handle's objects can lapse after a flush: look them up again. */
    CHECK(ZrfObjCreateOrGetU_NT(voltagePath, file, &voltage));
    for (int k = 0; k < kBlock; ++k) block[k] = 12.0 + 0.01 * ((b * kBlock + k) % 7);
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, voltage));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  /* [end:raw] */

  /* [snippet:strings] */
  const char* const messages[] = {"power on", "", "limit reached"};
  CHECK(ZrfObjCreateOrGetU_NT("/'bench 3'/'events'", file, &events));
  CHECK(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 3, messages, NULL, file, events));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file));
  /* [end:strings] */

  /* [snippet:minbuf] */
  /* A normal flush writes a channel only once it holds 1000 pending values. */
  CHECK(ZrfObjCreateOrGetU_NT(voltagePath, file, &voltage));
  CHECK(ZrfObjRawMinBufSizeSet_NT(1000, file, voltage));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, voltage));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_NORMAL, file)); /* held back: 250 < 1000 */
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, voltage));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file)); /* writes all 500 */
  /* [end:minbuf] */

  /* [snippet:close] */
  ZrfMemFree_NT((void**)&voltagePath);
  CHECK(ZrfFileClose_NT(file));
  /* [end:close] */
}

static void check_recording(const char* path) {
  uint64_t file = 0, voltage = ZRF_OBJ_NONE, events = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'bench 3'/'supply voltage'", file, &voltage));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'bench 3'/'events'", file, &events));
  EXPECT(voltage != ZRF_OBJ_NONE && events != ZRF_OBJ_NONE);
  CHECK(ZrfObjRawGetCnt_NT(&count, 0, 1, file, voltage));
  EXPECT(count == (kBlocks + 2) * kBlock);
  count = ZRF_COUNT_UNLIMITED;
  CHECK(ZrfObjRawGetCnt_NT(&count, 0, 1, file, events));
  EXPECT(count == 3);
  CHECK(ZrfFileClose_NT(file));
}

int main(void) {
  const char* path = example_path("supply.zarf");
  write_recording(path);
  check_recording(path);
  example_cleanup();
  puts("write_file: ok");
  return 0;
}
