#define _POSIX_C_SOURCE 200809L
#include "bench_common.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

double bench_now_seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

void bench_fail(const char* what, int32_t code) {
  fprintf(stderr, "%s failed with code %d\n", what, (int)code);
  exit(1);
}

void bench_options_init(bench_options* options) {
  options->size_mib = 1024;
  options->dir = getenv("TMPDIR");
  if (!options->dir || !*options->dir) options->dir = "/tmp";
}

int bench_take_option(bench_options* options, int argc, char** argv, int* i) {
  if (!strcmp(argv[*i], "--size-mib") && *i + 1 < argc) {
    options->size_mib = strtoull(argv[++*i], NULL, 10);
  } else if (!strcmp(argv[*i], "--dir") && *i + 1 < argc) {
    options->dir = argv[++*i];
  } else {
    return 0;
  }
  return 1;
}

uint64_t bench_flushes(uint64_t size_mib, uint64_t bytes_per_flush) {
  return (size_mib * 1024 * 1024 + bytes_per_flush - 1) / bytes_per_flush;
}

void bench_temp_path(char* out, size_t size, const char* dir, const char* stem, const char* suffix) {
  snprintf(out, size, "%s/%s_%d%s", dir, stem, (int)getpid(), suffix);
}

void bench_remove_file(const char* path) {
  char index_path[4200];
  snprintf(index_path, sizeof index_path, "%s_index", path);
  unlink(path);
  unlink(index_path);
}

void bench_channel_path(char* out, size_t size, int c) {
  snprintf(out, size, "/'bench'/'ch%d'", c);
}

static int compare_doubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

double bench_median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, compare_doubles);
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
