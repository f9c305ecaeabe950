/*
 * Streaming write throughput: 8 channels of doubles, 1000 values per
 * channel per flush, into one file, compared with fwrite of the same bytes
 * in the same blocks in the same run. Both end with the data forced to disk.
 *
 *   write_bench [--size-mib N] [--dir DIR] [--rounds R]
 */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kChannels = 8, kBlock = 1000 };

static double run_fwrite(const char* path, uint64_t flushes, double* const* blocks) {
  double start = bench_now_seconds();
  FILE* f = fopen(path, "wb");
  if (!f) {
    perror(path);
    exit(1);
  }
  for (uint64_t i = 0; i < flushes; ++i) {
    for (int c = 0; c < kChannels; ++c) {
      if (fwrite(blocks[c], sizeof(double), kBlock, f) != kBlock) {
        perror("fwrite");
        exit(1);
      }
    }
  }
  fflush(f);
  fsync(fileno(f));
  fclose(f);
  return bench_now_seconds() - start;
}

static double run_zarf(const char* path, uint64_t flushes, double* const* blocks) {
  char paths[kChannels][32];
  uint64_t file = 0;
  uint64_t object = 0;
  int32_t rc;
  double start = bench_now_seconds();
  for (int c = 0; c < kChannels; ++c) bench_channel_path(paths[c], sizeof paths[c], c);
  rc = ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file);
  if (rc) bench_fail("ZrfFileOpenExU", rc);
  rc = ZrfObjCreateOrGetU_NT("/'bench'", file, &object);
  if (rc) bench_fail("ZrfObjCreateOrGetU", rc);
  for (uint64_t i = 0; i < flushes; ++i) {
    for (int c = 0; c < kChannels; ++c) {
      /* Ids of the handle's view can lapse after a flush: look them up again. */
      rc = ZrfObjCreateOrGetU_NT(paths[c], file, &object);
      if (rc) bench_fail("ZrfObjCreateOrGetU", rc);
      rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, blocks[c], file, object);
      if (rc) bench_fail("ZrfObjRawSet", rc);
    }
    rc = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file);
    if (rc) bench_fail("ZrfFileBufFlush", rc);
  }
  rc = ZrfFileClose_NT(file);
  if (rc) bench_fail("ZrfFileClose", rc);
  return bench_now_seconds() - start;
}

int main(int argc, char** argv) {
  bench_options options;
  int rounds;
  char raw_path[4096], zarf_path[4096];
  double* blocks[kChannels];
  double best_fwrite = 1e300, best_zarf = 1e300;
  uint64_t flushes, bytes;

  bench_options_init(&options, BENCH_ON_DISK, 2);
  for (int i = 1; i < argc; ++i) {
    if (!bench_take_option(&options, argc, argv, &i)) bench_usage(argv[0], "[--size-mib N]");
  }
  if (options.quick) options.size_mib = 8;
  rounds = options.rounds;
  bytes = (uint64_t)kChannels * kBlock * sizeof(double);
  flushes = bench_flushes(options.size_mib, bytes);
  bytes *= flushes;

  for (int c = 0; c < kChannels; ++c) {
    blocks[c] = malloc(kBlock * sizeof(double));
    for (int k = 0; k < kBlock; ++k) blocks[c][k] = c * 1000.0 + k * 0.001;
  }
  bench_temp_path(raw_path, sizeof raw_path, "write_bench", ".raw");
  bench_temp_path(zarf_path, sizeof zarf_path, "write_bench", ".zarf");
  bench_print_setup(&options, "streaming write, 8 channels, large flushes (best of the rounds)");

  for (int r = 0; r < rounds; ++r) {
    double t = run_fwrite(raw_path, flushes, blocks);
    if (t < best_fwrite) best_fwrite = t;
    unlink(raw_path);
    t = run_zarf(zarf_path, flushes, blocks);
    if (t < best_zarf) best_zarf = t;
    bench_remove_file(zarf_path);
  }

  {
    double mb = (double)bytes / (1024.0 * 1024.0);
    printf("payload: %.0f MiB in %llu flushes of %d channels x %d doubles (best of %d)\n", mb,
           (unsigned long long)flushes, kChannels, kBlock, rounds);
    printf("fwrite : %8.1f MiB/s\n", mb / best_fwrite);
    printf("libzarf: %8.1f MiB/s\n", mb / best_zarf);
    printf("ratio  : %.3f\n", best_fwrite / best_zarf);
  }
  for (int c = 0; c < kChannels; ++c) free(blocks[c]);
  return 0;
}
