/*
 * Runs competing workloads in turn and reduces their timings to medians, and keeps one temporary
 * directory for the process. Option handling picks the parent directory; the first request for a
 * path, or the setup printout, creates the directory there, so options must be parsed before
 * either. The path, owner and names kept at file level then drive cleanup, by an exit handler or,
 * on SIGINT and SIGTERM, by a signal handler. Child processes inherit that state, but an owner
 * check keeps them from deleting anything.
 */
#define _GNU_SOURCE
#include "bench_common.h"

#include <dirent.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "zarf.h"

/* kIndexSuffix holds "_index" and its terminating null, 7 bytes, on top of a full-length path. */
enum { kPathMax = 4096, kTmpfsMagic = 0x01021994, kMaxTempNames = 64, kIndexSuffix = 8 };

/* Borrowed, not copied: points into argv, the environment or a literal. Read once, when the
   directory is made. */
static const char* temp_parent = "/tmp";
/* Empty until the directory exists; make_temp_dir tests the first byte. */
static char temp_dir[kPathMax];
static pid_t temp_owner; /* a forked child leaves the directory alone */
/* The names handed out and their index files, for removal on a signal,
 * where the directory cannot be listed. */
static char temp_names[2 * kMaxTempNames][kPathMax + kIndexSuffix];
static volatile sig_atomic_t temp_name_count;

double bench_now_seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

/* Covers all threads of this process but not its children, so a forked writer adds nothing to a
   follower's share. */
double bench_cpu_seconds(void) {
  struct timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

/* Leaves through exit(), so the temporary directory is still removed when its owner fails. */
void bench_fail(const char* what, int32_t code) {
  fprintf(stderr, "%s failed with code %d\n", what, (int)code);
  exit(1);
}

void bench_options_init(bench_options* options, bench_storage where, int rounds) {
  const char* tmpdir = getenv("TMPDIR");
  options->size_mib = 1024;
  options->rounds = rounds;
  options->quick = 0;
  if (where == BENCH_IN_MEMORY && access("/dev/shm", W_OK) == 0) {
    options->dir = "/dev/shm";
  } else {
    options->dir = tmpdir && *tmpdir ? tmpdir : "/var/tmp";
  }
  temp_parent = options->dir;
}

/* Order matters: "--quick --rounds 5" runs 5 rounds, "--rounds 5 --quick" runs 1. An option whose
   value is missing returns 0, so the caller treats it as unknown. */
int bench_take_option(bench_options* options, int argc, char** argv, int* i) {
  if (!strcmp(argv[*i], "--size-mib") && *i + 1 < argc) {
    options->size_mib = strtoull(argv[++*i], NULL, 10);
  } else if (!strcmp(argv[*i], "--dir") && *i + 1 < argc) {
    options->dir = temp_parent = argv[++*i];
  } else if (!strcmp(argv[*i], "--rounds") && *i + 1 < argc) {
    options->rounds = atoi(argv[++*i]);
  } else if (!strcmp(argv[*i], "--quick")) {
    options->quick = 1;
    options->rounds = 1;
  } else {
    return 0;
  }
  if (options->rounds < 1) options->rounds = 1;
  /* Callers size per-round arrays by bench_max_rounds, so this cap keeps them in bounds. */
  if (options->rounds > bench_max_rounds) options->rounds = bench_max_rounds;
  return 1;
}

void bench_usage(const char* program, const char* own_options) {
  fprintf(stderr, "usage: %s [--quick] [--rounds R] [--dir DIR] %s\n", program, own_options);
  exit(2);
}

/* Rounds up: 1 MiB in flushes of 1000 bytes is 1049, the last one partly needed. bytes_per_flush
   must not be 0. */
uint64_t bench_flushes(uint64_t size_mib, uint64_t bytes_per_flush) {
  return (size_mib * 1024 * 1024 + bytes_per_flush - 1) / bytes_per_flush;
}

/* Expects a flat directory: a subdirectory would survive unlink() and make rmdir() fail. */
static void remove_temp_dir(void) {
  char path[2 * kPathMax];
  struct dirent* entry;
  if (getpid() != temp_owner) return;
  DIR* dir = opendir(temp_dir);
  while (dir != NULL && (entry = readdir(dir)) != NULL) {
    if (!strcmp(entry->d_name, ".") || !strcmp(entry->d_name, "..")) continue;
    snprintf(path, sizeof path, "%s/%s", temp_dir, entry->d_name);
    unlink(path);
  }
  if (dir != NULL) closedir(dir);
  rmdir(temp_dir);
}

/* SIGINT, SIGTERM: what a signal handler may call, then the signal again. */
static void remove_temp_files_on_signal(int signal_number) {
  if (getpid() == temp_owner) {
    for (int k = 0; k < temp_name_count; ++k) unlink(temp_names[k]);
    rmdir(temp_dir);
  }
  /* Restoring the default action first lets the raised signal end the process, so a waiting parent
     sees death by signal. Exit handlers do not run on this path, hence the removal above. */
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

static void make_temp_dir(void) {
  if (temp_dir[0] != '\0') return;
  snprintf(temp_dir, sizeof temp_dir, "%s/zarf_bench_XXXXXX", temp_parent);
  if (mkdtemp(temp_dir) == NULL) {
    perror(temp_dir);
    exit(1);
  }
  /* Set before the handlers are installed; otherwise an early signal would find no owner and leave
     the directory behind. */
  temp_owner = getpid();
  atexit(remove_temp_dir);
  signal(SIGINT, remove_temp_files_on_signal);
  signal(SIGTERM, remove_temp_files_on_signal);
}

void bench_temp_path(char* out, size_t size, const char* stem, const char* suffix) {
  make_temp_dir();
  snprintf(out, size, "%s/%s%s", temp_dir, stem, suffix);
  /* Each path takes two slots, so 64 paths fit. Later ones still work and go at normal exit, but
     not on a signal. */
  if (temp_name_count + 2 <= 2 * kMaxTempNames) {
    snprintf(temp_names[temp_name_count], sizeof temp_names[0], "%s", out);
    snprintf(temp_names[temp_name_count + 1], sizeof temp_names[0], "%s_index", out);
    /* Raised only once both names are written, so the signal handler never meets a half-filled
       entry. */
    temp_name_count += 2;
  }
}

void bench_print_setup(const bench_options* options, const char* title) {
  struct statfs fs;
  char load[64] = "?";
  FILE* f = fopen("/proc/loadavg", "r");
  if (f != NULL) {
    if (fgets(load, sizeof load, f) == NULL) snprintf(load, sizeof load, "?");
    fclose(f);
    load[strcspn(load, "\n")] = '\0';
  }
  /* statfs() needs the directory to exist. Asking the file system matters because BENCH_IN_MEMORY
     can fall back to a disk directory. */
  make_temp_dir();
  const int in_memory = statfs(temp_dir, &fs) == 0 && fs.f_type == kTmpfsMagic;
  printf("%s\n", title);
  printf("  (%d round%s, medians%s; files in %s, %s; load average %s on %ld cores)\n", options->rounds,
         options->rounds == 1 ? "" : "s", options->quick ? ", quick sizes" : "", options->dir,
         in_memory ? "in memory" : "on disk", load, sysconf(_SC_NPROCESSORS_ONLN));
}

uint64_t bench_file_size(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? (uint64_t)st.st_size : 0;
}

void bench_remove_file(const char* path) {
  char index_path[kPathMax + 16];
  snprintf(index_path, sizeof index_path, "%s_index", path);
  unlink(path);
  unlink(index_path);
}

void bench_channel_path(char* out, size_t size, int c) {
  snprintf(out, size, "/'bench'/'ch%d'", c);
}

/* Returning x - y as an int would turn 0.3 - 0.1 into 0, a false tie. */
static int compare_doubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

/* n must be at least 1. For n = 4 the result is the mean of sorted elements 1 and 2. */
double bench_median(double* values, int n) {
  qsort(values, (size_t)n, sizeof *values, compare_doubles);
  return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

/* Alternating the order keeps a steady drift of the machine from favouring one run. figures holds
   one row of `rounds` entries per run: with 3 rounds and 2 runs the order is 0 1, 1 0, 0 1, and
   run 1's last figure lands at index 5. */
void bench_interleave(int rounds, int n, const bench_run* runs, void* context, double* medians) {
  double* figures = malloc((size_t)(rounds * n) * sizeof *figures);
  if (figures == NULL) bench_fail("allocating the figures", 2);
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < n; ++k) {
      const int which = r % 2 == 0 ? k : n - 1 - k;
      figures[which * rounds + r] = runs[which](context);
    }
  }
  for (int k = 0; k < n; ++k) medians[k] = bench_median(figures + k * rounds, rounds);
  free(figures);
}

void bench_print_figure(const char* label, double value, const char* unit) {
  printf("  %-44s %12.3f %s\n", label, value, unit);
}

/* The target is only printed; the ratio is not checked against it. */
void bench_print_ratio(const char* label, double ratio, const char* target) {
  printf("  %-44s %12.2f", label, ratio);
  if (target != NULL) printf("   (target %s)", target);
  printf("\n");
}

int64_t bench_heap_bytes(void) {
  const struct mallinfo2 info = mallinfo2();
  return (int64_t)(info.uordblks + info.hblkhd);
}

/* The reads made here are themselves counted, so they show up in the next call's total. */
uint64_t bench_io_calls(void) {
  char line[128];
  unsigned long long value = 0, total = 0;
  FILE* f = fopen("/proc/self/io", "r");
  if (f == NULL) return 0;
  while (fgets(line, sizeof line, f) != NULL) {
    if (sscanf(line, "syscr: %llu", &value) == 1 || sscanf(line, "syscw: %llu", &value) == 1) total += value;
  }
  fclose(f);
  return total;
}

void bench_write_segments(const char* path, uint32_t version, uint64_t segments, int values) {
  uint64_t file = 0, channel = 0;
  double* block = malloc((size_t)values * sizeof *block);
  if (block == NULL) bench_fail("allocating the block", 2);
  CHECK(ZrfFileOpenExU_NT(path, ZRF_OPEN_MODE_CREATE, 0, version, &file));
  for (uint64_t i = 0; i < segments; ++i) {
    /* Values continue across segments: with 10 per segment, segment 2 holds 20 to 29. */
    for (int k = 0; k < values; ++k) block[k] = (double)(i * (uint64_t)values + (uint64_t)k);
    /* Ids of the handle's view can lapse after a flush: look them up again. */
    CHECK(ZrfObjCreateOrGetU_NT("/'bench'/'c0'", file, &channel));
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, (uint64_t)values, block, file, channel));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
  free(block);
}

void bench_die_with_parent(double max_seconds) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() == 1) _exit(1); /* the parent has gone already */
  /* The + 1 rounds a fraction up and keeps the argument above 0, which would cancel the alarm
     instead of setting it. */
  alarm((unsigned)max_seconds + 1);
}

pid_t bench_fork_child(double max_seconds) {
  const pid_t parent = getpid();
  /* Output still buffered would be copied into the child and could be printed twice. */
  fflush(NULL);
  const pid_t child = fork();
  if (child < 0) {
    perror("fork");
    exit(1);
  }
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    /* Checked after prctl(): a parent that died before that call sends no signal, but the changed
       parent id shows it. _exit() skips the inherited exit handlers. */
    if (getppid() != parent) _exit(1);
    alarm((unsigned)max_seconds + 1);
  }
  return child;
}

void bench_wait_child(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    /* A child killed by a signal is reported as a negative number, -9 for SIGKILL. Code 0 here
       means waitpid() itself failed, as status kept its initial value. */
    bench_fail("the child process", WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
  }
}
