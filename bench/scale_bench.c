/*
 * Scaled reading: a channel of 16-bit integers with a cubic polynomial
 * scale, read as doubles in chunks into the caller's buffer, beside what
 * the same work costs a C program in the same run: pread() of the chunk's
 * raw values from the data file and Horner's rule into a double buffer.
 * The file is written in one flush, so its raw values are the last bytes
 * of the data file. Rounds alternate which goes first; the figures are
 * medians, per value; the file is in memory.
 *
 *   scale_bench [--quick] [--rounds R] [--dir DIR] [--values N] [--chunk VALUES]
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kCoefficients = 4 };
static const double kPoly[kCoefficients] = {0.25, 1e-3, -2e-8, 3e-13};

static void write_file(const char* path, uint64_t values) {
  uint64_t file = 0, channel = 0, scale = 0;
  int16_t* raw = malloc(values * sizeof *raw);
  if (raw == NULL) bench_fail("allocating the raw values", 2);
  for (uint64_t i = 0; i < values; ++i) raw[i] = (int16_t)(i * 37u);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateOrGetU_NT("/'bench'/'c0'", file, &channel));
  CHECK(ZrfScaleCreatePolynomial_NT(kPoly, kCoefficients, ZRF_SCALE_INPUT_RAW, file, channel, &scale));
  CHECK(ZrfObjRawSet_NT(ZRF_TYPE_I16, values, raw, file, channel));
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  CHECK(ZrfFileClose_NT(file));
  free(raw);
}

typedef struct {
  uint64_t file, channel, values, chunk;
  int fd;
  off_t raw_start;
  int16_t* raw;
  double* out;
  double sum_library, sum_peer;
} scale_context;

static double time_library(void* context) {
  scale_context* c = context;
  const uint64_t values = c->values, chunk = c->chunk;
  double* out = c->out;
  double* sum = &c->sum_library;
  const double start = bench_now_seconds();
  for (uint64_t first = 0; first < values; first += chunk) {
    uint64_t count = values - first < chunk ? values - first : chunk;
    CHECK(ZrfObjRawGet_NT(out, first, &count, c->file, c->channel, 1));
    *sum += out[0] + out[count - 1];
  }
  return bench_now_seconds() - start;
}

static double time_peer(void* context) {
  scale_context* c = context;
  const uint64_t values = c->values, chunk = c->chunk;
  int16_t* raw = c->raw;
  double* out = c->out;
  double* sum = &c->sum_peer;
  const double start = bench_now_seconds();
  for (uint64_t first = 0; first < values; first += chunk) {
    const uint64_t count = values - first < chunk ? values - first : chunk;
    const size_t bytes = count * sizeof *raw;
    if (pread(c->fd, raw, bytes, c->raw_start + (off_t)(first * sizeof *raw)) != (ssize_t)bytes) {
      bench_fail("reading the raw values", -2506);
    }
    for (uint64_t k = 0; k < count; ++k) {
      const double v = raw[k];
      out[k] = ((kPoly[3] * v + kPoly[2]) * v + kPoly[1]) * v + kPoly[0];
    }
    *sum += out[0] + out[count - 1];
  }
  return bench_now_seconds() - start;
}

int main(int argc, char** argv) {
  bench_options options;
  scale_context c = {.values = 10000000, .chunk = 100000};
  uint32_t type = 0, status = 0;
  const bench_run runs[2] = {time_library, time_peer};
  double t[2];
  char path[4096], title[256];
  struct stat st;

  bench_options_init(&options, BENCH_IN_MEMORY, 11);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--values") && i + 1 < argc) {
      c.values = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--chunk") && i + 1 < argc) {
      c.chunk = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--values N] [--chunk VALUES]");
    }
  }
  if (options.quick) c.values = 10000, c.chunk = 1000;
  if (c.values == 0) c.values = 1;
  if (c.chunk == 0 || c.chunk > c.values) c.chunk = c.values;
  snprintf(title, sizeof title, "cubic polynomial scale on %llu int16 values, read in chunks of %llu",
           (unsigned long long)c.values, (unsigned long long)c.chunk);
  bench_print_setup(&options, title);

  bench_temp_path(path, sizeof path, "scale_bench", ".zarf");
  write_file(path, c.values);
  c.raw = calloc(c.chunk, sizeof *c.raw);
  c.out = calloc(c.chunk, sizeof *c.out);
  if (c.raw == NULL || c.out == NULL) bench_fail("allocating the buffers", 2);

  c.fd = open(path, O_RDONLY);
  if (c.fd < 0 || fstat(c.fd, &st) != 0) bench_fail("opening the data file", 6);
  c.raw_start = st.st_size - (off_t)(c.values * sizeof *c.raw);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &c.file));
  CHECK(ZrfFileBufRead_NT(0, &status, c.file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'bench'/'c0'", c.file, &c.channel));
  CHECK(ZrfObjRawGetType_NT(&type, c.file, c.channel)); /* builds the scaler chain */
  if (type != ZRF_TYPE_F64) bench_fail("the scaled type", (int32_t)type);

  time_library(&c); /* warms the page cache */
  bench_interleave(options.rounds, 2, runs, &c, t);
  CHECK(ZrfFileClose_NT(c.file));
  close(c.fd);
  if (c.sum_library != c.sum_library || c.sum_peer != c.sum_peer) bench_fail("the checksums", -1);

  bench_print_figure("library scaled read", t[0] / (double)c.values * 1e9, "ns per value");
  bench_print_figure("C pread + Horner", t[1] / (double)c.values * 1e9, "ns per value");
  bench_print_ratio("library / C", t[0] / t[1], "<= 1.3");
  free(c.raw);
  free(c.out);
  bench_remove_file(path);
  return 0;
}
