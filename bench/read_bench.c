/*
 * Reading throughput: the 8-channel streaming file of write_bench (doubles,
 * 1000 values per channel per flush) read back completely, once with the
 * buffered multi-channel read and once channel by channel with the plain
 * channel reader, in windows of the same size. The file is read right after
 * it was written, so it comes from the page cache: this measures the
 * library's own cost per value, not the disk; the file is in memory.
 *
 *   read_bench [--quick] [--dir DIR] [--size-mib N] [--window VALUES]
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench_common.h"
#include "zarf.h"

enum { kChannels = 8, kBlock = 1000 };

static char paths[kChannels][32];

static void write_file(const char* path, uint64_t flushes) {
  uint64_t file = 0, object = 0;
  double block[kBlock];
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateOrGetU_NT("/'bench'", file, &object));
  for (uint64_t i = 0; i < flushes; ++i) {
    for (int c = 0; c < kChannels; ++c) {
      for (int k = 0; k < kBlock; ++k) block[k] = (double)(i * kBlock + k) + c * 0.5;
      CHECK(ZrfObjCreateOrGetU_NT(paths[c], file, &object));
      CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, object));
    }
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
}

static uint64_t open_reader(const char* path, uint64_t ids[kChannels]) {
  uint64_t file = 0;
  uint32_t status = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileBufRead_NT(ZRF_READ_CHANNELS_ONLY, &status, file));
  for (int c = 0; c < kChannels; ++c) CHECK(ZrfFileBufGetObjIdFromPathU_NT(paths[c], file, &ids[c]));
  return file;
}

static double checksum(double* const* buffers, uint64_t n) {
  double sum = 0;
  for (int c = 0; c < kChannels; ++c) sum += buffers[c][0] + buffers[c][n - 1];
  return sum;
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t window = 1u << 20;
  char path[4096];
  double* buffers[kChannels];
  uint64_t ids[kChannels];
  uint64_t flushes, total, file;
  double t_multi, t_single, check_multi = 0, check_single = 0;

  bench_options_init(&options, BENCH_IN_MEMORY, 1);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--window") && i + 1 < argc) {
      window = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--size-mib N] [--window VALUES]");
    }
  }
  if (options.quick) options.size_mib = 8;
  if (window == 0) window = 1;
  for (int c = 0; c < kChannels; ++c) bench_channel_path(paths[c], sizeof paths[c], c);
  flushes = bench_flushes(options.size_mib, kChannels * kBlock * 8);
  total = flushes * kBlock;
  bench_temp_path(path, sizeof path, "read_bench", ".zarf");
  bench_print_setup(&options, "reading 8 channels back, two ways (one run each)");
  for (int c = 0; c < kChannels; ++c) buffers[c] = malloc(window * sizeof(double));

  write_file(path, flushes);

  /* Buffered multi-channel read: every selected channel in one call. */
  file = open_reader(path, ids);
  t_multi = bench_now_seconds();
  for (uint64_t first = 0; first < total; first += window) {
    uint64_t n = total - first < window ? total - first : window;
    CHECK(ZrfFileBufReadMulti_NT((void* const*)buffers, 0, first, n, file));
    check_multi += checksum(buffers, n);
  }
  t_multi = bench_now_seconds() - t_multi;
  CHECK(ZrfFileClose_NT(file));

  /* Channel by channel with the plain reader. */
  file = open_reader(path, ids);
  t_single = bench_now_seconds();
  for (uint64_t first = 0; first < total; first += window) {
    uint64_t n = total - first < window ? total - first : window;
    for (int c = 0; c < kChannels; ++c) {
      uint64_t count = n;
      CHECK(ZrfObjRawGet_NT(buffers[c], first, &count, file, ids[c], 1));
    }
    check_single += checksum(buffers, n);
  }
  t_single = bench_now_seconds() - t_single;
  CHECK(ZrfFileClose_NT(file));

  bench_remove_file(path);
  for (int c = 0; c < kChannels; ++c) free(buffers[c]);
  if (check_multi != check_single) {
    fprintf(stderr, "the two reads delivered different values\n");
    return 1;
  }
  {
    double mb = (double)total * kChannels * 8 / (1024.0 * 1024.0);
    printf("payload: %.0f MiB, %d channels, windows of %llu values per channel\n", mb, kChannels,
           (unsigned long long)window);
    printf("ZrfFileBufReadMulti      : %8.1f MiB/s\n", mb / t_multi);
    printf("ZrfObjRawGet per channel : %8.1f MiB/s\n", mb / t_single);
  }
  return 0;
}
