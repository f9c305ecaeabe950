/*
 * The C side of python/bench/write_bench.py: writes one float64 channel in
 * FLUSHES blocks of BLOCK values, one flush per block, with the calls a C
 * program makes per block, and prints the seconds this took. It dies with
 * the program that ran it and gives up after kMaxSeconds.
 *
 *   flush_loop PATH FLUSHES BLOCK
 */
#include <stdio.h>
#include <stdlib.h>

#include "bench_common.h"
#include "zarf.h"

static const double kMaxSeconds = 600;

int main(int argc, char** argv) {
  uint64_t file = 0, channel = 0;
  bench_die_with_parent(kMaxSeconds);
  if (argc != 4) {
    fprintf(stderr, "usage: %s PATH FLUSHES BLOCK\n", argv[0]);
    return 2;
  }
  const uint64_t flushes = strtoull(argv[2], NULL, 10), values = strtoull(argv[3], NULL, 10);
  double* block = calloc(values ? values : 1, sizeof *block);
  if (block == NULL) bench_fail("allocating the block", 2);
  for (uint64_t k = 0; k < values; ++k) block[k] = (double)k;
  bench_remove_file(argv[1]);
  const double start = bench_now_seconds();
  CHECK(ZrfFileOpenExU_NT(argv[1], ZRF_OPEN_MODE_CREATE, 0, ZRF_FORMAT_VERSION_4713, &file));
  for (uint64_t i = 0; i < flushes; ++i) {
    block[0] = (double)i;
    CHECK(ZrfObjCreateOrGetU_NT("/'bench'/'values'", file, &channel));
    CHECK(ZrfObjRawSet_NT(ZRF_TYPE_F64, values, block, file, channel));
    CHECK(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  }
  CHECK(ZrfFileClose_NT(file));
  printf("%.9f\n", bench_now_seconds() - start);
  free(block);
  return 0;
}
