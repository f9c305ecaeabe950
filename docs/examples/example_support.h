/*
 * Small helpers shared by the example programs of the documents: a CHECK
 * macro for the _NT twins and a scratch directory for the files the
 * examples write. The documents show the examples' code without these.
 */
#ifndef ZARF_EXAMPLE_SUPPORT_H
#define ZARF_EXAMPLE_SUPPORT_H

#define _XOPEN_SOURCE 700
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "zarf.h"

/* Code of an entry point that this build of the library does not have yet.
   An example that meets it reports "skipped" (exit code 77) instead of
   failing, so that it runs in full as soon as the function is built. */
#define EXAMPLE_NOT_BUILT (-2599)
#define EXAMPLE_SKIPPED 77

/* Fails the example unless the condition holds. */
#define EXPECT(condition)                                           \
  do {                                                              \
    if (!(condition)) {                                             \
      fprintf(stderr, "%s:%d: expected %s\n", __FILE__, __LINE__, #condition); \
      example_cleanup();                                            \
      exit(1);                                                      \
    }                                                               \
  } while (0)

static inline char* example_dir_buffer(void) {
  static char dir[4096];
  return dir;
}

/* A fresh directory for the example's files, removed by example_cleanup. */
static inline const char* example_dir(void) {
  char* dir = example_dir_buffer();
  if (!dir[0]) {
    const char* tmp = getenv("TMPDIR");
    snprintf(dir, 4096, "%s/zarf-example-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(dir)) {
      perror("mkdtemp");
      exit(1);
    }
  }
  return dir;
}

/* The path of a file named name inside the example directory. The result
   stays valid until the next call. */
static inline const char* example_path(const char* name) {
  static char path[4200];
  snprintf(path, sizeof path, "%s/%s", example_dir(), name);
  return path;
}

static inline int example_remove_entry(const char* path, const struct stat* st, int type, struct FTW* ftw) {
  (void)st;
  (void)type;
  (void)ftw;
  return remove(path);
}

/* Removes the example directory and every file in it. */
static inline void example_cleanup(void) {
  char* dir = example_dir_buffer();
  if (!dir[0]) return;
  if (nftw(dir, example_remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0) perror("removing the example directory");
  dir[0] = 0;
}

static inline void example_fail(const char* call, int32_t status) {
  if (status == EXAMPLE_NOT_BUILT) {
    printf("skipped: %s is not built yet\n", call);
    example_cleanup();
    exit(EXAMPLE_SKIPPED);
  }
  fprintf(stderr, "%s failed with code %d\n", call, (int)status);
  example_cleanup();
  exit(1);
}

#define CHECK(call)                                \
  do {                                             \
    int32_t status_ = (call);                      \
    if (status_ != 0) example_fail(#call, status_); \
  } while (0)

#endif /* ZARF_EXAMPLE_SUPPORT_H */
