/*
 * Following a growing file: one handle writes a channel block by block while
 * a second, read-only handle of the same process picks up each flushed block
 * as it appears. docs/api.md shows the parts between the snippet markers.
 */
#include "example_support.h"

enum { kBlocks = 5, kBlock = 200 };

static const char* const kChannel = "/'log'/'temperature'";
static double last_value_seen = -1;

/* [snippet:poll] */
/* Reads the values that appeared since the last call; returns how many. */
static uint64_t read_new_values(uint64_t reader, uint64_t* channel, uint64_t* seen) {
  uint32_t status = 0;
  uint64_t total = ZRF_COUNT_UNLIMITED, count;
  double values[kBlock];
  if (*channel == ZRF_OBJ_NONE) {
    /* The channel exists for this handle once a buffered read took it in. */
    CHECK(ZrfFileBufRead_NT(0, &status, reader));
    CHECK(ZrfFileBufGetObjIdFromPathU_NT(kChannel, reader, channel));
    if (*channel == ZRF_OBJ_NONE) return 0; /* not written yet */
  }
  CHECK(ZrfObjRawGetCnt_NT(&total, 0, 1, reader, *channel));
  for (count = 0; *seen < total; *seen += count) {
    count = total - *seen < kBlock ? total - *seen : kBlock;
    CHECK(ZrfObjRawGet_NT(values, *seen, &count, reader, *channel, 1));
    if (count == 0) break;
    /* ... use values[0] .. values[count - 1] ... */
    last_value_seen = values[count - 1];
  }
  return total;
}
/* [end:poll] */

int main(void) {
  const char* path = example_path("growing.zarf");
  uint64_t writer, reader, channel = ZRF_OBJ_NONE, seen = 0, object;
  double block[kBlock];

  /* [snippet:open] */
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &writer));
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &reader));
  /* [end:open] */

  for (int b = 0; b < kBlocks; ++b) {
    /* [snippet:loop] */
    CHECK(ZrfObjCreateOrGetU_NT(kChannel, writer, &object));
    for (int k = 0; k < kBlock; ++k) block[k] = (double)(b * kBlock + k);
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, writer, object));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, writer));

    uint64_t total = read_new_values(reader, &channel, &seen);
    printf("block %d: reader sees %llu values\n", b + 1, (unsigned long long)total);
    /* [end:loop] */
    EXPECT(seen == (uint64_t)(b + 1) * kBlock && last_value_seen == (double)(seen - 1));
  }

  /* The writer's flushes marked the reader outdated (0: true). */
  EXPECT(ZrfFileBufIsOutdated_NT(reader) == 0);
  CHECK(ZrfFileClose_NT(reader));
  CHECK(ZrfFileClose_NT(writer));
  example_cleanup();
  return 0;
}
