/*
 * The README's first program: a channel of 1000 values written to a new
 * file and read back. The README shows the part between the snippet
 * markers.
 */
#include "example_support.h"

#include <math.h>

int main(void) {
  const char* path = example_path("hello.zarf");
  /* [snippet:hello] */
  uint64_t file, group, channel;
  uint64_t count = 1000;
  uint32_t status;
  double values[1000], back[1000];
  for (int i = 0; i < 1000; ++i) values[i] = sin(i * 0.01);

  /* Write: create the file, a group and a channel, append values, flush. */
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateU_NT("/'bench'", file, &group));
  CHECK(ZrfObjCreateU_NT("/'bench'/'sine'", file, &channel));
  CHECK(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, "V", file, channel));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, 1000, values, file, channel));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file));
  CHECK(ZrfFileClose_NT(file));

  /* Read: open read-only, take the objects in, read the channel. */
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'bench'/'sine'", file, &channel));
  CHECK(ZrfObjRawGet_NT(back, 0, &count, file, channel, 1));
  CHECK(ZrfFileClose_NT(file));
  printf("read %llu values, the last %.4f\n", (unsigned long long)count, back[999]);
  /* [end:hello] */
  EXPECT(count == 1000 && memcmp(values, back, sizeof values) == 0);
  example_cleanup();
  return 0;
}
