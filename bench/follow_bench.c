/*
 * Following a growing file from another process: a file holding P values
 * in P flushes (10 000 by default: a recording under way) is opened by a
 * writer process that flushes one double, the time it took before the
 * flush, every millisecond; this
 * process follows the file the documented way (docs/api.md, "Following a
 * growing file": open read-only, take the channel in, read from the count
 * reached, close) and pauses a millisecond between looks. Beside it, in
 * the same run, a raw writer appends the same doubles with write() and a
 * raw follower looks with fstat() and pread(). Figures: the median time
 * from the writer's clock reading to the follower seeing the value (the
 * clock is the machine's), and the follower's CPU time per wall time;
 * versions 4712 and 4713. The files are in memory: this is about the
 * follower's cost, not the disk.
 *
 *   follow_bench [--quick] [--rounds R] [--dir DIR] [--seconds S] [--prefill P]
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "bench_common.h"
#include "zarf.h"

static const double kPeriod = 1e-3; /* the writer's flushes and the follower's pauses */
static const char kChannel[] = "/'bench'/'c0'";
enum { kBlock = 4096, kChildSlack = 10 };

typedef struct {
  char path[4096], raw_path[4096];
  uint32_t version;
  double seconds;
  uint64_t prefill;  /* values in the file before the writer starts */
  double* latencies; /* room for every value the writer writes: the one after the prefill first */
  uint64_t capacity;
  double cpu[2][bench_max_rounds]; /* library, raw: CPU per wall time of each round */
  int cpu_count[2];
} follow_context;

static void sleep_until(double when) {
  struct timespec ts;
  ts.tv_sec = (time_t)when;
  ts.tv_nsec = (long)((when - (double)ts.tv_sec) * 1e9);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL);
}

static void sleep_for(double seconds) { sleep_until(bench_now_seconds() + seconds); }

/* The writer: a value every period until the time is up, each made
 * visible to other processes at once; says when the first is there. */
static void library_writer(const follow_context* c, int ready) {
  uint64_t file = 0, channel = 0;
  CHECK(ZrfFileOpenExU_NT(c->path, ZRF_OPEN_MODE_OPEN, 0, c->version, &file));
  const double start = bench_now_seconds();
  for (uint64_t k = 0; bench_now_seconds() < start + c->seconds; ++k) {
    sleep_until(start + (double)k * kPeriod);
    const double now = bench_now_seconds();
    CHECK(ZrfObjCreateOrGetU_NT(kChannel, file, &channel));
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, 1, &now, file, channel));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL_TO_DISK, file));
    if (k == 0 && write(ready, "", 1) != 1) _exit(1);
  }
  CHECK(ZrfFileClose_NT(file));
}

static void raw_writer(const follow_context* c, int ready) {
  const int fd = open(c->raw_path, O_WRONLY | O_APPEND);
  if (fd < 0) _exit(1);
  const double start = bench_now_seconds();
  for (uint64_t k = 0; bench_now_seconds() < start + c->seconds; ++k) {
    sleep_until(start + (double)k * kPeriod);
    const double now = bench_now_seconds();
    if (write(fd, &now, sizeof now) != sizeof now) _exit(1);
    if (k == 0 && write(ready, "", 1) != 1) _exit(1);
  }
  close(fd);
}

/* Values first .. first + count - 1 were seen now. */
static void note_latencies(follow_context* c, uint64_t first, const double* values, uint64_t count) {
  const double now = bench_now_seconds();
  for (uint64_t k = 0; k < count && first + k - c->prefill < c->capacity; ++k) {
    c->latencies[first + k - c->prefill] = now - values[k];
  }
}

/* The files as the writer finds them. */
static void prefill(const follow_context* c, int raw) {
  if (!raw) {
    bench_write_segments(c->path, c->version, c->prefill, 1);
    return;
  }
  const int fd = open(c->raw_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (uint64_t k = 0; fd >= 0 && k < c->prefill; ++k) {
    const double value = (double)k;
    if (write(fd, &value, sizeof value) != sizeof value) bench_fail("writing the raw file", 8);
  }
  if (fd < 0 || close(fd) != 0) bench_fail("creating the raw file", 6);
}

/* One look the documented way; stores the latency of each new value. */
static void library_look(follow_context* c, uint64_t* seen) {
  uint64_t file = 0, channel = ZRF_OBJ_NONE, total = ZRF_COUNT_UNLIMITED, count;
  uint32_t status = 0;
  double values[kBlock];
  CHECK(ZrfFileOpenExU_NT(c->path, ZRF_OPEN_MODE_READ_ONLY, 0, c->version, &file));
  CHECK(ZrfFileBufRead_NT(0, &status, file));
  CHECK(ZrfFileBufGetObjIdFromPathU_NT(kChannel, file, &channel));
  if (channel != ZRF_OBJ_NONE) CHECK(ZrfObjRawGetCnt_NT(&total, 0, 1, file, channel));
  for (count = 0; channel != ZRF_OBJ_NONE && *seen < total; *seen += count) {
    count = total - *seen < kBlock ? total - *seen : kBlock;
    CHECK(ZrfObjRawGet_NT(values, *seen, &count, file, channel, 1));
    if (count == 0) break;
    note_latencies(c, *seen, values, count);
  }
  CHECK(ZrfFileClose_NT(file));
}

static void raw_look(follow_context* c, int fd, uint64_t* seen) {
  struct stat st;
  double values[kBlock];
  if (fstat(fd, &st) != 0) bench_fail("fstat", 6);
  const uint64_t total = (uint64_t)st.st_size / sizeof(double);
  while (*seen < total) {
    const uint64_t count = total - *seen < kBlock ? total - *seen : kBlock;
    const ssize_t got = pread(fd, values, count * sizeof(double), (off_t)(*seen * sizeof(double)));
    if (got != (ssize_t)(count * sizeof(double))) bench_fail("pread", -2506);
    note_latencies(c, *seen, values, count);
    *seen += count;
  }
}

/* Starts the writer, follows until it is done, and returns the median
 * latency; notes the follower's CPU share. */
static double follow(follow_context* c, int raw) {
  int ready[2];
  uint64_t seen = c->prefill;
  char byte;
  bench_remove_file(raw ? c->raw_path : c->path);
  prefill(c, raw);
  if (pipe(ready) != 0) bench_fail("pipe", 2);
  const pid_t writer = bench_fork_child(c->seconds + kChildSlack);
  if (writer == 0) {
    close(ready[0]);
    if (raw) raw_writer(c, ready[1]);
    else library_writer(c, ready[1]);
    _exit(0);
  }
  close(ready[1]);
  if (read(ready[0], &byte, 1) != 1) bench_fail("starting the writer", -1);
  close(ready[0]);
  const int fd = raw ? open(c->raw_path, O_RDONLY) : -1;
  if (raw && fd < 0) bench_fail("opening the raw file", 6);
  const double start = bench_now_seconds(), cpu_start = bench_cpu_seconds();
  while (bench_now_seconds() < start + c->seconds) {
    if (raw) raw_look(c, fd, &seen);
    else library_look(c, &seen);
    sleep_for(kPeriod);
  }
  const double cpu = (bench_cpu_seconds() - cpu_start) / (bench_now_seconds() - start);
  if (fd >= 0) close(fd);
  bench_wait_child(writer);
  if (seen == c->prefill) bench_fail("following: no value seen", -1);
  c->cpu[raw][c->cpu_count[raw]++] = cpu;
  const uint64_t noted = seen - c->prefill < c->capacity ? seen - c->prefill : c->capacity;
  return bench_median(c->latencies, (int)noted);
}

static double follow_library(void* context) { return follow(context, 0); }
static double follow_raw(void* context) { return follow(context, 1); }

int main(int argc, char** argv) {
  bench_options options;
  follow_context c = {.seconds = 2, .prefill = 10000};
  const bench_run runs[2] = {follow_library, follow_raw};
  const uint32_t versions[2] = {ZRF_FORMAT_VERSION_4712, ZRF_FORMAT_VERSION_4713};
  const char* targets[2][2] = {{"<= 1.5", "<= 3"}, {"<= 1.2", "<= 2"}};
  char title[256];
  double t[2];

  bench_options_init(&options, BENCH_IN_MEMORY, 5);
  for (int i = 1; i < argc; ++i) {
    if (bench_take_option(&options, argc, argv, &i)) continue;
    if (!strcmp(argv[i], "--seconds") && i + 1 < argc) {
      c.seconds = atof(argv[++i]);
    } else if (!strcmp(argv[i], "--prefill") && i + 1 < argc) {
      c.prefill = strtoull(argv[++i], NULL, 10);
    } else {
      bench_usage(argv[0], "[--seconds S] [--prefill P]");
    }
  }
  if (options.quick) c.seconds = 0.2, c.prefill = 100;
  if (c.seconds < 0.01) c.seconds = 0.01;
  c.capacity = (uint64_t)(c.seconds / kPeriod) + kBlock;
  c.latencies = malloc(c.capacity * sizeof *c.latencies);
  if (c.latencies == NULL) bench_fail("allocating the latencies", 2);
  bench_temp_path(c.path, sizeof c.path, "follow_bench", ".zarf");
  bench_temp_path(c.raw_path, sizeof c.raw_path, "follow_bench_raw", ".bin");

  for (int v = 0; v < 2; ++v) {
    c.version = versions[v];
    c.cpu_count[0] = c.cpu_count[1] = 0;
    snprintf(title, sizeof title,
             "follower in another process, writer flushing every 1 ms for %.1f s after %llu values, version %u",
             c.seconds, (unsigned long long)c.prefill, (unsigned)c.version);
    bench_print_setup(&options, title);
    bench_interleave(options.rounds, 2, runs, &c, t);
    const double cpu_library = bench_median(c.cpu[0], c.cpu_count[0]);
    const double cpu_raw = bench_median(c.cpu[1], c.cpu_count[1]);
    bench_print_figure("library follower, write to seen (p50)", t[0] * 1e3, "ms");
    bench_print_figure("raw fstat + pread follower (p50)", t[1] * 1e3, "ms");
    bench_print_ratio("library / raw, latency", t[0] / t[1], targets[v][0]);
    bench_print_figure("library follower CPU", cpu_library * 100, "%");
    bench_print_figure("raw follower CPU", cpu_raw * 100, "%");
    bench_print_ratio("library / raw, CPU", cpu_library / cpu_raw, targets[v][1]);
  }
  free(c.latencies);
  return 0;
}
