/*
 * Maintenance of a fragmented file: a file of many small segments (version
 * 4712, one segment per flush of 4 channels x 256 doubles, 8 KiB) is
 * defragmented, and converted to version 4713, beside a copy of the same
 * file with a read()/write() loop of 1 MiB blocks and fsync(), in the same
 * run. Each round works on a fresh copy of the file made beforehand (not
 * timed). The files are on disk.
 *
 *   maint_bench [--quick] [--rounds R] [--dir DIR] [--size-mib N]
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kChannels = 4, kBlock = 256, kCopyBuffer = 1 << 20, kRuns = 3, kQuickMib = 8 };

typedef struct {
  char path[4096], index_path[4200], copy_path[4096], copy_index_path[4200], work_path[4096];
} maint_context;

static void write_file(const char* path, uint64_t flushes) {
  char paths[kChannels][32];
  double block[kBlock];
  uint64_t file = 0, object = 0;
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4712, &file));
  for (int c = 0; c < kChannels; ++c) bench_channel_path(paths[c], sizeof paths[c], c);
  for (uint64_t i = 0; i < flushes; ++i) {
    for (int c = 0; c < kChannels; ++c) {
      for (int k = 0; k < kBlock; ++k) block[k] = (double)i * kBlock + k + c * 0.5;
      /* Ids of the handle's view can lapse after a flush: look them up again. */
      CHECK(ZrfObjCreateOrGetU_NT(paths[c], file, &object));
      CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, object));
    }
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
}

/* Copies with 1 MiB reads and writes, then forces the copy to disk. */
static void copy_file(const char* from, const char* to) {
  static char buffer[kCopyBuffer];
  const int in = open(from, O_RDONLY), out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ssize_t got;
  if (in < 0 || out < 0) bench_fail("opening the copy", 6);
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
    for (ssize_t done = 0, put; done < got; done += put) {
      put = write(out, buffer + done, (size_t)(got - done));
      if (put <= 0) bench_fail("writing the copy", 8);
    }
  }
  if (got < 0 || fsync(out) != 0) bench_fail("reading or syncing the copy", 8);
  close(out);
  close(in);
}

static double copy_limit(void* context) {
  const maint_context* c = context;
  const double start = bench_now_seconds();
  copy_file(c->path, c->copy_path);
  const double seconds = bench_now_seconds() - start;
  unlink(c->copy_path);
  return seconds;
}

/* A fresh copy of the fragmented file (and its index file) to work on. */
static void prepare_copy(const maint_context* c) {
  copy_file(c->path, c->copy_path);
  copy_file(c->index_path, c->copy_index_path);
}

static double defragment(void* context) {
  const maint_context* c = context;
  prepare_copy(c);
  const double start = bench_now_seconds();
  CHECK(ZrfFileDefragmentU_NT(c->copy_path, c->work_path));
  const double seconds = bench_now_seconds() - start;
  bench_remove_file(c->copy_path);
  return seconds;
}

static double convert(void* context) {
  const maint_context* c = context;
  uint32_t version = 0;
  prepare_copy(c);
  const double start = bench_now_seconds();
  CHECK(ZrfFileFormatConvertU_NT(c->copy_path, c->work_path, ZRF_FORMAT_VERSION_4713, NULL));
  const double seconds = bench_now_seconds() - start;
  CHECK(ZrfFileVersionGetU_NT(c->copy_path, &version));
  if (version != ZRF_FORMAT_VERSION_4713) bench_fail("converting", (int32_t)version);
  bench_remove_file(c->copy_path);
  return seconds;
}

int main(int argc, char** argv) {
  bench_options options;
  maint_context c;
  const bench_run runs[kRuns] = {defragment, convert, copy_limit};
  char title[256];
  double t[kRuns];

  bench_options_init(&options, BENCH_ON_DISK, 3);
  for (int i = 1; i < argc; ++i) {
    if (!bench_take_option(&options, argc, argv, &i)) bench_usage(argv[0], "[--size-mib N]");
  }
  if (options.quick) options.size_mib = kQuickMib;
  const uint64_t flushes = bench_flushes(options.size_mib, (uint64_t)kChannels * kBlock * sizeof(double));
  bench_temp_path(c.path, sizeof c.path, "maint_bench", ".zarf");
  snprintf(c.index_path, sizeof c.index_path, "%s_index", c.path);
  bench_temp_path(c.copy_path, sizeof c.copy_path, "maint_bench_copy", ".zarf");
  snprintf(c.copy_index_path, sizeof c.copy_index_path, "%s_index", c.copy_path);
  bench_temp_path(c.work_path, sizeof c.work_path, "maint_bench_work", ".zarf");
  write_file(c.path, flushes);
  const double mib = (double)bench_file_size(c.path) / (1024.0 * 1024.0);
  snprintf(title, sizeof title, "maintenance of %.0f MiB in %llu segments of %d channels x %d doubles, version 4712",
           mib, (unsigned long long)flushes, kChannels, kBlock);
  bench_print_setup(&options, title);

  bench_interleave(options.rounds, kRuns, runs, &c, t);
  bench_print_figure("library defragment", t[0], "s");
  bench_print_figure("library convert 4712 -> 4713", t[1], "s");
  bench_print_figure("copy (1 MiB read/write) + fsync", t[2], "s");
  bench_print_ratio("defragment / copy", t[0] / t[2], "<= 1.3");
  bench_print_ratio("convert / copy", t[1] / t[2], "<= 1.3");
  bench_remove_file(c.path);
  return 0;
}
