/*
 * Many small appends, then one flush: N appends of one double each to one
 * channel, then a single flush into a new file, beside what the same work
 * costs a C program in the same run: the values appended one at a time to
 * a buffer that doubles when full, then written with one write(). Rounds
 * alternate which goes first; the figures are medians, per value. Two
 * sizes, N/10 and N, show whether the cost per value stays flat.
 *
 *   append_bench [--values N] [--rounds R] [--dir DIR] [--quick]
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kMaxRounds = 101 };

static double time_library(const char* path, uint64_t values) {
  uint64_t file = 0, channel = 0;
  bench_remove_file(path);
  const double start = bench_now_seconds();
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfObjCreateOrGetU_NT("/'bench'/'c0'", file, &channel));
  for (uint64_t i = 0; i < values; ++i) {
    const double v = (double)i;
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, 1, &v, file, channel));
  }
  CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  CHECK(ZrfFileClose_NT(file));
  return bench_now_seconds() - start;
}

static double time_peer(const char* path, uint64_t values) {
  size_t capacity = 0, size = 0;
  double* buffer = NULL;
  unlink(path);
  const double start = bench_now_seconds();
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) bench_fail("creating the peer's file", 6);
  for (uint64_t i = 0; i < values; ++i) {
    if (size == capacity) {
      capacity = capacity ? 2 * capacity : 16;
      buffer = realloc(buffer, capacity * sizeof *buffer);
      if (buffer == NULL) bench_fail("growing the peer's buffer", 2);
    }
    buffer[size++] = (double)i;
  }
  if (write(fd, buffer, size * sizeof *buffer) != (ssize_t)(size * sizeof *buffer)) bench_fail("writing", 8);
  close(fd);
  free(buffer);
  return bench_now_seconds() - start;
}

static void run(const char* path, const char* peer_path, uint64_t values, int rounds) {
  double library[kMaxRounds], peer[kMaxRounds];
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      library[r] = time_library(path, values);
      peer[r] = time_peer(peer_path, values);
    } else {
      peer[r] = time_peer(peer_path, values);
      library[r] = time_library(path, values);
    }
  }
  const double t_library = bench_median(library, rounds) / (double)values;
  const double t_peer = bench_median(peer, rounds) / (double)values;
  printf("%llu appends of 1 double, then one flush (%d rounds, medians)\n", (unsigned long long)values, rounds);
  printf("  library             %9.1f ns per value\n", t_library * 1e9);
  printf("  C buffer + write()  %9.1f ns per value\n", t_peer * 1e9);
  printf("  library / C         %9.2f\n", t_library / t_peer);
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t values = 100000;
  int rounds = 11;
  char path[4096], peer_path[4096];

  bench_options_init(&options);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--values") && i + 1 < argc) {
      values = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--quick")) {
      values = 1000;
      rounds = 1;
    } else {
      fprintf(stderr, "usage: %s [--values N] [--rounds R] [--dir DIR] [--quick]\n", argv[0]);
      return 2;
    }
  }
  if (rounds < 1) rounds = 1;
  if (rounds > kMaxRounds) rounds = kMaxRounds;
  if (values < 10) values = 10;
  bench_temp_path(path, sizeof path, options.dir, "append_bench", ".zarf");
  bench_temp_path(peer_path, sizeof peer_path, options.dir, "append_bench_peer", ".bin");

  run(path, peer_path, values / 10, rounds);
  run(path, peer_path, values, rounds);
  bench_remove_file(path);
  unlink(peer_path);
  return 0;
}
