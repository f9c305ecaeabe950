/*
 * Opening a file through its index file: a file of many small segments
 * (10 doubles each, one segment per flush) is opened read-only and closed
 * again, beside the least any open through the index must read in the same
 * run: the whole index file, and the lead-in and metadata, in the data file,
 * of the segments the library compares with the index file (the first, the
 * last and 8 spread evenly in between). Rounds alternate which goes first;
 * the figures are medians. The files come from the page cache, so this
 * measures the library's own cost per segment.
 *
 *   open_bench [--segments N] [--rounds R] [--dir DIR] [--file PATH]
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
#include <sys/stat.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

enum { kValues = 10, kLeadIn = 28, kSpread = 8, kMaxRounds = 101 };

/* Version 4712 writes a segment per flush. */
static void write_file(const char* path, uint64_t segments) {
  uint64_t file = 0, object = 0;
  double block[kValues];
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4712, &file));
  for (uint64_t i = 0; i < segments; ++i) {
    for (int k = 0; k < kValues; ++k) block[k] = (double)(i * kValues + k);
    CHECK(ZrfObjCreateOrGetU_NT("/'bench'/'c0'", file, &object));
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, kValues, block, file, object));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
}

static double time_library_open(const char* path) {
  uint64_t file = 0;
  const double start = bench_now_seconds();
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &file));
  CHECK(ZrfFileClose_NT(file));
  return bench_now_seconds() - start;
}

static uint64_t u64_at(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

static unsigned char* read_whole(const char* path, uint64_t* size) {
  struct stat st;
  int fd = open(path, O_RDONLY);
  unsigned char* bytes;
  uint64_t got = 0;
  if (fd < 0 || fstat(fd, &st) != 0) bench_fail("opening the index file", 6);
  *size = (uint64_t)st.st_size;
  bytes = malloc(*size + 1);
  while (got < *size) {
    ssize_t n = read(fd, bytes + got, *size - got);
    if (n <= 0) bench_fail("reading the index file", -2506);
    got += (uint64_t)n;
  }
  close(fd);
  return bytes;
}

/* Reads the header of the data file segment at data_pos. */
static void read_header(int fd, uint64_t data_pos, uint64_t length, unsigned char* buffer) {
  if (pread(fd, buffer, length, (off_t)data_pos) != (ssize_t)length) bench_fail("reading a data lead-in", -2506);
}

/* The raw reads an open through the index cannot do without. */
static double time_limit(const char* path, const char* index_path, uint64_t* checksum) {
  static unsigned char header[1 << 16];
  const double start = bench_now_seconds();
  uint64_t size = 0, pos = 0, data_pos = 0, next_check = 0, checks = 0;
  uint64_t last_pos = 0, last_length = 0;
  unsigned char* index = read_whole(index_path, &size);
  int fd = open(path, O_RDONLY);
  if (fd < 0) bench_fail("opening the data file", 6);
  while (pos + kLeadIn <= size) {
    const uint64_t next = u64_at(index + pos + 12), meta = u64_at(index + pos + 20);
    const uint64_t length = kLeadIn + meta < sizeof header ? kLeadIn + meta : sizeof header;
    if (pos >= next_check) {
      read_header(fd, data_pos, length, header);
      *checksum += header[length - 1];
      while (next_check <= pos && checks <= kSpread) next_check = size / (kSpread + 1) * ++checks;
      if (next_check <= pos) next_check = UINT64_MAX;
    }
    last_pos = data_pos;
    last_length = length;
    pos += kLeadIn + meta;
    data_pos += kLeadIn + next;
  }
  read_header(fd, last_pos, last_length, header);
  *checksum += header[0];
  close(fd);
  free(index);
  return bench_now_seconds() - start;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, compare);
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t segments = 100000, checksum = 0;
  int rounds = 11;
  const char* given = NULL;
  char path[4096], index_path[4200];
  double library[kMaxRounds], limit[kMaxRounds];

  bench_options_init(&options);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--segments") && i + 1 < argc) {
      segments = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) {
      rounds = atoi(argv[++i]);
    } else if (!strcmp(argv[i], "--file") && i + 1 < argc) {
      given = argv[++i];
    } else {
      fprintf(stderr, "usage: %s [--segments N] [--rounds R] [--dir DIR] [--file PATH]\n", argv[0]);
      return 2;
    }
  }
  if (rounds < 1) rounds = 1;
  if (rounds > kMaxRounds) rounds = kMaxRounds;
  if (segments == 0) segments = 1;
  if (given != NULL) {
    struct stat st;
    snprintf(path, sizeof path, "%s", given);
    if (stat(path, &st) != 0) write_file(path, segments);
  } else {
    bench_temp_path(path, sizeof path, options.dir, "open_bench", ".zarf");
    write_file(path, segments);
  }
  snprintf(index_path, sizeof index_path, "%s_index", path);

  time_library_open(path); /* warms the page cache */
  for (int r = 0; r < rounds; ++r) {
    if (r % 2 == 0) {
      library[r] = time_library_open(path);
      limit[r] = time_limit(path, index_path, &checksum);
    } else {
      limit[r] = time_limit(path, index_path, &checksum);
      library[r] = time_library_open(path);
    }
  }
  const double t_library = median(library, rounds), t_limit = median(limit, rounds);
  if (given != NULL) {
    printf("open via the index of %s (%d rounds, medians)\n", given, rounds);
  } else {
    printf("open via the index, %llu segments of %d doubles (%d rounds, medians)\n", (unsigned long long)segments,
           kValues, rounds);
  }
  printf("  library open + close      %9.3f ms\n", t_library * 1e3);
  printf("  raw index + sampled reads %9.3f ms  (checksum %llu)\n", t_limit * 1e3, (unsigned long long)checksum);
  printf("  library / limit           %9.2f\n", t_library / t_limit);
  if (given == NULL) bench_remove_file(path);
  return 0;
}
