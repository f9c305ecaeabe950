/*
 * Reading a file: listing its objects and properties through a read-only
 * handle, reading channel values by range, reading strings, and reading
 * several channels at once through a filter. docs/api.md shows the parts
 * between the snippet markers.
 */
#include "example_support.h"

enum { kValues = 1000 };

/* A file with two groups of two double channels and one string channel. */
static void write_sample(const char* path) {
  static const char* const channels[] = {"/'left'/'x'", "/'left'/'y'", "/'right'/'x'", "/'right'/'y'"};
  const char* const notes[] = {"start", "", "stop"};
  double values[kValues];
  uint64_t file, object;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateU_NT("/", file, &object));
  CHECK(ZrfPropSetU_NT("title", ZRF_TYPE_STRING, "read example", file, object));
  CHECK(ZrfObjCreateU_NT("/'left'", file, &object));
  CHECK(ZrfObjCreateU_NT("/'right'", file, &object));
  for (int c = 0; c < 4; ++c) {
    const double increment = 0.5;
    CHECK(ZrfObjCreateOrGetU_NT(channels[c], file, &object));
    CHECK(ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &increment, file, object));
    for (int k = 0; k < kValues; ++k) values[k] = c * 10000 + k;
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kValues, values, file, object));
  }
  CHECK(ZrfObjCreateOrGetU_NT("/'left'/'notes'", file, &object));
  CHECK(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, 3, notes, NULL, file, object));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  CHECK(ZrfFileClose_NT(file));
}

/* [snippet:property] */
static void print_property(uint64_t file, uint64_t object, uint64_t property) {
  char* name = NULL;
  uint32_t type = 0;
  CHECK(ZrfPropGetInfoU_NT(&name, &type, file, object, property));
  if (type == ZRF_TYPE_STRING) {
    char* text = NULL;
    CHECK(ZrfPropGetU_NT(&text, file, object, property));
    printf("  %s = \"%s\"\n", name, text);
    ZrfMemFree_NT((void**)&text);
  } else if (type == ZRF_TYPE_F64) {
    double value = 0;
    CHECK(ZrfPropGetU_NT(&value, file, object, property));
    printf("  %s = %g\n", name, value);
  } else {
    printf("  %s (type %u)\n", name, (unsigned)type);
  }
  ZrfMemFree_NT((void**)&name);
}
/* [end:property] */

static void list_objects(const char* path) {
  /* [snippet:list] */
  uint64_t file, object = ZRF_OBJ_NONE, properties = 0;
  uint32_t status = 0, level = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file)); /* takes in and selects every object */
  CHECK(ZrfFileBufGetFirstObjId_NT(&object, file));
  while (object != ZRF_OBJ_NONE) {
    char* objectPath = NULL;
    CHECK(ZrfFileBufGetObjPathU_NT(&objectPath, file, object));
    CHECK(ZrfObjGetType_NT(&level, file, object));
    CHECK(ZrfObjGetPropCnt_NT(&properties, file, object));
    printf("%s (level %u)\n", objectPath, (unsigned)level);
    for (uint64_t p = 0; p < properties; ++p) print_property(file, object, p);
    ZrfMemFree_NT((void**)&objectPath);
    CHECK(ZrfFileBufGetNextObjId_NT(&object, file, object));
  }
  /* [end:list] */
  CHECK(ZrfFileClose_NT(file));
}

static void read_values(const char* path) {
  uint64_t file, channel = ZRF_OBJ_NONE;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  /* [snippet:values] */
  double block[256];
  uint64_t total = ZRF_COUNT_UNLIMITED, first = 0;
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'right'/'y'", file, &channel));
  CHECK(ZrfObjRawGetCnt_NT(&total, 0, 1, file, channel)); /* values in the file */
  while (first < total) {
    uint64_t count = sizeof block / sizeof block[0]; /* limit in, delivered out */
    CHECK(ZrfObjRawGet_NT(block, first, &count, file, channel, 1));
    if (count == 0) break;
    /* ... use block[0] .. block[count - 1], values first .. first + count - 1 ... */
    first += count;
  }
  /* [end:values] */
  EXPECT(first == kValues && block[0] == 30768.0 && block[231] == 30999.0);

  /* [snippet:strings] */
  char** strings = NULL;
  uint32_t* lengths = NULL;
  uint64_t notes = ZRF_OBJ_NONE, count = ZRF_COUNT_UNLIMITED;
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'left'/'notes'", file, &notes));
  /* Without a lengths array the strings come zero-terminated. */
  CHECK(ZrfObjRawGetStringU_NT(&strings, NULL, 0, &count, file, notes, 1));
  for (uint64_t i = 0; i < count; ++i) printf("note %llu: \"%s\"\n", (unsigned long long)i, strings[i]);
  for (uint64_t i = 0; i < count; ++i) ZrfMemFree_NT((void**)&strings[i]);
  ZrfMemFree_NT((void**)&strings);

  /* With one, they are exact byte ranges without a terminator. */
  count = ZRF_COUNT_UNLIMITED;
  CHECK(ZrfObjRawGetStringU_NT(&strings, &lengths, 0, &count, file, notes, 1));
  for (uint64_t i = 0; i < count; ++i) printf("note %llu: [%.*s]\n", (unsigned long long)i, (int)lengths[i], strings[i]);
  for (uint64_t i = 0; i < count; ++i) ZrfMemFree_NT((void**)&strings[i]);
  ZrfMemFree_NT((void**)&strings);
  ZrfMemFree_NT((void**)&lengths);
  /* [end:strings] */
  EXPECT(count == 3);
  CHECK(ZrfFileClose_NT(file));
}

static void read_group(const char* path) {
  uint64_t file;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  /* [snippet:multi] */
  /* Select the double channels x and y of group "right", then read values
     100 .. 199 of both in one pass over the file. */
  double x[100], y[100];
  void* destinations[] = {x, y}; /* one per selected channel, in selection order */
  CHECK(ZrfFileBufFilterAddU_NT("/'right'/'x'", ZRF_FILTER_EXACT_PATH, file));
  CHECK(ZrfFileBufFilterAddU_NT("/'right'/'y'", ZRF_FILTER_EXACT_PATH, file));
  CHECK(ZrfFileBufRead_NT(ZRF_READ_CHANNELS_ONLY, &status, file));
  CHECK(ZrfFileBufReadMulti_NT(destinations, 0, 100, 100, file));
  /* [end:multi] */
  EXPECT(x[0] == 20100.0 && x[99] == 20199.0);
  EXPECT(y[0] == 30100.0 && y[99] == 30199.0);
  CHECK(ZrfFileClose_NT(file));
}

int main(void) {
  const char* path = example_path("read.zarf");
  write_sample(path);
  list_objects(path);
  read_values(path);
  read_group(path);
  example_cleanup();
  return 0;
}
