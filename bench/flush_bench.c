/*
 * Creating a file in many small flushes: N flushes of 10 doubles to one
 * channel (versions 4712 and 4713), beside what the same bytes cost a C
 * program in the same run: one write() to the data file and one to the
 * index file per flush (none where the index file does not grow), of as
 * many bytes as that version's files grew by per flush. Also the read and write calls the library makes per flush.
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
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kValues = 10, kVersions = 2, kRuns = 2 * kVersions, kMaxBytes = 1 << 16 };

static const uint32_t kVersionOf[kVersions] = {ZRF_FORMAT_VERSION_4712, ZRF_FORMAT_VERSION_4713};

typedef struct {
  char path[4096], peer_path[4096], peer_index_path[4200];
  uint64_t flushes;
  uint64_t data_bytes[kVersions], index_bytes[kVersions]; /* per flush, for the peer */
  double calls[kVersions];                                /* the library's read and write calls per flush */
} flush_context;

static double library_create(const flush_context* c, uint32_t version) {
  bench_remove_file(c->path);
  const double start = bench_now_seconds();
  bench_write_segments(c->path, version, c->flushes, kValues);
  return bench_now_seconds() - start;
}

static double library_4712(void* context) { return library_create(context, ZRF_FORMAT_VERSION_4712); }
static double library_4713(void* context) { return library_create(context, ZRF_FORMAT_VERSION_4713); }

static double raw_writes(const flush_context* c, int v) {
  static unsigned char bytes[kMaxBytes];
  unlink(c->peer_path);
  unlink(c->peer_index_path);
  const double start = bench_now_seconds();
  const int data = open(c->peer_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int index = open(c->peer_index_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (data < 0 || index < 0) bench_fail("creating the peer's files", 6);
  for (uint64_t i = 0; i < c->flushes; ++i) {
    bytes[0] = (unsigned char)i;
    if (write(data, bytes, c->data_bytes[v]) != (ssize_t)c->data_bytes[v] ||
        (c->index_bytes[v] > 0 && write(index, bytes, c->index_bytes[v]) != (ssize_t)c->index_bytes[v])) {
      bench_fail("writing the peer's files", 8);
    }
  }
  close(index);
  close(data);
  return bench_now_seconds() - start;
}

static double raw_4712(void* context) { return raw_writes(context, 0); }
static double raw_4713(void* context) { return raw_writes(context, 1); }

/* Counts the read and write calls per flush of one untimed run, which also
 * sizes the peer's writes. */
static void measure_flushes(flush_context* c, int v) {
  char index_path[4200];
  const uint64_t before = bench_io_calls();
  library_create(c, kVersionOf[v]);
  c->calls[v] = (double)(bench_io_calls() - before) / (double)c->flushes;
  snprintf(index_path, sizeof index_path, "%s_index", c->path);
  c->data_bytes[v] = bench_file_size(c->path) / c->flushes;
  c->index_bytes[v] = bench_file_size(index_path) / c->flushes;
  if (c->data_bytes[v] > kMaxBytes || c->index_bytes[v] > kMaxBytes) bench_fail("sizing the peer's writes", -1);
}

int main(int argc, char** argv) {
  bench_options options;
  flush_context c = {.flushes = 100000};
  const bench_run runs[kRuns] = {library_4712, raw_4712, library_4713, raw_4713};
  double t[kRuns];
  char title[256], label[128];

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

  for (int v = 0; v < kVersions; ++v) measure_flushes(&c, v);
  bench_interleave(options.rounds, kRuns, runs, &c, t);
  for (int v = 0; v < kVersions; ++v) {
    const double n = (double)c.flushes;
    printf("  version %u; the peer writes %llu + %llu bytes per flush\n", (unsigned)kVersionOf[v],
           (unsigned long long)c.data_bytes[v], (unsigned long long)c.index_bytes[v]);
    bench_print_figure("library", n / t[2 * v] / 1e3, "k flushes/s");
    bench_print_figure("raw write() per flush", n / t[2 * v + 1] / 1e3, "k flushes/s");
    bench_print_ratio("library / raw (throughput)", t[2 * v + 1] / t[2 * v], ">= 0.7");
    snprintf(label, sizeof label, "(raw: %d)", c.index_bytes[v] > 0 ? 2 : 1);
    bench_print_figure("library read + write calls per flush", c.calls[v], label);
  }
  return 0;
}
