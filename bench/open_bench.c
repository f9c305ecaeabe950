/*
 * Opening a file of many small segments (10 doubles each, one segment per
 * flush), read-only, then closing it, two ways, each beside the least that
 * way must do, measured in the same run:
 *
 * - through its index file, beside one read of the whole index file, a
 *   decode of every lead-in in it and the reads, in the data file, of the
 *   segments the library compares with the index file (the first, the last
 *   and 8 spread evenly in between);
 * - without an index file (the open rebuilds it), beside a walk of the
 *   data file: a read of it in blocks of 1 MiB, a copy of every lead-in
 *   with its metadata, then one write() of what the index file holds.
 *
 * The files are in memory: this measures the library's own cost per
 * segment.
 *
 *   open_bench [--quick] [--rounds R] [--dir DIR] [--segments N] [--file PATH]
 *
 * --file opens the file at PATH (with its index file), writing it there
 * first when there is none, and keeps it: two builds of the library can
 * then be timed on the same file.
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kValues = 10, kLeadIn = 28, kSpread = 8, kNextOffset = 12, kMetaLength = 20, kRuns = 4, kBlock = 1 << 20 };

typedef struct {
  char path[4096], index_path[4200], walk_path[4200];
  uint64_t segments, checksum;
} open_context;

static uint64_t u64_at(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

static void read_exactly(int fd, void* buffer, uint64_t length, uint64_t pos) {
  if (pread(fd, buffer, length, (off_t)pos) != (ssize_t)length) bench_fail("reading the benchmark file", -2506);
}

static double library_open(void* context) {
  open_context* c = context;
  uint64_t file = 0;
  const double start = bench_now_seconds();
  CHECK(ZrfFileOpenExU_NT(c->path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileClose_NT(file));
  return bench_now_seconds() - start;
}

static double library_rebuild(void* context) {
  open_context* c = context;
  unlink(c->index_path);
  const double seconds = library_open(context);
  if (bench_file_size(c->index_path) == 0) bench_fail("rebuilding the index file", -1);
  return seconds;
}

/* The raw reads an open through the index cannot do without. */
static double index_limit(void* context) {
  open_context* c = context;
  static unsigned char header[1 << 16];
  const double start = bench_now_seconds();
  const uint64_t size = bench_file_size(c->index_path);
  uint64_t pos = 0, data_pos = 0, next_check = 0, checks = 0, last_pos = 0, last_length = 0;
  unsigned char* index = malloc(size + 1);
  const int index_fd = open(c->index_path, O_RDONLY), fd = open(c->path, O_RDONLY);
  if (index == NULL || index_fd < 0 || fd < 0) bench_fail("opening the benchmark file", 6);
  read_exactly(index_fd, index, size, 0);
  while (pos + kLeadIn <= size) {
    const uint64_t next = u64_at(index + pos + kNextOffset), meta = u64_at(index + pos + kMetaLength);
    const uint64_t length = kLeadIn + meta < sizeof header ? kLeadIn + meta : sizeof header;
    if (pos >= next_check) {
      read_exactly(fd, header, length, data_pos);
      c->checksum += header[length - 1];
      while (next_check <= pos && checks <= kSpread) next_check = size / (kSpread + 1) * ++checks;
      if (next_check <= pos) next_check = UINT64_MAX;
    }
    last_pos = data_pos;
    last_length = length;
    pos += kLeadIn + meta;
    data_pos += kLeadIn + next;
  }
  read_exactly(fd, header, last_length, last_pos);
  c->checksum += header[0];
  close(fd);
  close(index_fd);
  free(index);
  return bench_now_seconds() - start;
}

/* What a rebuild cannot do without: the data file read (in blocks of
 * 1 MiB, as a sequential walk reads it), every lead-in and its metadata
 * copied out, the index file written. */
static double walk_limit(void* context) {
  open_context* c = context;
  const double start = bench_now_seconds();
  const uint64_t size = bench_file_size(c->path);
  unsigned char* data = malloc(size ? size : 1);
  unsigned char* index = malloc(size ? size : 1);
  const int fd = open(c->path, O_RDONLY), out = open(c->walk_path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (data == NULL || index == NULL || fd < 0 || out < 0) bench_fail("opening the benchmark file", 6);
  for (uint64_t pos = 0; pos < size; pos += kBlock) {
    read_exactly(fd, data + pos, size - pos < kBlock ? size - pos : kBlock, pos);
  }
  uint64_t used = 0;
  for (uint64_t pos = 0; pos + kLeadIn <= size;) {
    const uint64_t next = u64_at(data + pos + kNextOffset), meta = u64_at(data + pos + kMetaLength);
    if (meta > size - pos - kLeadIn || next > size) bench_fail("walking the data file", -2503);
    memcpy(index + used, data + pos, kLeadIn + meta);
    used += kLeadIn + meta;
    pos += kLeadIn + next;
  }
  if (write(out, index, used) != (ssize_t)used) bench_fail("writing the index", 8);
  c->checksum += index[used - 1];
  close(out);
  close(fd);
  free(index);
  free(data);
  return bench_now_seconds() - start;
}

int main(int argc, char** argv) {
  bench_options options;
  open_context c = {.segments = 100000};
  const char* given = NULL;
  char title[4200];
  const bench_run runs[kRuns] = {library_open, index_limit, library_rebuild, walk_limit};
  double t[kRuns];

  bench_options_init(&options, BENCH_IN_MEMORY, 11);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--segments") && i + 1 < argc) {
      c.segments = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--file") && i + 1 < argc) {
      given = argv[++i];
    } else {
      bench_usage(argv[0], "[--segments N] [--file PATH]");
    }
  }
  if (options.quick) c.segments = 2000;
  if (c.segments == 0) c.segments = 1;
  if (given != NULL) {
    snprintf(c.path, sizeof c.path, "%s", given);
    if (bench_file_size(c.path) == 0) bench_write_segments(c.path, ZRF_FORMAT_VERSION_4712, c.segments, kValues);
    snprintf(title, sizeof title, "open of %s", given);
  } else {
    bench_temp_path(c.path, sizeof c.path, "open_bench", ".zarf");
    bench_write_segments(c.path, ZRF_FORMAT_VERSION_4712, c.segments, kValues);
    snprintf(title, sizeof title, "open, %llu segments of %d doubles", (unsigned long long)c.segments, kValues);
  }
  snprintf(c.index_path, sizeof c.index_path, "%s_index", c.path);
  bench_temp_path(c.walk_path, sizeof c.walk_path, "open_bench_walk", ".index");
  bench_print_setup(&options, title);

  library_open(&c); /* warms the page cache */
  bench_interleave(options.rounds, kRuns, runs, &c, t);
  bench_print_figure("library open via the index + close", t[0] * 1e3, "ms");
  bench_print_figure("raw index read + lead-in decode", t[1] * 1e3, "ms");
  bench_print_ratio("library / limit", t[0] / t[1], "<= 1.5");
  bench_print_figure("library open without index (rebuild) + close", t[2] * 1e3, "ms");
  bench_print_figure("walk of the data file + index write", t[3] * 1e3, "ms");
  bench_print_ratio("library / limit", t[2] / t[3], "<= 2");
  printf("  (checksum %llu)\n", (unsigned long long)c.checksum);
  if (given == NULL) bench_remove_file(c.path);
  return 0;
}
