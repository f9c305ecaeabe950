/*
 * Scaling: a channel stores raw 16-bit readings and, as properties, how to
 * turn them into physical values; a reader gets the scaled values.
 * docs/api.md shows the parts between the snippet markers.
 */
#include "example_support.h"

#include <math.h>

enum { kValues = 500 };

static void write_raw(const char* path) {
  int16_t raw[kValues];
  uint64_t file, group, channel;
  for (int k = 0; k < kValues; ++k) raw[k] = (int16_t)(k * 4 - 1000);

  /* [snippet:write] */
  uint64_t volts = 0, bar = 0;
  const double coefficients[] = {0.5, 2.0}; /* 0.5 + 2.0 x */
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateU_NT("/'daq'", file, &group));
  CHECK(ZrfObjCreateU_NT("/'daq'/'pressure'", file, &channel));
  /* Scale 0 turns the raw counts into volts, scale 1 the volts into bar. */
  CHECK(ZrfScaleCreateLinear_NT(ZRF_SCALE_INPUT_RAW, file, channel, &volts, 0.001, -0.25));
  CHECK(ZrfScaleCreatePolynomial_NT(coefficients, 2, volts, file, channel, &bar));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_I16, kValues, raw, file, channel));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  CHECK(ZrfFileClose_NT(file));
  /* [end:write] */
  EXPECT(volts == 0 && bar == 1);
}

static void read_scaled(const char* path) {
  uint64_t file, channel = ZRF_OBJ_NONE;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'daq'/'pressure'", file, &channel));

  /* [snippet:read] */
  uint32_t type = 0;
  uint64_t count = kValues;
  double* pressure = malloc(kValues * sizeof *pressure);
  /* Asking for the type builds the channel's scaler chain: from now on the
     readers deliver scaled values, here doubles instead of 16-bit integers. */
  CHECK(ZrfObjRawGetType_NT(&type, file, channel)); /* ZRF_TYPE_F64 */
  CHECK(ZrfObjRawGet_NT(pressure, 0, &count, file, channel, 1));
  /* [end:read] */
  EXPECT(type == ZRF_TYPE_F64);

  EXPECT(count == kValues);
  for (int k = 0; k < kValues; ++k) {
    const double v = 0.001 * (k * 4 - 1000) - 0.25;
    EXPECT(fabs(pressure[k] - (0.5 + 2.0 * v)) < 1e-9);
  }
  free(pressure);
  CHECK(ZrfFileClose_NT(file));
}

int main(void) {
  const char* path = example_path("scaled.zarf");
  write_raw(path);
  read_scaled(path);
  example_cleanup();
  puts("scaling: ok");
  return 0;
}
