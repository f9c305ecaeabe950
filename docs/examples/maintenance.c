/*
 * Maintenance of closed files: telling whether a file is fragmented,
 * defragmenting it, deleting leading values of a channel and converting it
 * to the other format version. docs/api.md shows the parts between the
 * snippet markers.
 */
#include "example_support.h"

enum { kFlushes = 40, kBlock = 25 };

static const char* const kChannel = "/'run'/'speed'";

/* Many small flushes with a property change in each leave a file of many
   segments, each with its own metadata. */
static void write_fragmented(const char* path) {
  uint64_t file, object;
  double block[kBlock];
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  for (int f = 0; f < kFlushes; ++f) {
    const double increment = 0.1;
    const uint32_t block_number = (uint32_t)f;
    CHECK(ZrfObjCreateOrGetU_NT("/'run'", file, &object));
    CHECK(ZrfPropSetU_NT("last block", ZRF_TYPE_U32, &block_number, file, object));
    CHECK(ZrfObjCreateOrGetU_NT(kChannel, file, &object));
    if (f == 0) CHECK(ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &increment, file, object));
    for (int k = 0; k < kBlock; ++k) block[k] = (double)(f * kBlock + k);
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, object));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
}

/* The channel's values and its first value, through a read-only handle. */
static uint64_t values_of(const char* path, double* first_value) {
  uint64_t file, channel = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED, one = 1;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel));
  EXPECT(channel != ZRF_OBJ_NONE);
  CHECK(ZrfObjRawGetCnt_NT(&count, 0, 1, file, channel));
  CHECK(ZrfObjRawGet_NT(first_value, 0, &one, file, channel, 1));
  CHECK(ZrfFileClose_NT(file));
  return count;
}

int main(void) {
  char path[4200], work[4200];
  double first = -1;
  snprintf(path, sizeof path, "%s", example_path("run.zarf"));
  snprintf(work, sizeof work, "%s", example_path("run.zarf.work"));
  write_fragmented(path);

  /* [snippet:needed] */
  zrfBool needed = 0;
  /* Worth it for a file above 0 bytes with more than 10 segments, or whose
     index file is above half the data file's size. */
  CHECK(ZrfIsDefragmentNeededU_NT(path, &needed, 0, 10, 0.5));
  /* [end:needed] */
  EXPECT(needed);

  /* [snippet:defragment] */
  uint64_t file;
  double progress = 0;
  CHECK(ZrfFileSetDefragmentProgressSwitch_NT(1));
  /* The file must be closed; work names the temporary copy. */
  CHECK(ZrfFileDefragmentU_NT(path, work));
  CHECK(ZrfFileGetDefragmentProgress_NT(path, &progress)); /* 1.0, reported once */

  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  int32_t fragmented = ZrfFileIsFragmented_NT(file); /* -1: not any more (0: true) */
  CHECK(ZrfFileClose_NT(file));
  /* [end:defragment] */
  EXPECT(progress == 1.0 && fragmented == -1);
  EXPECT(values_of(path, &first) == kFlushes * kBlock && first == 0.0);

  /* [snippet:delete] */
  const char* const channels[] = {"speed"};
  /* Remove the first 100 values of /'run'/'speed'; wf_start_offset moves. */
  CHECK(ZrfFileDataDeleteU_NT(path, work, "run", channels, 1, ZRF_DELETE_AT_START, 100, 0,
                              100000, 100000, 104857600, 1073741824));
  /* [end:delete] */
  EXPECT(values_of(path, &first) == kFlushes * kBlock - 100 && first == 100.0);

  /* [snippet:convert] */
  uint32_t version = 0;
  CHECK(ZrfFileFormatConvertU_NT(path, work, ZRF_FORMAT_VERSION_4712, NULL));
  CHECK(ZrfFileVersionGetU_NT(path, &version)); /* 4712 */
  /* [end:convert] */
  EXPECT(version == ZRF_FORMAT_VERSION_4712);
  EXPECT(values_of(path, &first) == kFlushes * kBlock - 100 && first == 100.0);

  example_cleanup();
  puts("maintenance: ok");
  return 0;
}
