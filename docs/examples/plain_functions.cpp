// The plain functions, for C++ callers: they throw on failure. The
// exception's type is internal to the library, so a caller catches it with
// catch (...) and asks the _NT twin when it needs the code. docs/api.md
// shows the part between the snippet markers.
#include <cstdio>
#include <string>

#include "example_support.h"

int main() {
  const std::string path = example_path("plain.zarf");
  // [snippet:plain]
  uint64_t file = ZRF_FILE_NONE, channel = ZRF_OBJ_NONE;
  const double values[] = {1.0, 2.0, 3.0};
  try {
    ZrfFileOpenExU(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file);
    ZrfObjCreateU("/'g'/'c'", file, &channel);
    ZrfObjRawSet(ZRF_TYPE_F64, 3, values, file, channel);
    ZrfFileBufFlush(ZRF_FLUSH_ALL, file);
    ZrfFileClose(file);
  } catch (...) {
    std::fprintf(stderr, "writing %s failed\n", path.c_str());
    if (file != ZRF_FILE_NONE) ZrfFileClose_NT(file);
    return 1;
  }
  // [end:plain]
  bool threw = false;
  try {
    ZrfFileClose(file);  // closed already
  } catch (...) {
    threw = true;
  }
  EXPECT(threw);
  example_cleanup();
  return 0;
}
