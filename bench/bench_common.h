/*
 * What every benchmark program shares: the clock, giving up on a library
 * code, the common options, the temporary directory, interleaved rounds
 * and their medians, the printed figures, memory and call counters, the
 * writer of the benchmark files and child processes that die with their
 * parent.
 */
#ifndef ZARF_BENCH_COMMON_H
#define ZARF_BENCH_COMMON_H

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>

/* Seconds on the monotonic clock, for differences only (the same clock in
 * every process of the machine). */
double bench_now_seconds(void);

/* CPU seconds this process has used so far. */
double bench_cpu_seconds(void);

/* Prints "<what> failed with code <code>" and ends the program with 1. */
void bench_fail(const char* what, int32_t code);

/* Gives up with the call's own text when it returns a code other than 0. */
#define CHECK(call)                                 \
  do {                                              \
    int32_t status_ = (call);                       \
    if (status_ != 0) bench_fail(#call, status_);   \
  } while (0)

/* Where a benchmark's files belong: in memory where the workload is not
 * about the disk, on disk where it is. */
typedef enum { BENCH_IN_MEMORY, BENCH_ON_DISK } bench_storage;

enum { bench_max_rounds = 101 };

/* The options every benchmark takes. */
typedef struct {
  uint64_t size_mib; /* --size-mib: the payload */
  const char* dir;   /* --dir: where the temporary directory goes */
  int rounds;        /* --rounds: interleaved rounds, 1 .. bench_max_rounds */
  int quick;         /* --quick: small sizes, one round, only checks that it runs */
} bench_options;

/* 1024 MiB; /dev/shm for BENCH_IN_MEMORY, $TMPDIR or /var/tmp for
 * BENCH_ON_DISK; the given rounds. */
void bench_options_init(bench_options* options, bench_storage where, int rounds);

/* Takes argv[*i] and its value when it is one of the common options,
 * leaving *i on the value; returns 0 for any other argument. */
int bench_take_option(bench_options* options, int argc, char** argv, int* i);

/* Prints the usage line (common options, then the program's own) and
 * ends the program with 2. */
void bench_usage(const char* program, const char* own_options);

/* How many flushes of bytes_per_flush it takes to write size_mib MiB. */
uint64_t bench_flushes(uint64_t size_mib, uint64_t bytes_per_flush);

/* "<temporary directory>/<stem><suffix>". The directory is made on the
 * first call, unique to the run, in the options' dir, and removed with its
 * files when the program ends. */
void bench_temp_path(char* out, size_t size, const char* stem, const char* suffix);

/* Prints the workload's title, where its files are (memory or disk), the
 * rounds and the machine's load average. */
void bench_print_setup(const bench_options* options, const char* title);

/* The size of the file at path, 0 when there is none. */
uint64_t bench_file_size(const char* path);

/* Removes a data file and its index file. */
void bench_remove_file(const char* path);

/* The path of channel c of the benchmark files' one group. */
void bench_channel_path(char* out, size_t size, int c);

/* The median of n values (sorts them in place). */
double bench_median(double* values, int n);

/* One timed run: returns its seconds (or another figure to take the
 * median of). */
typedef double (*bench_run)(void* context);

/* Runs each of the n runs `rounds` times, in forward order in even
 * rounds and backward in odd ones, and stores the median of each. */
void bench_interleave(int rounds, int n, const bench_run* runs, void* context, double* medians);

/* "  <label>  <value> <unit>", aligned. */
void bench_print_figure(const char* label, double value, const char* unit);

/* "  <label>  <ratio>  (target <target>)", aligned; target may be null. */
void bench_print_ratio(const char* label, double ratio, const char* target);

/* Bytes of the heap in use (every arena and mapped block). */
int64_t bench_heap_bytes(void);

/* Read and write system calls this process has made so far (0 where the
 * system does not count them). */
uint64_t bench_io_calls(void);

/* Writes a file of `segments` flushes of `values` doubles each to one
 * channel; version 4712 makes a segment of each flush. */
void bench_write_segments(const char* path, uint32_t version, uint64_t segments, int values);

/* Forks a child that is killed when this process ends and ends itself
 * after max_seconds; returns its id in the parent, 0 in the child. */
pid_t bench_fork_child(double max_seconds);

/* For a program run by another: dies with the parent, ends after
 * max_seconds. */
void bench_die_with_parent(double max_seconds);

/* Waits for the child and gives up when it did not end with 0. */
void bench_wait_child(pid_t child);

#endif
