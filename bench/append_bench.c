/*
 * Many small appends, then one flush: N appends of one double each to one
 * channel, then a single flush into a new file, beside what the same work
 * costs a C program in the same run: the values appended one at a time to
 * a buffer that doubles when full, then written with one write(). Rounds
 * alternate which goes first; the figures are medians, per value. Two
 * sizes, N/10 and N, show whether the cost per value stays flat. The
 * files are in memory: this is about the library's buffers.
 *
 *   append_bench [--quick] [--rounds R] [--dir DIR] [--values N]
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

typedef struct {
  char path[4096], peer_path[4096];
  uint64_t values;
} append_context;

static double time_library(void* context) {
  const append_context* c = context;
  const char* path = c->path;
  const uint64_t values = c->values;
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

static double time_peer(void* context) {
  const append_context* c = context;
  const char* path = c->peer_path;
  const uint64_t values = c->values;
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

static void run(append_context* c, uint64_t values, int rounds) {
  const bench_run runs[2] = {time_library, time_peer};
  double t[2];
  c->values = values;
  bench_interleave(rounds, 2, runs, c, t);
  printf("  %llu appends of 1 double, then one flush\n", (unsigned long long)values);
  bench_print_figure("library", t[0] / (double)values * 1e9, "ns per value");
  bench_print_figure("C buffer doubling + write()", t[1] / (double)values * 1e9, "ns per value");
  bench_print_ratio("library / C", t[0] / t[1], NULL);
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t values = 100000;
  append_context c;

  bench_options_init(&options, BENCH_IN_MEMORY, 3);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--values") && i + 1 < argc) {
      values = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--values N]");
    }
  }
  if (options.quick) values = 1000;
  if (values < 10) values = 10;
  bench_temp_path(c.path, sizeof c.path, "append_bench", ".zarf");
  bench_temp_path(c.peer_path, sizeof c.peer_path, "append_bench_peer", ".bin");
  bench_print_setup(&options, "many appends of one value, then one flush (target <= 200 ns per value, flat)");
  run(&c, values / 10, options.rounds);
  run(&c, values, options.rounds);
  return 0;
}
