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

/* Times the same blocks of doubles written through plain stdio and through the library, then
   prints both throughputs and their ratio. main fills one write_context with the paths, the flush
   count and the blocks, and both runs only read it, so they write equal payloads. The *_once
   wrappers pair a timed run with the removal of its file, and bench_interleave receives them as
   callbacks with that context. */
enum { kChannels = 8, kBlock = 1000 };

typedef struct {
  char raw_path[4096], zarf_path[4096];
  uint64_t flushes;
  double* blocks[kChannels];
} write_context;

/* The baseline: the clock covers opening, writing, syncing and closing, so the cost of reaching
   the disk counts too. Blocks go out in channel order within each flush, as in run_zarf. */
static double run_fwrite(void* context) {
  const write_context* w = context;
  const char* path = w->raw_path;
  const uint64_t flushes = w->flushes;
  double* const* blocks = w->blocks;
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
  /* The order matters: fsync covers only what the kernel already holds, so stdio's own buffer has
     to be emptied first. */
  fflush(f);
  fsync(fileno(f));
  fclose(f);
  return bench_now_seconds() - start;
}

static double run_zarf(void* context) {
  const write_context* w = context;
  const char* path = w->zarf_path;
  const uint64_t flushes = w->flushes;
  double* const* blocks = w->blocks;
  char paths[kChannels][32];
  uint64_t file = 0;
  uint64_t object = 0;
  int32_t rc;
  double start = bench_now_seconds();
  /* Formatted once ahead of the loop, so the repeated lookups below reuse the strings. */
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

static double fwrite_once(void* context) {
  const double seconds = run_fwrite(context);
  /* Removal comes after the elapsed time was taken, so it does not count towards the result. */
  unlink(((write_context*)context)->raw_path);
  return seconds;
}

static double zarf_once(void* context) {
  const double seconds = run_zarf(context);
  bench_remove_file(((write_context*)context)->zarf_path);
  return seconds;
}

int main(int argc, char** argv) {
  bench_options options;
  write_context w;
  const bench_run runs[2] = {fwrite_once, zarf_once};
  double t[2];

  bench_options_init(&options, BENCH_ON_DISK, 3);
  for (int i = 1; i < argc; ++i) {
    if (!bench_take_option(&options, argc, argv, &i)) bench_usage(argv[0], "[--size-mib N]");
  }
  /* Applied after parsing, so quick mode overrides a size given on the command line. */
  if (options.quick) options.size_mib = 8;
  /* 8 * 1000 * 8 = 64000 bytes with 8-byte doubles. */
  const uint64_t bytes_per_flush = (uint64_t)kChannels * kBlock * sizeof(double);
  w.flushes = bench_flushes(options.size_mib, bytes_per_flush);
  for (int c = 0; c < kChannels; ++c) {
    w.blocks[c] = malloc(kBlock * sizeof(double));
    if (w.blocks[c] == NULL) bench_fail("allocating the blocks", 2);
    /* Channels never share a value: channel 3 runs from 3000.0 to 3000.999. */
    for (int k = 0; k < kBlock; ++k) w.blocks[c][k] = c * 1000.0 + k * 0.001;
  }
  bench_temp_path(w.raw_path, sizeof w.raw_path, "write_bench", ".raw");
  bench_temp_path(w.zarf_path, sizeof w.zarf_path, "write_bench", ".zarf");
  bench_print_setup(&options, "streaming write, 8 channels x 1000 doubles per flush, forced to disk at the end");
  bench_interleave(options.rounds, 2, runs, &w, t);

  /* Computed from the whole flushes written, not the requested size: 100 flushes make 6400000
     bytes, about 6.1 MiB. */
  const double mib = (double)(w.flushes * bytes_per_flush) / (1024.0 * 1024.0);
  printf("  %.0f MiB in %llu flushes\n", mib, (unsigned long long)w.flushes);
  bench_print_figure("library", mib / t[1], "MiB/s");
  bench_print_figure("fwrite() of the same blocks", mib / t[0], "MiB/s");
  /* The size cancels out, leaving the times inverted: 2 s for fwrite and 4 s for the library give
     0.5, so above 1 the library is faster. */
  bench_print_ratio("library / fwrite (throughput)", t[0] / t[1], NULL);
  for (int c = 0; c < kChannels; ++c) free(w.blocks[c]);
  return 0;
}
