/*
 * What every benchmark program shares: the clock, giving up on a library
 * code, the common options and the names of the temporary files.
 */
#ifndef ZARF_BENCH_COMMON_H
#define ZARF_BENCH_COMMON_H

#include <stddef.h>
#include <stdint.h>

/* Seconds on the monotonic clock, for differences only. */
double bench_now_seconds(void);

/* Prints "<what> failed with code <code>" and ends the program with 1. */
void bench_fail(const char* what, int32_t code);

/* Gives up with the call's own text when it returns a code other than 0. */
#define CHECK(call)                                 \
  do {                                              \
    int32_t status_ = (call);                       \
    if (status_ != 0) bench_fail(#call, status_);   \
  } while (0)

/* The options every benchmark takes. */
typedef struct {
  uint64_t size_mib; /* --size-mib: the payload */
  const char* dir;   /* --dir: where the temporary files go */
} bench_options;

/* 1024 MiB in $TMPDIR, or in /tmp without one. */
void bench_options_init(bench_options* options);

/* Takes argv[*i] and its value when it is one of the common options,
 * leaving *i on the value; returns 0 for any other argument. */
int bench_take_option(bench_options* options, int argc, char** argv, int* i);

/* How many flushes of bytes_per_flush it takes to write size_mib MiB. */
uint64_t bench_flushes(uint64_t size_mib, uint64_t bytes_per_flush);

/* "<dir>/<stem>_<pid><suffix>": runs side by side do not meet. */
void bench_temp_path(char* out, size_t size, const char* dir, const char* stem, const char* suffix);

/* Removes a data file and its index file. */
void bench_remove_file(const char* path);

/* The path of channel c of the benchmark files' one group. */
void bench_channel_path(char* out, size_t size, int c);

/* The median of n values (sorts them in place). */
double bench_median(double* values, int n);

#endif
