/*
 * Defragmentation throughput: a file written in flushes of 1000 values per
 * channel is defragmented, and the same file is copied with a plain
 * read/write loop in the same run. Both end with the data forced to disk.
 *
 *   defrag_bench [--size-mib N] [--dir DIR] [--channels C] [--version V]
 *
 * The default is a 1 GiB file of version 4712, which gets one segment per
 * flush, in four channels of doubles.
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

enum { kBlock = 1000, kMaxChannels = 64, kCopyBuffer = 1 << 20 };

/* Gives 0 when stat fails, so a missing file shows up as size 0 instead of ending the run. */
static uint64_t size_of(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (uint64_t)st.st_size : 0;
}

/* Needs channels within 1..kMaxChannels, which main enforces, because the path table has a fixed
   number of rows. The file is closed on return, ready for run_copy and run_defrag. */
static void write_file(const char* path, uint32_t version, int channels, uint64_t flushes) {
  char paths[kMaxChannels][32];
  double block[kBlock];
  uint64_t file = 0;
  uint64_t object = 0;
  int32_t rc;
  rc = ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, version, &file);
  if (rc) bench_fail("ZrfFileOpenExU", rc);
  rc = ZrfObjCreateOrGetU_NT("/'bench'", file, &object);
  if (rc) bench_fail("ZrfObjCreateOrGetU", rc);
  for (int c = 0; c < channels; ++c) bench_channel_path(paths[c], sizeof paths[c], c);
  for (uint64_t i = 0; i < flushes; ++i) {
    for (int c = 0; c < channels; ++c) {
      /* Values count up across flushes and each channel is shifted by half a unit: flush 2,
         channel 1, k = 5 gives 2005.5. */
      for (int k = 0; k < kBlock; ++k) block[k] = (double)i * kBlock + k + c * 0.5;
      /* Ids of the handle's view can lapse after a flush: look them up again. */
      rc = ZrfObjCreateOrGetU_NT(paths[c], file, &object);
      if (rc) bench_fail("ZrfObjCreateOrGetU", rc);
      rc = ZrfObjRawSet_NT(ZRF_TYPE_F64, kBlock, block, file, object);
      if (rc) bench_fail("ZrfObjRawSet", rc);
    }
    /* Flushing after the inner loop puts one block of every channel into each flush, the unit main
       sized the flush count for. */
    rc = ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file);
    if (rc) bench_fail("ZrfFileBufFlush", rc);
  }
  rc = ZrfFileClose_NT(file);
  if (rc) bench_fail("ZrfFileClose", rc);
}

static double run_copy(const char* from, const char* to) {
  /* Static keeps the 1 MiB buffer off the stack. */
  static char buffer[kCopyBuffer];
  double start = bench_now_seconds();
  int in = open(from, O_RDONLY);
  int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ssize_t got;
  if (in < 0 || out < 0) {
    perror("open");
    exit(1);
  }
  while ((got = read(in, buffer, sizeof buffer)) > 0) {
    ssize_t done = 0;
    /* write may take fewer bytes than asked, so the rest is sent again from offset done. A result
       of 0 counts as failure, which keeps the loop from spinning. */
    while (done < got) {
      ssize_t put = write(out, buffer + done, (size_t)(got - done));
      if (put <= 0) {
        perror("write");
        exit(1);
      }
      done += put;
    }
  }
  if (got < 0) {
    perror("read");
    exit(1);
  }
  /* Runs before the end time is taken, so the cost of reaching the disk is part of the copy's
     time. */
  fsync(out);
  close(out);
  close(in);
  return bench_now_seconds() - start;
}

static double run_defrag(const char* path, const char* work) {
  double start = bench_now_seconds();
  int32_t rc = ZrfFileDefragmentU_NT(path, work);
  if (rc) bench_fail("ZrfFileDefragmentU", rc);
  return bench_now_seconds() - start;
}

int main(int argc, char** argv) {
  bench_options options;
  uint32_t version = ZRF_FORMAT_VERSION_4712;
  int channels = 4;
  char zarf_path[4096], copy_path[4200], work_path[4200];
  uint64_t flushes, before, after;
  double t_copy, t_defrag, mb;

  bench_options_init(&options);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--channels") && i + 1 < argc) {
      channels = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--version") && i + 1 < argc) {
      version = (uint32_t)strtoul(argv[++i], NULL, 10);
    } else {
      fprintf(stderr, "usage: %s [--size-mib N] [--dir DIR] [--channels C] [--version V]\n", argv[0]);
      return 2;
    }
  }
  /* atoi yields 0 for text that is not a number, so such a value ends up as one channel. */
  if (channels < 1) channels = 1;
  if (channels > kMaxChannels) channels = kMaxChannels;
  /* With 4 channels a flush holds 4 * 1000 * 8 = 32000 bytes, so 1024 MiB takes 33555 flushes. */
  flushes = bench_flushes(options.size_mib, (uint64_t)channels * kBlock * sizeof(double));
  /* A size of 0 would leave the file without any values to copy or defragment. */
  if (flushes == 0) flushes = 1;

  bench_temp_path(zarf_path, sizeof zarf_path, options.dir, "defrag_bench", ".zarf");
  snprintf(copy_path, sizeof copy_path, "%s.copy", zarf_path);
  snprintf(work_path, sizeof work_path, "%s.work", zarf_path);

  write_file(zarf_path, version, channels, flushes);
  /* The size and the copy must both be taken before run_defrag, which changes the file under the
     same path; otherwise the copy would read the defragmented file. */
  before = size_of(zarf_path);
  t_copy = run_copy(zarf_path, copy_path);
  unlink(copy_path);
  t_defrag = run_defrag(zarf_path, work_path);
  after = size_of(zarf_path);
  bench_remove_file(zarf_path);

  /* Both rates use the size before defragmentation, so they differ only by the measured times. */
  mb = (double)before / (1024.0 * 1024.0);
  printf("file   : %.0f MiB in %llu flushes of %d channels x %d doubles, version %u; %.0f MiB after\n", mb,
         (unsigned long long)flushes, channels, kBlock, (unsigned)version, (double)after / (1024.0 * 1024.0));
  printf("copy   : %8.1f MiB/s (%.2f s)\n", mb / t_copy, t_copy);
  printf("defrag : %8.1f MiB/s (%.2f s)\n", mb / t_defrag, t_defrag);
  /* Above 1 means defragmenting was faster than copying; a 2 s copy against a 4 s defragmentation
     gives 0.500. */
  printf("ratio  : %.3f\n", t_copy / t_defrag);
  return 0;
}
