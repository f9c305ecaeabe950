/*
 * Scaled reading: a channel of 16-bit integers with a cubic polynomial
 * scale, read as doubles in chunks into the caller's buffer, beside what
 * the same work costs a C program in the same run: pread() of the chunk's
 * raw values from the data file and Horner's rule into a double buffer.
 * The file is written in one flush, so its raw values are the last bytes
 * of the data file. Rounds alternate which goes first; the figures are
 * medians, per value; the file comes from the page cache.
 *
 *   scale_bench [--values N] [--chunk VALUES] [--rounds R] [--dir DIR] [--quick]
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

enum { kMaxRounds = 101, kCoefficients = 4 };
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

static double time_library(uint64_t file, uint64_t channel, uint64_t values, uint64_t chunk, double* out,
                           double* sum) {
  const double start = bench_now_seconds();
  for (uint64_t first = 0; first < values; first += chunk) {
    uint64_t count = values - first < chunk ? values - first : chunk;
    CHECK(ZrfObjRawGet_NT(out, first, &count, file, channel, 1));
    *sum += out[0] + out[count - 1];
  }
  return bench_now_seconds() - start;
}

static double time_peer(int fd, off_t raw_start, uint64_t values, uint64_t chunk, int16_t* raw, double* out,
                        double* sum) {
  const double start = bench_now_seconds();
  for (uint64_t first = 0; first < values; first += chunk) {
    const uint64_t count = values - first < chunk ? values - first : chunk;
    const size_t bytes = count * sizeof *raw;
    if (pread(fd, raw, bytes, raw_start + (off_t)(first * sizeof *raw)) != (ssize_t)bytes) {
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
  uint64_t values = 10000000, chunk = 100000, file = 0, channel = 0;
  int rounds = 11;
  uint32_t type = 0, status = 0;
  double sum_library = 0, sum_peer = 0, library[kMaxRounds], peer[kMaxRounds];
  char path[4096];
  struct stat st;

  bench_options_init(&options);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--values") && i + 1 < argc) {
      values = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--chunk") && i + 1 < argc) {
      chunk = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--quick")) {
      values = 10000;
      chunk = 1000;
      rounds = 1;
    } else {
      fprintf(stderr, "usage: %s [--values N] [--chunk VALUES] [--rounds R] [--dir DIR] [--quick]\n", argv[0]);
      return 2;
    }
  }
  if (rounds < 1) rounds = 1;
  if (rounds > kMaxRounds) rounds = kMaxRounds;
  if (values == 0) values = 1;
  if (chunk == 0 || chunk > values) chunk = values;

  bench_temp_path(path, sizeof path, options.dir, "scale_bench", ".zarf");
  write_file(path, values);
  int16_t* raw = malloc(chunk * sizeof *raw);
  double* out = malloc(chunk * sizeof *out);
  if (raw == NULL || out == NULL) bench_fail("allocating the buffers", 2);
  memset(raw, 0, chunk * sizeof *raw);
  memset(out, 0, chunk * sizeof *out);

  const int fd = open(path, O_RDONLY);
  if (fd < 0 || fstat(fd, &st) != 0) bench_fail("opening the data file", 6);
  const off_t raw_start = st.st_size - (off_t)(values * sizeof *raw);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT("/'bench'/'c0'", file, &channel));
  CHECK(ZrfObjRawGetType_NT(&type, file, channel)); /* builds the scaler chain */
  if (type != ZRF_TYPE_F64) bench_fail("the scaled type", (int32_t)type);

  time_library(file, channel, values, chunk, out, &sum_library); /* warms the page cache */
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      library[r] = time_library(file, channel, values, chunk, out, &sum_library);
      peer[r] = time_peer(fd, raw_start, values, chunk, raw, out, &sum_peer);
    } else {
      peer[r] = time_peer(fd, raw_start, values, chunk, raw, out, &sum_peer);
      library[r] = time_library(file, channel, values, chunk, out, &sum_library);
    }
  }
  CHECK(ZrfFileClose_NT(file));
  close(fd);
  if (sum_library != sum_library || sum_peer != sum_peer) bench_fail("the checksums", -1);

  const double t_library = bench_median(library, rounds) / (double)values;
  const double t_peer = bench_median(peer, rounds) / (double)values;
  printf("cubic polynomial on %llu int16 values, read in chunks of %llu (%d rounds, medians)\n",
         (unsigned long long)values, (unsigned long long)chunk, rounds);
  printf("  library scaled read   %7.2f ns per value\n", t_library * 1e9);
  printf("  C pread + Horner      %7.2f ns per value\n", t_peer * 1e9);
  printf("  library / C           %7.2f\n", t_library / t_peer);
  free(raw);
  free(out);
  bench_remove_file(path);
  return 0;
}
