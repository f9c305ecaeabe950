/*
 * Creating a file in many small flushes: N flushes of 10 doubles to one
 * channel (versions 4712 and 4713), beside what the same bytes cost a C
 * program in the same run: one write() to the data file and one to the
 * index file per flush, of as many bytes as the library's files grew by
 * per flush. Also the read and write calls the library makes per flush.
 * The files are on disk (they are what acquisition software writes); no
 * run forces them there.
 *
 *   flush_bench [--quick] [--rounds R] [--dir DIR] [--flushes N]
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

enum { kValues = 10, kRuns = 3, kMaxBytes = 1 << 16 };

typedef struct {
  char path[4096], peer_path[4096], peer_index_path[4200];
  uint64_t flushes, data_bytes, index_bytes; /* per flush, for the peer */
} flush_context;

static uint64_t size_of(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (uint64_t)st.st_size : 0;
}

static double library_create(const flush_context* c, uint32_t version) {
  bench_remove_file(c->path);
  const double start = bench_now_seconds();
  bench_write_segments(c->path, version, c->flushes, kValues);
  return bench_now_seconds() - start;
}

static double library_4712(void* context) { return library_create(context, ZRF_FORMAT_VERSION_4712); }
static double library_4713(void* context) { return library_create(context, ZRF_FORMAT_VERSION_4713); }

static double raw_writes(void* context) {
  const flush_context* c = context;
  static unsigned char bytes[kMaxBytes];
  unlink(c->peer_path);
  unlink(c->peer_index_path);
  const double start = bench_now_seconds();
  const int data = open(c->peer_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int index = open(c->peer_index_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (data < 0 || index < 0) bench_fail("creating the peer's files", 6);
  for (uint64_t i = 0; i < c->flushes; ++i) {
    bytes[0] = (unsigned char)i;
    if (write(data, bytes, c->data_bytes) != (ssize_t)c->data_bytes ||
        write(index, bytes, c->index_bytes) != (ssize_t)c->index_bytes) {
      bench_fail("writing the peer's files", 8);
    }
  }
  close(index);
  close(data);
  return bench_now_seconds() - start;
}

/* Read and write calls per flush of one untimed run, which also sizes the
 * peer's writes. */
static double calls_per_flush(flush_context* c, uint32_t version) {
  char index_path[4200];
  const uint64_t before = bench_io_calls();
  library_create(c, version);
  const double calls = (double)(bench_io_calls() - before) / (double)c->flushes;
  snprintf(index_path, sizeof index_path, "%s_index", c->path);
  c->data_bytes = size_of(c->path) / c->flushes;
  c->index_bytes = size_of(index_path) / c->flushes;
  if (c->data_bytes > kMaxBytes || c->index_bytes > kMaxBytes) bench_fail("sizing the peer's writes", -1);
  return calls;
}

int main(int argc, char** argv) {
  bench_options options;
  flush_context c = {.flushes = 100000};
  const bench_run runs[kRuns] = {library_4712, library_4713, raw_writes};
  double t[kRuns], calls[2];
  char title[256];

  bench_options_init(&options, BENCH_ON_DISK, 7);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--flushes") && i + 1 < argc) {
      c.flushes = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--flushes N]");
    }
  }
  if (options.quick) c.flushes = 2000;
  if (c.flushes == 0) c.flushes = 1;
  bench_temp_path(c.path, sizeof c.path, "flush_bench", ".zarf");
  bench_temp_path(c.peer_path, sizeof c.peer_path, "flush_bench_peer", ".bin");
  bench_temp_path(c.peer_index_path, sizeof c.peer_index_path, "flush_bench_peer", ".index");
  snprintf(title, sizeof title, "create: %llu flushes of %d doubles", (unsigned long long)c.flushes, kValues);
  bench_print_setup(&options, title);

  calls[1] = calls_per_flush(&c, ZRF_FORMAT_VERSION_4713);
  calls[0] = calls_per_flush(&c, ZRF_FORMAT_VERSION_4712); /* the peer writes as much as 4712 */
  bench_interleave(options.rounds, kRuns, runs, &c, t);
  const double n = (double)c.flushes;
  printf("  (the peer writes %llu + %llu bytes per flush)\n", (unsigned long long)c.data_bytes,
         (unsigned long long)c.index_bytes);
  bench_print_figure("library, version 4712", n / t[0] / 1e3, "k flushes/s");
  bench_print_figure("library, version 4713", n / t[1] / 1e3, "k flushes/s");
  bench_print_figure("raw write() to both files per flush", n / t[2] / 1e3, "k flushes/s");
  bench_print_ratio("library / raw, 4712 (throughput)", t[2] / t[0], ">= 0.7");
  bench_print_ratio("library / raw, 4713 (throughput)", t[2] / t[1], ">= 0.7");
  bench_print_figure("library read + write calls per flush, 4712", calls[0], "(raw: 2)");
  bench_print_figure("library read + write calls per flush, 4713", calls[1], "(raw: 2)");
  return 0;
}
