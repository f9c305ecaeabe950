/*
 * A first look at libzarf through its public C interface: a small
 * recording written in several flushes, then read back read-only the way an
 * analysis program would.
 */
#define _POSIX_C_SOURCE 200809L
#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "zarf.h"

/* Records three computed waveforms into a temporary file, reads them back through a second handle
   and compares the doubles exactly. The writing and reading halves share just the path, these
   constants and sample(), which supplies both the values written and the values expected. Any
   library call that returns nonzero ends the process through CHECK; otherwise the exit code tells
   whether the comparison found a difference. */
enum { kChannels = 3, kFlushes = 5, kBlock = 100 };

/* The index is the channel number passed to sample(). read_back() compares these strings byte for
   byte with the paths the library returns, so the quoting is part of the match. */
static const char* const kChannelPaths[kChannels] = {
    "/'bench'/'sine'", "/'bench'/'cosine'", "/'bench'/'ramp'"};

/* The status variable makes the call run once, and the do-while lets the macro stand as a single
   statement, even in an unbraced if. */
#define CHECK(call)                                                    \
  do {                                                                 \
    int32_t status_ = (call);                                          \
    if (status_ != 0) {                                                \
      fprintf(stderr, "%s failed with code %d\n", #call, (int)status_); \
      exit(1);                                                         \
    }                                                                  \
  } while (0)

/* k counts from the start of the recording, not of the block. One period takes 100 samples: k = 25
   gives t = 0.25, where the sine peaks. */
static double sample(int channel, int k) {
  const double t = k * 0.01;
  switch (channel) {
    case 0: return sin(2.0 * 3.14159265358979 * t);
    case 1: return cos(2.0 * 3.14159265358979 * t);
    default: return t;
  }
}

static void record(const char* path) {
  uint64_t file = 0, object = 0;
  double block[kBlock];
  double increment = 0.01;
  const char* unit = "V";

  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateOrGetU_NT("/", file, &object));
  CHECK(ZrfPropSetU_NT("description", ZRF_TYPE_STRING, "libzarf demo recording", file, object));
  CHECK(ZrfObjCreateOrGetU_NT("/'bench'", file, &object));
  CHECK(ZrfPropSetU_NT("operator", ZRF_TYPE_STRING, "demo", file, object));
  for (int flush = 0; flush < kFlushes; ++flush) {
    for (int c = 0; c < kChannels; ++c) {
      /* Object ids of a handle can lapse after a flush: look them up again. */
      CHECK(ZrfObjCreateOrGetU_NT(kChannelPaths[c], file, &object));
      /* Properties go in with the first block only; later flushes add just values. */
      if (flush == 0) {
        CHECK(ZrfPropSetU_NT("wf_increment", ZRF_TYPE_F64, &increment, file, object));
        CHECK(ZrfPropSetU_NT("unit_string", ZRF_TYPE_STRING, unit, file, object));
      }
      /* The offset continues the waveform across flushes: with flush = 2 and k = 5 the sample
         index is 205. */
      for (int k = 0; k < kBlock; ++k) block[k] = sample(c, flush * kBlock + k);
      CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, object));
    }
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
    printf("flush %d: wrote %d values to each of %d channels\n", flush + 1, kBlock, kChannels);
  }
  CHECK(ZrfFileClose_NT(file));
}

static void print_property(uint64_t file, uint64_t object, uint64_t property) {
  char* name = NULL;
  uint32_t type = 0;
  CHECK(ZrfPropGetInfoU_NT(&name, &type, file, object, property));
  printf("    %s = ", name);
  /* The type decides what the destination must be: a string arrives as a char* that has to be
     released with ZrfMemFree_NT, a double is written straight into the variable. */
  if (type == ZRF_TYPE_STRING) {
    char* text = NULL;
    CHECK(ZrfPropGetU_NT(&text, file, object, property));
    printf("\"%s\"\n", text);
    ZrfMemFree_NT((void**)&text);
  } else if (type == ZRF_TYPE_F64) {
    double value = 0;
    CHECK(ZrfPropGetU_NT(&value, file, object, property));
    printf("%g\n", value);
  } else {
    printf("(type %u)\n", (unsigned)type);
  }
  ZrfMemFree_NT((void**)&name);
}

static int read_back(const char* path) {
  uint64_t file = 0, object = ZRF_OBJ_NONE, count = 0, props = 0;
  uint32_t status = 0, level = 0;
  int mismatches = 0;

  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  /* A buffered read takes the file's objects into this handle's view. */
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetFirstObjId_NT(&object, file));
  while (object != ZRF_OBJ_NONE) {
    char* objectPath = NULL;
    CHECK(ZrfFileBufGetObjPathU_NT(&objectPath, file, object));
    CHECK(ZrfObjGetType_NT(&level, file, object));
    CHECK(ZrfObjGetPropCnt_NT(&props, file, object));
    printf("%s %s\n", level == 0 ? "file" : level == 1 ? "group" : "channel", objectPath);
    for (uint64_t p = 0; p < props; ++p) print_property(file, object, p);
    if (level == 2) {
      double* values;
      /* The count goes in as a limit and comes back as the number of values available. */
      count = ZRF_COUNT_UNLIMITED;
      CHECK(ZrfObjRawGetCnt_NT(&count, 0, 1, file, object));
      /* Asks for at least one element, because malloc(0) may return null. */
      values = malloc((count ? count : 1) * sizeof(double));
      CHECK(ZrfObjRawGet_NT(values, 0, &count, file, object, 1));
      printf("    %llu values: %.4f %.4f %.4f ... %.4f\n", (unsigned long long)count, values[0], values[1],
             values[2], values[count - 1]);
      for (int c = 0; c < kChannels; ++c) {
        if (strcmp(objectPath, kChannelPaths[c]) != 0) continue;
        /* Exact comparison works because sample() computes the expected value from the same index
           as when recording. */
        for (uint64_t k = 0; k < count; ++k) mismatches += values[k] != sample(c, (int)k);
        /* The loop above covers only the values delivered, so a wrong total, anything but 5 * 100
           = 500, is counted separately. */
        if (count != (uint64_t)kFlushes * kBlock) ++mismatches;
      }
      free(values);
    }
    ZrfMemFree_NT((void**)&objectPath);
    /* Advances from the current id; ZRF_OBJ_NONE ends the loop. */
    CHECK(ZrfFileBufGetNextObjId_NT(&object, file, object));
  }
  CHECK(ZrfFileClose_NT(file));
  return mismatches;
}

int main(void) {
  char* version = NULL;
  char path[4096], indexPath[4200];
  const char* dir = getenv("TMPDIR");
  int mismatches;

  setlocale(LC_ALL, "");
  CHECK(ZrfGetDllVersion_NT(&version));
  printf("libzarf version %s\n\n", version);
  ZrfMemFree_NT((void**)&version);

  if (!dir || !*dir) dir = "/tmp";
  /* The process id keeps simultaneous runs from sharing a file. */
  snprintf(path, sizeof path, "%s/zarf-demo-%d.zarf", dir, (int)getpid());
  /* The index file sits beside the data file under this name and is removed with it. */
  snprintf(indexPath, sizeof indexPath, "%s_index", path);

  printf("recording %s\n", path);
  record(path);
  printf("\nreading it back\n");
  mismatches = read_back(path);
  unlink(path);
  unlink(indexPath);

  printf("\n%s\n", mismatches == 0 ? "every value read back as written" : "MISMATCH in the values read back");
  return mismatches == 0 ? 0 : 1;
}
