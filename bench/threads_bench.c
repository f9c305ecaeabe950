/*
 * Reading in parallel: 8 threads, each with its own read-only handle,
 * each reading a different channel of one file, beside 8 threads reading
 * one channel each of 8 files, and one thread reading one channel, in the
 * same run. Each thread reads its channel (V doubles) P times in chunks
 * into its own buffer. Figures: the speedup over one thread,
 * 8 x (one thread's time) / (the 8 threads' time). The files are in
 * memory; the machine's other load shows in the speedup of the 8 files.
 *
 *   threads_bench [--quick] [--rounds R] [--dir DIR] [--values V] [--passes P]
 */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bench_common.h"
#include "zarf.h"

enum { kThreads = 8, kChunk = 16384, kRuns = 3 };

typedef struct {
  uint64_t file, channel, values;
  int passes;
  double* buffer;
  double sum;
} reader;

typedef struct {
  reader one_file[kThreads], many_files[kThreads];
} threads_context;

static void* read_channel(void* argument) {
  reader* r = argument;
  for (int p = 0; p < r->passes; ++p) {
    for (uint64_t first = 0; first < r->values; first += kChunk) {
      uint64_t count = r->values - first < kChunk ? r->values - first : kChunk;
      CHECK(ZrfObjRawGet_NT(r->buffer, first, &count, r->file, r->channel, 1));
      r->sum += r->buffer[count - 1];
    }
  }
  return NULL;
}

static double read_in_threads(reader* readers, int threads) {
  pthread_t ids[kThreads];
  const double start = bench_now_seconds();
  for (int t = 0; t < threads; ++t) {
    if (pthread_create(&ids[t], NULL, read_channel, &readers[t]) != 0) bench_fail("pthread_create", 2);
  }
  for (int t = 0; t < threads; ++t) pthread_join(ids[t], NULL);
  return bench_now_seconds() - start;
}

static double one_thread(void* context) { return read_in_threads(((threads_context*)context)->one_file, 1); }
static double threads_one_file(void* context) {
  return read_in_threads(((threads_context*)context)->one_file, kThreads);
}
static double threads_many_files(void* context) {
  return read_in_threads(((threads_context*)context)->many_files, kThreads);
}

/* Writes `channels` channels of `values` doubles in flushes of kChunk values each. */
static void write_file(const char* path, int channels, uint64_t values) {
  uint64_t file = 0, object = 0;
  char channel_path[64];
  double* block = malloc(kChunk * sizeof *block);
  if (block == NULL) bench_fail("allocating the block", 2);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  for (uint64_t first = 0; first < values; first += kChunk) {
    const uint64_t count = values - first < kChunk ? values - first : kChunk;
    for (int c = 0; c < channels; ++c) {
      for (uint64_t k = 0; k < count; ++k) block[k] = (double)(first + k) + c;
      bench_channel_path(channel_path, sizeof channel_path, c);
      CHECK(ZrfObjCreateOrGetU_NT(channel_path, file, &object));
      CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, count, block, file, object));
    }
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
  free(block);
}

static void open_reader(reader* r, const char* path, int channel, uint64_t values, int passes) {
  char channel_path[64];
  uint32_t status = 0;
  r->values = values;
  r->passes = passes;
  r->sum = 0;
  r->buffer = calloc(kChunk, sizeof *r->buffer);
  if (r->buffer == NULL) bench_fail("allocating a buffer", 2);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_READ_ONLY, 0, ZRF_FORMAT_VERSION_4713, &r->file));
  CHECK(ZrfFileBufRead_NT(ZRF_READ_CHANNELS_ONLY, &status, r->file));
  bench_channel_path(channel_path, sizeof channel_path, channel);
  CHECK(ZrfFileBufGetObjIdFromPathU_NT(channel_path, r->file, &r->channel));
}

static void close_reader(reader* r) {
  CHECK(ZrfFileClose_NT(r->file));
  free(r->buffer);
}

int main(int argc, char** argv) {
  bench_options options;
  uint64_t values = 1 << 18; /* 2 MiB per channel: the 8 stay in the last level cache */
  int passes = 64;
  threads_context c;
  char path[4096], title[256], stem[64];
  const bench_run runs[kRuns] = {one_thread, threads_one_file, threads_many_files};
  double t[kRuns];

  bench_options_init(&options, BENCH_IN_MEMORY, 7);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--values") && i + 1 < argc) {
      values = strtoull(argv[++i], NULL, 10);
    } else if (!strcmp(argv[i], "--passes") && i + 1 < argc) {
      passes = atoi(argv[++i]);
    } else {
      bench_usage(argv[0], "[--values V] [--passes P]");
    }
  }
  if (options.quick) values = 100000, passes = 1;
  if (values == 0) values = 1;
  if (passes < 1) passes = 1;
  snprintf(title, sizeof title, "%d threads reading %llu doubles each, %d times, in chunks of %d", kThreads,
           (unsigned long long)values, passes, kChunk);
  bench_print_setup(&options, title);

  bench_temp_path(path, sizeof path, "threads_bench", ".zarf");
  write_file(path, kThreads, values);
  for (int t = 0; t < kThreads; ++t) open_reader(&c.one_file[t], path, t, values, passes);
  for (int t = 0; t < kThreads; ++t) {
    char own_path[4096];
    snprintf(stem, sizeof stem, "threads_bench_%d", t);
    bench_temp_path(own_path, sizeof own_path, stem, ".zarf");
    write_file(own_path, 1, values);
    open_reader(&c.many_files[t], own_path, 0, values, passes);
  }

  one_thread(&c); /* warms the page cache */
  bench_interleave(options.rounds, kRuns, runs, &c, t);
  bench_print_figure("one thread", t[0] * 1e3, "ms");
  bench_print_figure("8 threads, different channels of one file", t[1] * 1e3, "ms");
  bench_print_figure("8 threads on 8 files", t[2] * 1e3, "ms");
  bench_print_ratio("speedup, one file", kThreads * t[0] / t[1], ">= 5");
  bench_print_ratio("speedup, 8 files", kThreads * t[0] / t[2], NULL);
  for (int t = 0; t < kThreads; ++t) {
    if (c.one_file[t].sum != c.one_file[t].sum) bench_fail("the checksums", -1);
    close_reader(&c.one_file[t]);
    close_reader(&c.many_files[t]);
  }
  return 0;
}
